#!/usr/bin/env bash
# Installs the built artefacts into a staging folder (DESTDIR), as a packager would, checks
# that everything is where hosts and the desktop look, that the installed standalone finds the
# presets installed beside it however it is started, that what the user added is never taken
# by a reinstall or an uninstall, and that the desktop entry stays valid for any folder name.
#   tests/install/InstallTest.sh <artefacts folder>
set -euo pipefail

artefacts=$1
here=$(cd "$(dirname "$0")/../.." && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
command -v desktop-file-validate > /dev/null \
    || { echo "SKIPPED: desktop-file-validate is not installed (scripts/install-deps.sh installs it)"; exit 77; }

install_as() { "$here/scripts/install.sh" install "$artefacts" > /dev/null; }
uninstall_as() { "$here/scripts/install.sh" uninstall > /dev/null; }

# The folder the standalone reads its factory presets from, as it tells in its help.
factory_folder_of() {
    local output
    output=$("$@" --help) || fail "'$*' --help failed: $output"
    sed -n 's/^Factory presets: *//p' <<< "$output"
}

# The Exec key's one quoted argument, unescaped as a desktop reads it.
exec_path_of() {
    sed -n 's/^Exec=//p' "$1" | sed -e 's/^"//' -e 's/"$//' -e 's/%%/%/g' -e 's/\\\\/\\/g' -e 's/\\\(.\)/\1/g'
}

export DESTDIR=$stage PREFIX=/home/player/.local VST3_DIR=/home/player/.vst3 LV2_DIR=/home/player/.lv2
install_as

root=$stage/home/player
bin=$root/.local/bin/halvo-synthesizer
presets=$root/.local/share/halvo-synthesizer/presets
[[ -x "$bin" ]] || fail "no standalone in bin/"
[[ -f "$presets/Warm Pad.halvo" ]] || fail "no presets beside the standalone"
[[ -f "$root/.vst3/HALVO SYNTHESIZER.vst3/Contents/x86_64-linux/HALVO SYNTHESIZER.so" ]] || fail "no VST3 library"
[[ -f "$root/.vst3/HALVO SYNTHESIZER.vst3/Contents/Resources/presets/Warm Pad.halvo" ]] || fail "no presets in the VST3"
[[ -f "$root/.lv2/HALVO SYNTHESIZER.lv2/libHalvoSynthesizer.so" ]] || fail "no LV2 library"
[[ -f "$root/.lv2/HALVO SYNTHESIZER.lv2/manifest.ttl" ]] || fail "no LV2 manifest"
[[ -f "$root/.local/share/icons/hicolor/256x256/apps/halvo-synthesizer.png" ]] || fail "no icon"
entry=$root/.local/share/applications/halvo-synthesizer.desktop
grep -qx 'Exec="/home/player/.local/bin/halvo-synthesizer"' "$entry" || fail "the desktop entry does not start the installed standalone"
grep -qx 'Icon=halvo-synthesizer' "$entry" || fail "the desktop entry has no icon"
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
if find "$stage" -name '*.partial' | grep -q .; then fail "a partial copy was left behind"; fi

# The installed standalone reads the presets installed beside it, never the checkout it was
# built from, however it is started: by its path, by its name from the PATH in another folder,
# through a link in a folder of its own.
mkdir -p "$stage/elsewhere/links"
ln -s "$bin" "$stage/elsewhere/links/synth"
for start in "by path:$bin" "from the PATH:halvo-synthesizer" "through a link:$stage/elsewhere/links/synth"; do
    how=${start%%:*} command=${start#*:}
    found=$(cd "$stage/elsewhere" && PATH="$root/.local/bin:$PATH" factory_folder_of "$command")
    [[ "$found" == "$presets" ]] || fail "started $how, the standalone reads its presets from '$found', not $presets"
done

# A preset the user keeps beside the factory presets, and one an older version installed under
# a name it no longer ships.
echo "my own sound" > "$presets/My Own Sound.halvo"
echo "an old name" > "$presets/Renamed Since.halvo"
echo "f /home/player/.local/share/halvo-synthesizer/presets/Renamed Since.halvo" \
    >> "$root/.local/share/halvo-synthesizer/installed-files"

# Installing again over the old install replaces it cleanly and keeps the user's preset.
install_as
[[ -f "$presets/My Own Sound.halvo" ]] || fail "the reinstall took the user's own preset"
[[ ! -e "$presets/Renamed Since.halvo" ]] || fail "the reinstall kept a preset the last install put there and this one does not ship"
[[ -f "$presets/Warm Pad.halvo" ]] || fail "the reinstall lost the shipped presets"

# Uninstalling removes exactly what was installed: the user's preset and its folder stay.
uninstall_as
left=$(cd "$stage" && find . -type f | sort)
[[ "$left" == "./home/player/.local/share/halvo-synthesizer/presets/My Own Sound.halvo" ]] \
    || fail "after uninstall, expected only the user's preset, found: $left"
rm -rf "$stage/home"

# A folder whose name holds the characters a desktop entry treats specially.
export PREFIX='/home/o'"'"'brien "the $HOME" 100% \back`tick`/.local'
install_as
entry="$stage$PREFIX/share/applications/halvo-synthesizer.desktop"
desktop-file-validate "$entry" || fail "the desktop entry for $PREFIX is not valid"
[[ "$(exec_path_of "$entry")" == "$PREFIX/bin/halvo-synthesizer" ]] \
    || fail "the desktop entry starts '$(exec_path_of "$entry")', not $PREFIX/bin/halvo-synthesizer"
found=$(factory_folder_of "$stage$PREFIX/bin/halvo-synthesizer")
[[ "$found" == "$stage$PREFIX/share/halvo-synthesizer/presets" ]] || fail "under $PREFIX the standalone reads its presets from '$found'"
uninstall_as
left=$(find "$stage" -type f | wc -l)
[[ "$left" -eq 0 ]] || fail "$left files left after uninstalling from $PREFIX"

echo "installed into and removed from a staging folder; the user's preset stayed, the desktop entry is valid"
