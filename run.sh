#!/usr/bin/env bash
# Installs what is missing, builds, and repairs: the bundled example without arguments,
# otherwise whatever the arguments say (they go to kestrune-cli, e.g. ./run.sh repair take.wav).
set -euo pipefail
cd "$(dirname "$0")"

./scripts/build-release.sh
cli=build-release/cli/kestrune-cli

if [ $# -gt 0 ]; then
  exec "$cli" "$@"
fi

echo "examples/damaged.wav is a recording whose recorder lost power: its header says it holds no audio."
mkdir -p out
"$cli" repair examples/damaged.wav -o out/damaged_fixed.wav --overwrite
echo
echo "The repaired copy is out/damaged_fixed.wav; the damaged file is unchanged."
echo "Repair your own files with: ./run.sh repair FILE.wav [FILE.wav ...]   (./run.sh --help for more)"
