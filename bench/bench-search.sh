#!/usr/bin/env bash
# Times a search through the search window (unattended, offscreen) against `find -iname '*.wav'` over the
# same generated tree of 100 000 files, 20 000 of them WAV files, run by run in turn (page cache warm).
# The window's time runs from Start Search until the search has ended with every file listed; find's is
# its whole run. The window's report also says how often its event loop came round meanwhile.
#   RUNS=N (default 5); BENCH_DIR (default /tmp/kestrune-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
bin=$PWD/build-release/bin
tree="$dir/search-tree"
bench/make-search-tree.sh "$tree"
echo "WAV files in the tree: $(find "$tree" -iname '*.wav' | wc -l)"

export QT_QPA_PLATFORM=offscreen
find "$tree" -iname '*.wav' >/dev/null  # warm-up: the tree into the cache
windows=() finds=() ratios=()
for _ in $(seq "$runs"); do
  report=$("$bin/window_search" "$tree" 2>/dev/null)
  echo "  $report"
  w=$(sed -n 's/.* files in \([0-9]*\) ms.*/\1/p' <<<"$report")
  f=$(wall_ms find "$tree" -iname '*.wav')
  windows+=("$w"); finds+=("$f")
  ratios+=("$(ratio "$w" "$f")")
done
printf 'median of %s runs: search window %s ms, find %s ms, ratio %s (goal <= 2)\n' "$runs" \
  "$(printf '%s\n' "${windows[@]}" | median)" "$(printf '%s\n' "${finds[@]}" | median)" "$(printf '%s\n' "${ratios[@]}" | median)"
echo "Goal for responsiveness: the event loop turns throughout the search (a tick asked every 10 ms), no wait near 100 ms."
