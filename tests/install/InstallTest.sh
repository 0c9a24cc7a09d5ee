#!/usr/bin/env bash
# Installs the built artefacts into a staging folder (DESTDIR), as a packager would, checks
# that everything is where hosts and the desktop look, and removes it all again.
#   tests/install/InstallTest.sh <artefacts folder>
set -euo pipefail

artefacts=$1
here=$(cd "$(dirname "$0")/../.." && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

export DESTDIR=$stage PREFIX=/home/player/.local VST3_DIR=/home/player/.vst3 LV2_DIR=/home/player/.lv2
"$here/scripts/install.sh" install "$artefacts" > /dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
root=$stage/home/player
[[ -x "$root/.local/bin/halvo-synthesizer" ]] || fail "no standalone in bin/"
[[ -f "$root/.local/share/halvo-synthesizer/presets/Warm Pad.halvo" ]] || fail "no presets beside the standalone"
[[ -f "$root/.vst3/HALVO SYNTHESIZER.vst3/Contents/x86_64-linux/HALVO SYNTHESIZER.so" ]] || fail "no VST3 library"
[[ -f "$root/.vst3/HALVO SYNTHESIZER.vst3/Contents/Resources/presets/Warm Pad.halvo" ]] || fail "no presets in the VST3"
[[ -f "$root/.lv2/HALVO SYNTHESIZER.lv2/libHalvoSynthesizer.so" ]] || fail "no LV2 library"
[[ -f "$root/.lv2/HALVO SYNTHESIZER.lv2/manifest.ttl" ]] || fail "no LV2 manifest"
[[ -f "$root/.local/share/icons/hicolor/256x256/apps/halvo-synthesizer.png" ]] || fail "no icon"
entry=$root/.local/share/applications/halvo-synthesizer.desktop
grep -qx 'Exec="/home/player/.local/bin/halvo-synthesizer"' "$entry" || fail "the desktop entry does not start the installed standalone"
grep -qx 'Icon=halvo-synthesizer' "$entry" || fail "the desktop entry has no icon"
if find "$stage" -name '*.partial' | grep -q .; then fail "a partial copy was left behind"; fi

# Installing again over the old install replaces it cleanly.
"$here/scripts/install.sh" install "$artefacts" > /dev/null

"$here/scripts/install.sh" uninstall > /dev/null
left=$(find "$stage" -type f | wc -l)
[[ "$left" -eq 0 ]] || fail "$left files left after uninstall"
echo "installed into and removed from a staging folder"
