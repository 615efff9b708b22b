#!/usr/bin/env bash
# Every manual page renders without a warning, veltrax(1) describes every
# command of the command table, and vxcheck(1) every rule of vxcheck.
set -euo pipefail
source_dir=$1
shift
export LC_ALL=C.UTF-8 MANWIDTH=80
failed=0
for page in "$@"; do
  file="$source_dir/man/$page.1"
  warnings=$(groff -man -Tutf8 -ww -z "$file" 2>&1)
  if [ -n "$warnings" ]; then
    echo "$page.1: $warnings"
    failed=1
  fi
  rendered=$(man -l "$file" 2>&1 | col -b)
  if ! grep -q "^NAME" <<<"$rendered" || ! grep -Eq "^ +$page +- " <<<"$rendered"; then
    echo "$page.1: no NAME section naming $page"
    failed=1
  fi
done
rendered=$(man -l "$source_dir/man/veltrax.1" | col -b)
# The last column of each row of the command table names the command; the
# extensions' rows say so after it.
names=$(sed -n 's/.*"\(~[^"]*\)"},  *\/\/ [0-9]*$/\1/p' "$source_dir/language/command_table.h")
[ "$(wc -l <<<"$names")" -eq 37 ] || { echo "command table not read"; exit 1; }
extensions=$(sed -n 's/.*"\(~+[^"]*\)", *Origin::kExtension},  *\/\/ [0-9]*$/\1/p' "$source_dir/language/command_table.h")
[ "$(wc -l <<<"$extensions")" -eq "$(sed -n 's/.*kExtensionCount = \([0-9]*\);/\1/p' "$source_dir/language/command_table.h")" ] ||
  { echo "the extensions of the command table not read"; exit 1; }
names="$names
$extensions"
while read -r name; do
  if ! grep -qF -- "$name" <<<"$rendered"; then
    echo "veltrax.1 does not describe $name"
    failed=1
  fi
done <<<"$names"
rendered=$(man -l "$source_dir/man/vxcheck.1" | col -b)
# Each rule's row begins with its enumerator and its name.
rules=$(sed -n 's/^  {k[A-Za-z0-9]*, "\([a-z0-9-]*\)",.*/\1/p' "$source_dir/checker/rules.cpp")
[ "$(wc -l <<<"$rules")" -eq "$(grep -cE '^  k[A-Za-z0-9]+,$' "$source_dir/checker/rules.h")" ] ||
  { echo "rule table not read"; exit 1; }
while read -r rule; do
  if ! grep -qE -- "^ +$rule\$" <<<"$rendered"; then
    echo "vxcheck.1 does not describe the rule $rule"
    failed=1
  fi
done <<<"$rules"
exit $failed
