# Shared by the benchmark scripts: their set-up, and timing whole commands in turn with medians and ratios.
# RUNS=N (default 5) timed runs of each command; BENCH_DIR (default /tmp/kestrune-bench) holds the inputs.
# The commands compared write $out, which is removed (untimed) after every run.
runs=${RUNS:-5}
dir=${BENCH_DIR:-/tmp/kestrune-bench}
./scripts/install-deps.sh bench
./scripts/build-release.sh

# Wall seconds and peak memory (KiB) of one run of the command, output removed afterwards.
measure() {
  /usr/bin/time -f '%e %M' -o "$dir/time.txt" "$@" >/dev/null 2>&1
  rm -f "$out"
  cat "$dir/time.txt"
}

# X / Y to three places; 0 when Y is 0.
ratio() { awk -v x="$1" -v y="$2" 'BEGIN { printf "%.3f", (y > 0 ? x / y : 0) }'; }

# Wall milliseconds of one run of the command, its output thrown away.
wall_ms() {
  local start
  start=$(date +%s%N)
  "$@" >/dev/null
  echo $(( ($(date +%s%N) - start) / 1000000 ))
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# compare LABEL GOAL -- A... -- B...: runs A and B in turn $runs times, prints both medians and the median of the ratios.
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
    ratios+=("$(ratio "$sa" "$sb")")
    [ "$ma" -gt "$peak" ] && peak=$ma
  done
  printf '%-38s %8.2f s  %-22s %8.2f s  ratio %5.2f  (goal %s)  peak %s MiB\n' \
    "$label" "$(printf '%s\n' "${ta[@]}" | median)" "${b[0]##*/}" "$(printf '%s\n' "${tb[@]}" | median)" \
    "$(printf '%s\n' "${ratios[@]}" | median)" "$goal" "$((peak / 1024))"
}
