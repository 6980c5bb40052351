#!/usr/bin/env bash
# Installs the Debian packages a task needs, skipping what is already there.
#   install-deps.sh build   what building the programs needs
#   install-deps.sh test    that, and what the test suites need
#   install-deps.sh bench   that, and what the benchmarks compare against
#   install-deps.sh screenshots   that, and a virtual X display
#   install-deps.sh package  that, and what making the Debian package needs
set -euo pipefail

# librsvg2-bin renders the icon's pictures for the installed layout.
build=(build-essential cmake ninja-build pkg-config libcli11-dev qt6-base-dev qt6-multimedia-dev libicu-dev fonts-dejavu-core librsvg2-bin)
# ffmpeg also brings the libraries that Qt's FFmpeg media backend plays with; libfuse3 and fuse3 give the
# engine tests a file system that fails chosen sectors; fonts-noto-cjk renders the CJK captions the layout tests measure;
# openssl makes the throw-away certificate of the update tests' HTTPS server; the other Noto fonts draw every
# language's name and texts (Indic, Ethiopic, Khmer, Arabic, Hebrew, Thaana...) in tests and screenshots;
# dpkg-dev, file, lintian, desktop-file-utils and appstream build and check the Debian package.
fonts=(fonts-noto-core fonts-noto-ui-core fonts-noto-cjk)
package=(dpkg-dev file)
test=(binutils clang-format "${fonts[@]}" "${package[@]}" lintian desktop-file-utils appstream libgtest-dev libgmock-dev clang libclang-rt-14-dev ffmpeg sox libsox-fmt-all sndfile-programs
      pulseaudio pulseaudio-utils libfuse3-dev fuse3 e2fsprogs openssl)
bench=(ffmpeg sox time)
screenshots=(xvfb xauth pulseaudio pulseaudio-utils "${fonts[@]}")

case "${1:-test}" in
  build) packages=("${build[@]}") ;;
  test) packages=("${build[@]}" "${test[@]}") ;;
  bench) packages=("${build[@]}" "${bench[@]}") ;;
  screenshots) packages=("${build[@]}" "${screenshots[@]}") ;;
  package) packages=("${build[@]}" "${package[@]}") ;;
  *) echo "usage: $0 build|test|bench|screenshots|package" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
  sudo=sudo
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
