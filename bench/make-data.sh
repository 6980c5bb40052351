#!/usr/bin/env bash
# Writes the benchmark inputs into DIR: canonical.wav (1 GiB of 16-bit stereo tones behind a
# 44-byte header) and headerless.raw (the same audio with no header at all). Kept when present.
set -euo pipefail
dir=${1:?usage: make-data.sh DIR}
mkdir -p "$dir"
size=$((1 << 30))

if [ ! -s "$dir/headerless.raw" ]; then
  # 95 s of two tones, repeated up to 1 GiB: audio with the statistics of audio, made quickly.
  sox -n -r 44100 -c 2 -b 16 -e signed -t raw "$dir/segment.raw" synth 95 sine 440 sine 661 vol 0.5
  set +o pipefail  # head ends the endless cat on purpose
  while :; do cat "$dir/segment.raw"; done 2>/dev/null | head -c "$size" > "$dir/headerless.raw"
  set -o pipefail
  rm -f "$dir/segment.raw"
fi
if [ ! -s "$dir/canonical.wav" ]; then
  sox -r 44100 -c 2 -b 16 -e signed -t raw "$dir/headerless.raw" -t wav "$dir/canonical.wav"
fi
