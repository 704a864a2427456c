#!/bin/bash
# Plays the engine loop into SDL's disk audio driver and measures both halves with sox: the
# second must be twice the frequency and twice the level (within 5 %).
set -euo pipefail
build=$1
raw=$(mktemp --suffix=.raw)
trap 'rm -f "$raw"' EXIT
"$build/engine_disk_play" "$raw"
stat() {  # start duration [effect...] -> sox's statistics of the left channel
  local start=$1 duration=$2
  shift 2
  sox -t raw -r 44100 -e signed -b 16 -c 2 -L "$raw" -n trim "$start" "$duration" remix 1 "$@" stat 2>&1
}
measure() {  # start duration -> "frequency rms"; the low-pass keeps the resampling steps out of
             # sox's zero-crossing estimate of the frequency
  local f r
  f=$(stat "$1" "$2" lowpass 400 | awk '/Rough   frequency/ {print $3}')
  r=$(stat "$1" "$2" | awk '/RMS     amplitude/ {print $3}')
  echo "$f $r"
}
read -r f1 r1 < <(measure 0.5 0.9)
read -r f2 r2 < <(measure 2.0 0.9)
echo "first half: ${f1} Hz, RMS ${r1}; second half: ${f2} Hz, RMS ${r2}"
awk -v f1="$f1" -v f2="$f2" -v r1="$r1" -v r2="$r2" 'BEGIN {
  pitch = f2 / f1; level = r2 / r1
  printf "pitch ratio %.3f, level ratio %.3f (%.2f dB)\n", pitch, level, 20 * log(level) / log(10)
  exit !(pitch > 1.9 && pitch < 2.1 && level > 1.9 && level < 2.1 && f1 > 80 && f1 < 92)
}'
