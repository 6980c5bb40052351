#!/usr/bin/env bash
# Times kestrune-cli against cp, sox and ffmpeg on 1 GiB inputs and prints the ratios side by side.
#   RUNS=N (default 5) timed runs of each command, taken in turn; BENCH_DIR (default /tmp/kestrune-bench)
# Each run writes a fresh output, which is removed (untimed) before the next.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
cli=$PWD/build-release/bin/kestrune-cli
bench/make-data.sh "$dir"
out="$dir/out.wav"

echo "Median of $runs runs each, 1 GiB inputs in $dir; ratio = median of kestrune-cli / other, run by run."
compare "canonical: kestrune-cli vs cp" "<= 1.5" -- "$cli" repair "$dir/canonical.wav" -o "$out" -q -- cp "$dir/canonical.wav" "$out"
compare "canonical: kestrune-cli vs sox" "< 1" -- "$cli" repair "$dir/canonical.wav" -o "$out" -q -- sox --ignore-length "$dir/canonical.wav" "$out"
compare "canonical: kestrune-cli vs ffmpeg" "< 1" -- "$cli" repair "$dir/canonical.wav" -o "$out" -q -- ffmpeg -v error -y -i "$dir/canonical.wav" -c copy "$out"
compare "headerless: kestrune-cli vs cp" "<= 2" -- "$cli" repair "$dir/headerless.raw" -o "$out" -q -- cp "$dir/headerless.raw" "$out"
