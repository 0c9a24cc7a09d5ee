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
#
# Every file installed is listed in share/halvo-synthesizer/installed-files (the manifest), and
# uninstall removes exactly those, with the folders that were wholly ours once they are empty:
# a preset the user put beside the factory presets stays, through a reinstall and an uninstall.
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

for path in "$prefix" "$vst3_dir" "$lv2_dir" "$dest"; do
  if [[ "$path" == *$'\n'* ]]; then
    echo "install: a folder name with a line break cannot be listed in the manifest: $path" >&2
    exit 2
  fi
done

product="HALVO SYNTHESIZER"
# Where each piece lives on the target system; DESTDIR is added only when writing.
bin="$prefix/bin/halvo-synthesizer"
share="$prefix/share/halvo-synthesizer"
presets="$share/presets"
desktop="$prefix/share/applications/halvo-synthesizer.desktop"
icon="$prefix/share/icons/hicolor/256x256/apps/halvo-synthesizer.png"
vst3="$vst3_dir/$product.vst3"
lv2="$lv2_dir/$product.lv2"
manifest="$share/installed-files"

# The manifest: one line per entry, "f <path>" for a file, "d <path>" for a folder that is
# wholly ours (removed when empty), paths as on the target system.
read_manifest() {
  [[ -f "$dest$manifest" ]] && cat "$dest$manifest" || true
}

# Removes the files of a manifest, then its folders deepest first, each only once empty.
remove_entries() {
  local line
  while IFS= read -r line; do
    [[ "$line" == "f "* ]] && rm -f -- "$dest${line#f }"
  done
}

remove_empty_folders() {
  local line
  while IFS= read -r line; do
    [[ "$line" == "d "* ]] && echo "${line#d }"
  done | awk '{ print length($0) "\t" $0 }' | sort -rn | cut -f2- | while IFS= read -r folder; do
    rmdir -- "$dest$folder" 2> /dev/null || true
  done
}

if [[ "$action" == uninstall ]]; then
  if [[ -f "$dest$manifest" ]]; then
    entries=$(read_manifest)
    remove_entries <<< "$entries"
    rm -f -- "$dest$manifest"
    remove_empty_folders <<< "$entries"$'\n'"d $presets"$'\n'"d $share"
    echo "removed the files listed in $manifest; anything else in those folders stays"
  else
    # An install from before the manifest: its pieces by name, and of the presets only the
    # ones this version ships.
    rm -rf -- "$dest$bin" "$dest$desktop" "$dest$icon" "$dest$vst3" "$dest$lv2"
    for shipped in "$here/presets"/*; do
      rm -f -- "$dest$presets/$(basename "$shipped")"
    done
    rmdir -- "$dest$presets" "$dest$share" 2> /dev/null || true
    echo "no manifest at $manifest: removed the standalone, the shipped presets, the desktop entry," \
         "the icon and both plug-ins by name"
  fi
  exit 0
fi

for built in "$artefacts/Standalone/$product" "$artefacts/VST3/$product.vst3" "$artefacts/LV2/$product.lv2"; do
  if [[ ! -e "$built" ]]; then
    echo "install: $built is not built" >&2
    exit 1
  fi
done

old_entries=$(read_manifest)
entries=""
add_entry() { entries+="$1 $2"$'\n'; }

# One file, copied beside its place and then moved there, so nobody ever finds half of it.
place_file() {
  local from=$1 to=$2
  mkdir -p -- "$(dirname "$dest$to")"
  cp -- "$from" "$dest$to.partial"
  mv -f -- "$dest$to.partial" "$dest$to"
  add_entry f "$to"
}

# A plug-in bundle, wholly ours: copied beside its place and swapped in whole, so a host never
# finds half a bundle. Its folders and files go into the manifest.
place_bundle() {
  local from=$1 to=$2 path
  mkdir -p -- "$(dirname "$dest$to")"
  rm -rf -- "$dest$to.partial"
  cp -R -- "$from" "$dest$to.partial"
  rm -rf -- "$dest$to"
  mv -- "$dest$to.partial" "$dest$to"
  while IFS= read -r -d '' path; do
    add_entry d "$to${path#"$dest$to"}"
  done < <(find "$dest$to" -type d -print0)
  while IFS= read -r -d '' path; do
    add_entry f "$to${path#"$dest$to"}"
  done < <(find "$dest$to" -type f -print0)
}

place_file "$artefacts/Standalone/$product" "$bin"
chmod 755 "$dest$bin"
add_entry d "$share"
add_entry d "$presets"
for preset in "$here/presets"/*.halvo; do
  place_file "$preset" "$presets/$(basename "$preset")"
done
place_bundle "$artefacts/VST3/$product.vst3" "$vst3"
place_bundle "$artefacts/LV2/$product.lv2" "$lv2"
place_file "$here/resources/halvo-synthesizer.png" "$icon"

# The Exec key quotes the path; inside the quotes a backslash, a double quote, a backquote and
# a dollar sign are escaped with a backslash, and that backslash is itself written doubled, as
# every backslash in a desktop entry's value is. A percent sign is doubled (no field code).
exec_argument() {
  printf '"%s"' "$(sed -e 's/\\/\\\\\\\\/g' -e 's/["`$]/\\\\&/g' -e 's/%/%%/g' <<< "$1")"
}

mkdir -p -- "$(dirname "$dest$desktop")"
cat > "$dest$desktop.partial" <<ENTRY
[Desktop Entry]
Type=Application
Name=$product
GenericName=Wavetable Synthesizer
Comment=Polyphonic wavetable synthesizer with audio capture
Exec=$(exec_argument "$bin")
Icon=halvo-synthesizer
Terminal=false
Categories=AudioVideo;Audio;Midi;Music;
ENTRY
mv -f -- "$dest$desktop.partial" "$dest$desktop"
add_entry f "$desktop"

# What the last install put in place and this one did not (a preset renamed since, a bundle
# installed under another folder) goes; everything else there is the user's and stays.
stale=$(comm -23 <(grep '^f ' <<< "$old_entries" | sort -u) <(grep '^f ' <<< "$entries" | sort -u) || true)
if [[ -n "$stale" ]]; then
  remove_entries <<< "$stale"
  remove_empty_folders <<< "$(grep '^d ' <<< "$old_entries" || true)"
fi

printf '%s' "$entries" > "$dest$manifest.partial"
mv -f -- "$dest$manifest.partial" "$dest$manifest"

echo "installed: $dest$bin, $dest$vst3, $dest$lv2 and the desktop entry; the manifest is $dest$manifest"
