#!/usr/bin/env bash
# Times a batch of 200 small damaged files repaired through the desktop window's batch tab
# (unattended, offscreen) against kestrune-cli repairing the same files one at a time.
#   RUNS=N (default 5); BENCH_DIR (default /tmp/kestrune-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
bin=$PWD/build-release/bin
bench/make-data.sh "$dir"
batch="$dir/batch"
out="$batch/none"  # each command removes its own outputs, the same work on both sides
mkdir -p "$batch"
rm -f "$batch"/*_fixed.wav
if [ ! -s "$batch/take200.wav" ]; then
  # One second of stereo audio each, with the data size a recorder leaves at 0 when it loses power.
  head -c $((44 + 176400)) "$dir/canonical.wav" > "$batch/take.wav"
  printf '\0\0\0\0' | dd of="$batch/take.wav" bs=1 seek=40 conv=notrunc status=none
  for i in $(seq 1 200); do cp "$batch/take.wav" "$batch/take$i.wav"; done
  rm "$batch/take.wav"
fi
sources=("$batch"/take*.wav)

export QT_QPA_PLATFORM=offscreen
echo "Median of $runs runs each; ratio = median of window / kestrune-cli, run by run."
compare "window batch vs kestrune-cli, 200 files" "<= 1.5" -- \
  bash -c '"$0" "$@" && rm -f "${1%/*}"/*_fixed.wav' "$bin/window_batch" "${sources[@]}" -- \
  bash -c '"$0" repair --jobs 1 -q "$@" && rm -f "${1%/*}"/*_fixed.wav' "$bin/kestrune-cli" "${sources[@]}"

# The run itself, from Start to the summary box, against the same kestrune-cli run: the window's start-up
# (fonts, styles, language files, about 0.1 s) is paid once per session, not per batch.
runs_ms=() clis_ms=() ratios=()
for _ in $(seq "$runs"); do
  ms=$("$bin/window_batch" "${sources[@]}" 2>/dev/null | sed -n 's/.*: \([0-9]*\) ms;.*/\1/p')
  rm -f "$batch"/*_fixed.wav
  cli=$(wall_ms "$bin/kestrune-cli" repair --jobs 1 -q "${sources[@]}")
  rm -f "$batch"/*_fixed.wav
  runs_ms+=("$ms"); clis_ms+=("$cli")
  ratios+=("$(ratio "$ms" "$cli")")
done
printf 'batch run only (Start to summary)       %8s ms  kestrune-cli %8s ms  ratio %5s\n' \
  "$(printf '%s\n' "${runs_ms[@]}" | median)" "$(printf '%s\n' "${clis_ms[@]}" | median)" "$(printf '%s\n' "${ratios[@]}" | median)"
