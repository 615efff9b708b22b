#!/usr/bin/env bash
# Set-up on a machine that lacks packages: one line says what is installed,
# the package manager's progress goes to the log, and a failure shows the end
# of that log and fails. The package tools are stand-ins on PATH.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
# Nothing is installed but the SSH server (whose installation would touch the
# system's configuration); apt-get talks as much as a fresh machine's does.
cat >"$work/bin/dpkg-query" <<'TOOL'
#!/bin/sh
for package; do :; done
[ "$package" = openssh-server ] && { printf 'install ok installed'; exit 0; }
exit 1
TOOL
cat >"$work/bin/apt-get" <<'TOOL'
#!/bin/sh
for i in $(seq 1 2000); do echo "Setting up package-$i (1.0) ..."; done
[ -z "$APT_FAILS" ] || { echo "E: Unable to locate package broken"; exit 100; }
TOOL
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*
failed=0
run_setup() {
  PATH="$work/bin:$PATH" VELTRAX_SETUP_LOG="$work/setup.log" "$source_dir/scripts/setup-debian" >"$work/out" 2>&1
}

if ! run_setup; then
  echo "set-up failed where the installation succeeded:"; cat "$work/out"; failed=1
fi
if [ "$(wc -l <"$work/out")" -ne 1 ] || ! grep -q "^set-up: installing cmake .* (log: $work/setup.log)$" "$work/out"; then
  echo "set-up printed more than the one line:"; head -5 "$work/out"; failed=1
fi
if ! grep -q "Setting up package-2000" "$work/setup.log"; then
  echo "the log does not hold the package manager's output"; failed=1
fi

if APT_FAILS=1 run_setup; then
  echo "set-up succeeded where the installation failed"; failed=1
fi
if ! grep -q "installation failed; the last lines of $work/setup.log" "$work/out" ||
  ! grep -q "E: Unable to locate package broken" "$work/out" || [ "$(wc -l <"$work/out")" -gt 30 ]; then
  echo "a failed installation does not show the end of its log:"; head -5 "$work/out"; failed=1
fi
exit "$failed"
