#!/usr/bin/env bash
# Runs the program under a virtual X display and saves pictures of it into docs/screenshots/:
# the Repair tab during and after a repair (and in Arabic), the result dialog, the Options tab, the search window
# and the Batch Repair tab.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh screenshots
./scripts/build-release.sh

# The result dialog's player needs a sound server; found before the settings folder moves below.
pactl info >/dev/null 2>&1 || pulseaudio -n --daemonize=yes --exit-idle-time=-1 --load=module-null-sink \
  --load=module-native-protocol-unix 2>/dev/null || true
PULSE_SERVER=$(pactl info 2>/dev/null | sed -n 's/^Server String: //p')
export PULSE_SERVER

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A long source for the picture taken while a repair runs: sparse silence without a header.
truncate -s 4G "$scratch/long-recording.wav"
export TMPDIR="$scratch" XDG_CONFIG_HOME="$scratch/config"
xvfb-run -a -s "-screen 0 1280x800x24" build-release/bin/screenshot_tour docs/screenshots examples/damaged.wav "$scratch/long-recording.wav"
