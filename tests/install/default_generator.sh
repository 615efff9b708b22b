#!/usr/bin/env bash
# What most people type builds everything, the live page included: a fresh
# configure with CMake's default generator (Unix Makefiles) and a build of all
# its targets. Then, in that tree, an include that leaves its layer fails the
# build, by a relative path as by the folder of a layer not linked, and the
# tree builds again once the include is gone.
set -euo pipefail
source_dir=$1
jobs=${2:-4}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A copy of the sources, which the cases below spoil one file at a time.
mkdir "$scratch/src"
tar -C "$source_dir" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$scratch/src" -xf -
tree=$scratch/tree
log=$scratch/build.log
failed=0

if ! { env -u CMAKE_GENERATOR cmake -S "$scratch/src" -B "$tree" && cmake --build "$tree" -j "$jobs"; } >"$log" 2>&1; then
  echo "the default generator's build failed; its last lines:"
  tail -n 30 "$log"
  exit 1
fi
[ -f "$tree/Makefile" ] && [ -f "$tree/wasm/Makefile" ] ||
  { echo "the tree or the browser's tree was not made by the default generator"; failed=1; }
for built in bin/veltrax bin/vxsplit bin/vxconv bin/vxcheck bin/vxpic bin/vxweb web/live/veltrax.wasm \
  web/live/veltrax-asyncify.wasm examples/welcome-live.html; do
  [ -s "$tree/$built" ] || { echo "not built by the default generator: $built"; failed=1; }
done

# FILE | INCLUDE ADDED | TARGET BUILT | WHAT THE BUILD SAYS
cases=(
  'screen/screen.cpp|#include "../terminal/tty.h"|vx_screen|screen/screen.cpp: #include "../terminal/tty.h" climbs out of screen/'
  'terminal/wait.cpp|#include "screen/../process/console.h"|vx_terminal|climbs out of terminal/ by a relative path'
  'devices/dos_names.h|#include "/usr/include/unistd.h"|vx_devices|devices/dos_names.h: #include "/usr/include/unistd.h" climbs out'
  'screen/screen.cpp|#include "terminal/tty.h"|vx_screen|terminal/tty.h: No such file or directory'
)
for case in "${cases[@]}"; do
  IFS='|' read -r file include target expected <<<"$case"
  cp "$scratch/src/$file" "$scratch/original"
  printf '%s\n' "$include" >>"$scratch/src/$file"
  if cmake --build "$tree" --target "$target" >"$log" 2>&1; then
    echo "$file with $include: $target built"
    failed=1
  # CMake wraps its messages: the words are compared, not the lines.
  elif ! tr -s ' \n' '  ' <"$log" | grep -qF "$expected"; then
    echo "$file with $include: $target failed without saying \"$expected\"; its last lines:"
    tail -n 20 "$log"
    failed=1
  fi
  cp "$scratch/original" "$scratch/src/$file"
done
cmake --build "$tree" -j "$jobs" >"$log" 2>&1 || { echo "the tree does not build again:"; tail -n 20 "$log"; failed=1; }
exit "$failed"
