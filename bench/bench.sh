#!/usr/bin/env bash
# Times kestrune-cli against cp, sox and ffmpeg on 1 GiB inputs and prints the ratios side by side.
#   RUNS=N (default 5) timed runs of each command, taken in turn; BENCH_DIR (default /tmp/kestrune-bench)
# Each run writes a fresh output, which is removed (untimed) before the next.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-5}
dir=${BENCH_DIR:-/tmp/kestrune-bench}

./scripts/install-deps.sh bench
./scripts/build-release.sh
cli=$PWD/build-release/cli/kestrune-cli
bench/make-data.sh "$dir"
out="$dir/out.wav"

# Wall seconds and peak memory (KiB) of one run of the command, output removed afterwards.
measure() {
  /usr/bin/time -f '%e %M' -o "$dir/time.txt" "$@" >/dev/null 2>&1
  rm -f "$out"
  cat "$dir/time.txt"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# compare LABEL GOAL -- A... -- B...: runs A and B in turn, prints both medians and the median of the ratios.
compare() {
  local label=$1 goal=$2
  shift 3
  local a=() b=()
  while [ "$1" != "--" ]; do a+=("$1"); shift; done
  shift
  b=("$@")
  local ta=() tb=() ratios=() peak=0
  measure "${a[@]}" >/dev/null  # warm-up: the input into the page cache
  for _ in $(seq "$runs"); do
    read -r sa ma < <(measure "${a[@]}")
    read -r sb _ < <(measure "${b[@]}")
    ta+=("$sa"); tb+=("$sb")
    ratios+=("$(awk -v x="$sa" -v y="$sb" 'BEGIN { printf "%.3f", (y > 0 ? x / y : 0) }')")
    [ "$ma" -gt "$peak" ] && peak=$ma
  done
  printf '%-34s %8.2f s  %-22s %8.2f s  ratio %5.2f  (goal %s)  peak %s MiB\n' \
    "$label" "$(printf '%s\n' "${ta[@]}" | median)" "${b[0]##*/}" "$(printf '%s\n' "${tb[@]}" | median)" \
    "$(printf '%s\n' "${ratios[@]}" | median)" "$goal" "$((peak / 1024))"
}

echo "Median of $runs runs each, 1 GiB inputs in $dir; ratio = median of kestrune-cli / other, run by run."
compare "canonical: kestrune-cli vs cp" "<= 1.5" -- "$cli" repair "$dir/canonical.wav" -o "$out" -q -- cp "$dir/canonical.wav" "$out"
compare "canonical: kestrune-cli vs sox" "< 1" -- "$cli" repair "$dir/canonical.wav" -o "$out" -q -- sox --ignore-length "$dir/canonical.wav" "$out"
compare "canonical: kestrune-cli vs ffmpeg" "< 1" -- "$cli" repair "$dir/canonical.wav" -o "$out" -q -- ffmpeg -v error -y -i "$dir/canonical.wav" -c copy "$out"
compare "headerless: kestrune-cli vs cp" "<= 2" -- "$cli" repair "$dir/headerless.raw" -o "$out" -q -- cp "$dir/headerless.raw" "$out"
