#!/usr/bin/env bash
# Builds the programs (no tests) into build-release/, installing what the build needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh build
echo "Building Kestrune into build-release/ ..."
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-release -j "$(nproc)" >/dev/null
