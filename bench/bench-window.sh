#!/usr/bin/env bash
# Times the same repairs through the desktop window (unattended, offscreen) and through kestrune-cli:
# 512 MiB of audio, and 4 GiB (sparse) where the log would once have grown by a row per 4 KiB.
# Prints the ratios and the window's peak memory beside that of a tiny repair; the window's
# repaints during the repair show it did not freeze.
#   RUNS=N (default 5); BENCH_DIR (default /tmp/kestrune-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
bin=$PWD/build-release/bin
bench/make-data.sh "$dir"
out="$dir/out.wav"
# Half of the canonical input, with the data size a recorder leaves at 0 when it loses power.
source="$dir/damaged-512m.wav"
if [ ! -s "$source" ]; then
  head -c $((512 << 20)) "$dir/canonical.wav" > "$source"
  printf '\0\0\0\0' | dd of="$source" bs=1 seek=40 conv=notrunc status=none
fi

# 4 GiB of silence as holes behind the same header, data size 0.
sparse="$dir/damaged-4g-sparse.wav"
if [ ! -s "$sparse" ]; then
  head -c 44 "$source" > "$sparse"
  truncate -s $((4 << 30)) "$sparse"
fi
tiny="$dir/damaged-tiny.wav"
[ -s "$tiny" ] || head -c 4140 "$source" > "$tiny"

export QT_QPA_PLATFORM=offscreen
echo "Median of $runs runs each; ratio = median of window / kestrune-cli, run by run."
# The tiny repair shows what each process costs whatever the file: the window's start, skin, media
# backend and result dialog. Subtracted, the rest is what each program pays per byte.
for input in "$tiny" "$source" "$sparse"; do
  compare "window vs kestrune-cli, ${input##*/}" "<= 1.5" -- "$bin/window_repair" "$input" "$out" -- \
    "$bin/kestrune-cli" repair "$input" -o "$out" -q
done
echo "Goal for memory: the window's peak on the 4 GiB repair within 10 MiB of its peak on the tiny one."
"$bin/window_repair" "$source" "$out" 2>/dev/null
rm -f "$out"
