#!/usr/bin/env bash
# Installs what is missing, builds the programs and makes the Debian package of them in build-release/package/.
# Install it with: sudo apt install ./build-release/package/kestrune_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh package
./scripts/build-release.sh
(cd build-release && cpack -G DEB -B package >/dev/null)
deb=$(ls -t build-release/package/kestrune_*.deb | head -n 1)
echo "The package is $deb"
echo "Install it with: sudo apt install ./$deb"
