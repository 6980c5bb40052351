#!/usr/bin/env bash
# Builds the Debian package from a finished build, checks it as Debian would, and runs both programs from the package
# unpacked into a temporary root (so they find their library and data by the installed layout alone).
#   test-package.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "-- building the package"
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >/dev/null)
deb=$(ls "$work"/out/kestrune_*.deb)
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'

echo "-- lintian"
lintian --fail-on error --no-tag-display-limit "$deb"

root="$work/root"
dpkg-deb -x "$deb" "$root"

echo "-- desktop entry and metainfo"
desktop-file-validate "$root/usr/share/applications/kestrune.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/com.kestrune.kestrune.metainfo.xml"

fail() { echo "FAILED: $*" >&2; exit 1; }

echo "-- the installed layout"
for f in usr/bin/kestrune usr/bin/kestrune-cli usr/share/kestrune/Lang/kestrune_ENU.ini usr/share/kestrune/Help/kestrune_ENU.html \
         usr/share/icons/hicolor/scalable/apps/kestrune.svg usr/share/icons/hicolor/48x48/apps/kestrune.png \
         usr/share/man/man1/kestrune.1.gz usr/share/man/man1/kestrune-cli.1.gz \
         usr/share/bash-completion/completions/kestrune-cli; do
  [ -e "$root/$f" ] || fail "$f is not in the package"
done
engine=$(find "$root/usr/lib" -name libKSTRN.so)
[ -n "$engine" ] || fail "libKSTRN.so is not in the package"
# The programs must find the engine through their own runpath, never through the build tree.
resolved=$(ldd "$root/usr/bin/kestrune-cli" | awk '/libKSTRN/ {print $3}')
[ "$(realpath "$resolved")" = "$(realpath "$engine")" ] || fail "kestrune-cli loads the engine from '$resolved'"
resolved=$(ldd "$root/usr/bin/kestrune" | awk '/libKSTRN/ {print $3}')
[ "$(realpath "$resolved")" = "$(realpath "$engine")" ] || fail "kestrune loads the engine from '$resolved'"

echo "-- kestrune-cli from the package"
cp examples/damaged.wav "$work/damaged.wav"
"$root/usr/bin/kestrune-cli" repair "$work/damaged.wav" -o "$work/repaired.wav"
[ "$(head -c 4 "$work/repaired.wav")" = RIFF ] || fail "the repaired file is no RIFF file"
cmp -s examples/damaged.wav "$work/damaged.wav" || fail "the source was changed"

echo "-- kestrune from the package"
version=$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/kestrune" --version)
[ "$version" = "kestrune $(sed -n 's/^Version: //p' <(dpkg-deb -f "$deb"))" ] || fail "kestrune --version says '$version'"
echo "$version"

echo "-- completion of kestrune-cli"
# Completes the last word of a command line as bash would, printing the candidates on one line.
complete_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _kestrune_cli; echo "${COMPREPLY[*]}"' \
    _ "$root/usr/share/bash-completion/completions/kestrune-cli" "$@"
}
[ "$(complete_words kestrune-cli re)" = repair ] || fail "'kestrune-cli re' completes to '$(complete_words kestrune-cli re)'"
[ "$(complete_words kestrune-cli repair --lang de)" = DEU ] || fail "--lang de completes to '$(complete_words kestrune-cli repair --lang de)'"
[ "$(complete_words kestrune-cli repair --lang '' | wc -w)" = 95 ] || fail "--lang does not offer the 95 language codes"
[ "$(complete_words kestrune-cli repair --ov)" = --overwrite ] || fail "--ov completes to '$(complete_words kestrune-cli repair --ov)'"
echo "Package checks passed: $(basename "$deb")"
