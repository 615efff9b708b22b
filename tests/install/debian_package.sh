#!/usr/bin/env bash
# The Debian package holds every program and its manual page, and what it
# installs runs: vxweb too, with the player the package brings, Vim with the
# syntax file the package puts in Vim's system folder, and veltrax with the
# tone helper the package puts in libexec.
set -euo pipefail
build_dir=$1
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 || {
  cat "$scratch/cpack.log"
  exit 1
}
package=$(ls "$scratch"/veltrax_*.deb)
contents=$(dpkg-deb -c "$package")
failed=0
for program in "$@"; do
  for path in "./usr/bin/$program" "./usr/share/man/man1/$program.1.gz"; do
    if ! grep -q " $path\$" <<<"$contents"; then
      echo "missing from the package: $path"
      failed=1
    fi
  done
done
for path in ./usr/share/veltrax/player/asciinema-player.min.js ./usr/share/veltrax/player/asciinema-player.css; do
  grep -q " $path\$" <<<"$contents" || { echo "missing from the package: $path"; failed=1; }
done
version=$(dpkg-deb -f "$package" Version)
for path in ./usr/share/doc/veltrax/copyright ./usr/share/doc/veltrax/changelog.gz \
  ./usr/share/vim/vimfiles/syntax/veltrax.vim ./usr/share/vim/vimfiles/ftdetect/veltrax.vim \
  "./usr/share/veltrax/vscode/veltrax-$version.vsix"; do
  grep -q " $path\$" <<<"$contents" || { echo "missing from the package: $path"; failed=1; }
done
[ "$version" = "$(sed -n '1s/.*(\(.*\)).*/\1/p' "$(dirname "$0")/../../package/changelog")" ] ||
  { echo "the package's version $version is not the changelog's"; failed=1; }
[ "$(dpkg-deb -f "$package" Package)" = veltrax ] || { echo "wrong package name"; failed=1; }
grep -q "libc6" <<<"$(dpkg-deb -f "$package" Depends)" || { echo "no dependency on the C library"; failed=1; }

dpkg-deb -x "$package" "$scratch/root"
for program in "$@"; do
  if ! "$scratch/root/usr/bin/$program" --version | grep -q "^$program $version "; then
    echo "$program --version does not say $version"
    failed=1
  fi
  if file "$scratch/root/usr/bin/$program" | grep -q "not stripped"; then
    echo "$program is not stripped"
    failed=1
  fi
  if ! LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$scratch/root/usr/share/man/man1/$program.1.gz" | grep -q "$program"; then
    echo "$program.1.gz does not render"
    failed=1
  fi
done
# The programs a chain starts are static, but in a sanitizers' build
# (VELTRAX_STATIC_PROGRAMS names them); the tone helper loads ALSA's library.
for program in ${VELTRAX_STATIC_PROGRAMS:-}; do
  file "$scratch/root/usr/bin/$program" | grep -q "statically linked" || { echo "$program is not statically linked"; failed=1; }
done
# The helpers the package keeps in libexec: the tone helper the speaker starts
# and the watcher veltrax --watch hands over to.
for helper in vxtone vxwatch; do
  path=./usr/libexec/veltrax/$helper
  grep -q " $path\$" <<<"$contents" || { echo "missing from the package: $path"; failed=1; }
  if file "$scratch/root/$path" | grep -q "not stripped"; then
    echo "$helper is not stripped"
    failed=1
  fi
done
# The packaged interpreter finds the packaged helper beside its folder: ALSA's
# default device, made a file, receives the tone.
mkdir "$scratch/home"
printf 'pcm.!default {\n  type file\n  slave.pcm "null"\n  file "%s"\n  format "raw"\n}\n' "$scratch/played.raw" \
  >"$scratch/home/.asoundrc"
printf '~SOUND440,300~' >"$scratch/TONE.VXC"
(cd "$scratch" && HOME="$scratch/home" VELTRAX_SOUND_DEVICE=alsa root/usr/bin/veltrax TONE 7 X </dev/null >/dev/null)
[ -s "$scratch/played.raw" ] || { echo "the packaged veltrax played no tone through the packaged vxtone"; failed=1; }
printf '~CLEAR~#Hello#' >"$scratch/GOOD.VXC"
(cd "$scratch" && root/usr/bin/vxcheck GOOD) | grep -qx "vxcheck: no warnings in 1 script" || {
  echo "the packaged vxcheck does not check"
  failed=1
}
# veltrax --watch hands over to the watcher the package keeps with its helpers,
# which starts the packaged veltrax: the run ends the watch with its code.
watched=$( (cd "$scratch" && root/usr/bin/veltrax --watch GOOD 7 </dev/null; echo "code $?") 2>&1)
[ "$watched" = "code 0" ] || { echo "the packaged veltrax --watch does not run its script: $watched"; failed=1; }
# Vim as Debian's runtime path has it, the package's vimfiles folder in it.
(cd "$scratch" && vim -es -N -u NONE -i NONE --cmd "set rtp^=$scratch/root/usr/share/vim/vimfiles" \
  --cmd 'filetype on' --cmd 'syntax on' GOOD.VXC \
  -c 'call writefile([&filetype, synIDattr(synID(1, 2, 1), "name")], "vim.out")' -c 'qa!')
[ "$(cat "$scratch/vim.out" 2>/dev/null)" = $'veltrax\nveltraxCommand_clear' ] || {
  echo "the packaged Vim syntax file does not highlight: $(cat "$scratch/vim.out" 2>/dev/null)"
  failed=1
}
printf '%s\n' '{"version": 2, "width": 80, "height": 25, "title": "Packaged"}' '[0.1, "o", "Hello"]' \
  '[0.2, "m", "Page 1 - HELLO.VXC"]' >"$scratch/run.cast"
if ! env -u VELTRAX_PLAYER_DIR "$scratch/root/usr/bin/vxweb" "$scratch/run.cast" ||
  ! grep -q "AsciinemaPlayer.create" "$scratch/run.html" || ! grep -q ">Page 1 - HELLO.VXC</button>" "$scratch/run.html"; then
  echo "the packaged vxweb does not write a page with the packaged player"
  failed=1
fi
exit $failed
