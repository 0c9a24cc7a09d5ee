#!/usr/bin/env bash
# Installs or removes the synthesizer for one user, without root:
#   scripts/install.sh install <artefacts folder>     (the plug-in's artefacts of one configuration)
#   scripts/install.sh uninstall
# Where things go (each may be set in the environment; DESTDIR is put in front of all of them,
# for packagers):
#   PREFIX    ~/.local   the standalone as bin/halvo-synthesizer, its presets in
#                        share/halvo-synthesizer/presets, the desktop entry and the icon
#   VST3_DIR  ~/.vst3    the VST3 bundle
#   LV2_DIR   ~/.lv2     the LV2 bundle
set -euo pipefail

action=${1:-}
artefacts=${2:-}
if [[ "$action" != install && "$action" != uninstall ]] || [[ "$action" == install && -z "$artefacts" ]]; then
  echo "usage: scripts/install.sh install <artefacts folder> | uninstall" >&2
  exit 2
fi

here=$(cd "$(dirname "$0")/.." && pwd)
prefix=${PREFIX:-$HOME/.local}
vst3_dir=${VST3_DIR:-$HOME/.vst3}
lv2_dir=${LV2_DIR:-$HOME/.lv2}
dest=${DESTDIR:-}

product="HALVO SYNTHESIZER"
bin="$dest$prefix/bin/halvo-synthesizer"
share="$dest$prefix/share/halvo-synthesizer"
desktop="$dest$prefix/share/applications/halvo-synthesizer.desktop"
icon="$dest$prefix/share/icons/hicolor/256x256/apps/halvo-synthesizer.png"
vst3="$dest$vst3_dir/$product.vst3"
lv2="$dest$lv2_dir/$product.lv2"

if [[ "$action" == uninstall ]]; then
  rm -rf "$bin" "$share" "$desktop" "$icon" "$vst3" "$lv2"
  echo "removed the standalone, its presets, the desktop entry, the icon and both plug-ins"
  exit 0
fi

for built in "$artefacts/Standalone/$product" "$artefacts/VST3/$product.vst3" "$artefacts/LV2/$product.lv2"; do
  if [[ ! -e "$built" ]]; then
    echo "install: $built is not built" >&2
    exit 1
  fi
done

# Each piece is copied beside its place and then moved there, so a failed copy never leaves
# half a bundle where a host would find it.
place() {
  local from=$1 to=$2
  mkdir -p "$(dirname "$to")"
  rm -rf "$to.partial"
  cp -R "$from" "$to.partial"
  rm -rf "$to"
  mv "$to.partial" "$to"
}

place "$artefacts/Standalone/$product" "$bin"
place "$here/presets" "$share/presets"
place "$artefacts/VST3/$product.vst3" "$vst3"
place "$artefacts/LV2/$product.lv2" "$lv2"
place "$here/resources/halvo-synthesizer.png" "$icon"

mkdir -p "$(dirname "$desktop")"
cat > "$desktop.partial" <<ENTRY
[Desktop Entry]
Type=Application
Name=$product
GenericName=Wavetable Synthesizer
Comment=Polyphonic wavetable synthesizer with audio capture
Exec="$prefix/bin/halvo-synthesizer"
Icon=halvo-synthesizer
Terminal=false
Categories=AudioVideo;Audio;Midi;Music;
ENTRY
mv "$desktop.partial" "$desktop"

echo "installed: $bin, $vst3, $lv2 and the desktop entry"
