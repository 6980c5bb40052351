#!/usr/bin/env bash
# Runs the program under a virtual X display and saves pictures of it into docs/screenshots/:
# the Repair tab during and after a repair, the result dialog and the Options tab.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh screenshots
./scripts/build-release.sh

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A long source for the picture taken while a repair runs: sparse silence without a header.
truncate -s 4G "$scratch/long-recording.wav"
export TMPDIR="$scratch" XDG_CONFIG_HOME="$scratch/config"
xvfb-run -a -s "-screen 0 1280x800x24" build-release/bin/screenshot_tour docs/screenshots examples/damaged.wav "$scratch/long-recording.wav"
