#!/usr/bin/env bash
# How many damaged recordings come back with exactly their original audio: kestrune-cli now, kestrune-cli
# as it was before it told the format from the audio, sox --ignore-length and ffmpeg -ignore_length 1.
#   BEFORE=<commit> (default: the main line just before the format from the audio came in)
#   BENCH_DIR (default /tmp/kestrune-bench); the corpus goes in $BENCH_DIR/corpus
# The corpus: speech, music and tones; 1, 2 and 6 channels; u8, s16, s24, s32, f32, f64; the damages
# of the engine's tests. No options are given to any tool: what each finds by itself is measured.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BENCH_DIR:-/tmp/kestrune-bench}
./scripts/install-deps.sh test

echo "Building the current kestrune-cli and the corpus maker into build/ ..."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target kestrune-cli corpus_maker >/dev/null
after=$PWD/build/bin/kestrune-cli
maker=$PWD/build/bin/corpus_maker

# The newest main-line commit without the engine's format from the audio.
added=$(git log --diff-filter=A --format=%H -1 -- engine/src/FormatFromAudio.cpp)
before_commit=${BEFORE:-}
if [ -z "$before_commit" ]; then
  for c in $(git rev-list --first-parent HEAD); do
    git merge-base --is-ancestor "$added" "$c" || { before_commit=$c; break; }
  done
fi
before_src=$dir/before-src
echo "Building kestrune-cli of $(git rev-parse --short "$before_commit") into $before_src/build ..."
rm -rf "$before_src" && mkdir -p "$before_src"
git archive "$before_commit" | tar -x -C "$before_src"
cmake -S "$before_src" -B "$before_src/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$before_src/build" -j "$(nproc)" --target kestrune-cli >/dev/null
before=$before_src/build/bin/kestrune-cli

corpus=$dir/corpus
rm -rf "$corpus" && mkdir -p "$corpus"
"$maker" make "$corpus"
out=$dir/corpus-out.wav

# exact TOOL SRC: 1 when the tool's output of SRC states the original format and holds exactly the original audio.
exact() {
  local tool=$1 src=$2
  rm -f "$out"
  case $tool in
    before) "$before" repair "$src" -o "$out" -q >/dev/null 2>&1 || true ;;
    after) "$after" repair "$src" -o "$out" -q >/dev/null 2>&1 || true ;;
    sox) sox --ignore-length "$src" "$out" >/dev/null 2>&1 || true ;;
    ffmpeg) ffmpeg -v error -ignore_length 1 -i "$src" -c copy -y "$out" >/dev/null 2>&1 || true ;;
  esac
  "$maker" same "${src%.wav}" "$out" && echo 1 || echo 0
}

tools=(before after sox ffmpeg)
declare -A count total
for src in "$corpus"/*.wav; do
  name=$(basename "$src" .wav)
  damage=${name#*-*-*-}
  encoding=$(echo "$name" | cut -d- -f3)
  total[$damage]=$(( ${total[$damage]:-0} + 1 ))
  total[enc:$encoding]=$(( ${total[enc:$encoding]:-0} + 1 ))
  for tool in "${tools[@]}"; do
    hit=$(exact "$tool" "$src")
    count[$tool,$damage]=$(( ${count[$tool,$damage]:-0} + hit ))
    count[$tool,enc:$encoding]=$(( ${count[$tool,enc:$encoding]:-0} + hit ))
    count[$tool,all]=$(( ${count[$tool,all]:-0} + hit ))
  done
done
rm -f "$out"

row() { printf '%-26s %8s %8s %8s %8s %6s\n' "$@"; }
echo
echo "Outputs with the original format and exactly the original audio (no options given to any tool):"
row "damage" "before" "now" "sox" "ffmpeg" "files"
for key in $(printf '%s\n' "${!total[@]}" | grep -v '^enc:' | sort) $(printf '%s\n' "${!total[@]}" | grep '^enc:' | sort); do
  row "$key" "${count[before,$key]:-0}" "${count[after,$key]:-0}" "${count[sox,$key]:-0}" "${count[ffmpeg,$key]:-0}" "${total[$key]}"
done
all=$(ls "$corpus"/*.wav | wc -l)
row "all" "${count[before,all]:-0}" "${count[after,all]:-0}" "${count[sox,all]:-0}" "${count[ffmpeg,all]:-0}" "$all"
