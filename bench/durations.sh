#!/usr/bin/env bash
# How long ~PAUSE and ~SOUND really take: each script is run RUNS times
# (default 5), the median wall time less the median of a script that waits
# for nothing is the measured duration, and its ratio to the expected one is
# printed. A ratio outside 0.95 to 1.05 is marked, and the exit status is 1.
# Usage: bench/durations.sh [path/to/veltrax]
set -euo pipefail
cd "$(dirname "$0")/.."
veltrax="$(realpath "${1:-build/bin/veltrax}")"
runs="${RUNS:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# The median wall time in milliseconds of `runs` runs of a script.
median_ms() {
  local script="$1" times=() i start end
  shift
  printf '%s' "$script" > BENCH.VXC
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    env "$@" "$veltrax" BENCH 7 X < /dev/null > /dev/null
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { m = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2; printf "%.3f\n", m / 1000 }'
}

# The length in milliseconds of the samples of a capture file.
wav_ms() {
  local size
  size=$(stat -c %s "$1")
  awk -v bytes="$size" 'BEGIN { printf "%.3f\n", (bytes - 44) / 2 / 22050 * 1000 }'
}

baseline=$(median_ms "#x#")
printf 'start-up and exit, subtracted: %s ms (median of %d runs)\n\n' "$baseline" "$runs"
printf '%-28s %10s %12s %8s\n' "script" "expected" "measured" "ratio"
failed=0
report() {
  local name="$1" expected="$2" measured="$3" ratio mark
  ratio=$(awk -v m="$measured" -v e="$expected" 'BEGIN { printf "%.4f", m / e }')
  mark=$(awk -v r="$ratio" 'BEGIN { print (r >= 0.95 && r <= 1.05) ? "" : "  outside 5%" }')
  [ -z "$mark" ] || failed=1
  printf '%-28s %8s ms %9.1f ms %8s%s\n' "$name" "$expected" "$measured" "$ratio" "$mark"
}

for case in "~PAUSE100~ 100" "~PAUSE1000~ 1000" "~PAUSE3000~ 3000" "~PAUSE70000~ 4464" \
            "~SOUND440,100~ 100" "~SOUND440,1000~ 1000" "~SOUND440,3000~ 3000" \
            "~SOUND18,1000~ 1000" "~SOUND440~ 440"; do
  script="${case% *}"
  expected="${case##* }"
  measured=$(awk -v t="$(median_ms "$script")" -v b="$baseline" 'BEGIN { printf "%.3f", t - b }')
  report "$script" "$expected" "$measured"
done

# With the capture on: the wall time, and the length of what was captured.
script="~SOUND440,1000~"
measured=$(awk -v t="$(median_ms "$script" VELTRAX_SOUND_FILE="$work/sound.wav")" -v b="$baseline" \
  'BEGIN { printf "%.3f", t - b }')
report "$script captured (wall)" 1000 "$measured"
report "$script captured (WAV)" 1000 "$(wav_ms "$work/sound.wav")"
exit "$failed"
