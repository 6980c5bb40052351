#!/usr/bin/env bash
# Installs what is missing and builds; then, without arguments, starts the desktop program when a
# display is available, or repairs the bundled example with kestrune-cli when there is none.
# With arguments, runs kestrune-cli with them (./run.sh repair take.wav).
set -euo pipefail
cd "$(dirname "$0")"

./scripts/build-release.sh
bin=build-release/bin

if [ $# -gt 0 ]; then
  exec "$bin/kestrune-cli" "$@"
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting Kestrune. To try it, repair examples/damaged.wav, a recording whose header says it holds no audio."
  exec "$bin/kestrune"
fi

echo "No display: repairing the bundled example with kestrune-cli."
echo "examples/damaged.wav is a recording whose recorder lost power: its header says it holds no audio."
mkdir -p out
"$bin/kestrune-cli" repair examples/damaged.wav -o out/damaged_fixed.wav --overwrite
echo
echo "The repaired copy is out/damaged_fixed.wav; the damaged file is unchanged."
echo "Repair your own files with: ./run.sh repair FILE.wav [FILE.wav ...]   (./run.sh --help for more)"
