#!/usr/bin/env bash
# Times the same 512 MiB repair through the desktop window (unattended, offscreen) and through
# kestrune-cli, and prints the ratio; the window's repaints during the repair show it did not freeze.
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

export QT_QPA_PLATFORM=offscreen
echo "Median of $runs runs each, $source; ratio = median of window / kestrune-cli, run by run."
compare "window vs kestrune-cli" "<= 3" -- "$bin/window_repair" "$source" "$out" -- "$bin/kestrune-cli" repair "$source" -o "$out" -q
"$bin/window_repair" "$source" "$out" 2>/dev/null
rm -f "$out"
