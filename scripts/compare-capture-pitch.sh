#!/usr/bin/env bash
# Compares the capture engine's root pitch with aubio's pitch tracker on recordings nobody on
# this project made, and prints a Markdown table and a summary line.
#
#   scripts/compare-capture-pitch.sh [halvo-capture-info [audio files...]]
#
# The tool defaults to build/release/tools/halvo-capture-info; the files default to pitched
# instrument and voice recordings from Debian packages (scripts/install-deps.sh
# --reference-audio installs them and aubio). aubio reads the same file; the median of its
# voiced frames (pitch above 0) over the first ten seconds, which is all the capture reader
# uses, is the reference.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tool=${1:-$root/build/release/tools/halvo-capture-info}
[[ $# -gt 0 ]] && shift

# Single notes and voices, no drums or chords: instruments, a choir, a bell and two speaking
# voices, from a C2 bass to a flute an octave above A4.
sp=/usr/share/sonic-pi/samples
lm=/usr/share/lmms/samples
files=("$@")
if [[ ${#files[@]} -eq 0 ]]; then
  files=(
    "$lm/instruments/cello01.ogg" "$lm/instruments/trumpet01.ogg" "$lm/instruments/piano01.ogg"
    "$lm/instruments/violin_fingered01.ogg" "$lm/instruments/flute01.ogg"
    "$lm/instruments/church_organ01.ogg" "$lm/stringsnpads/chorus02.ogg" "$lm/misc/dong01.ogg"
    "$sp/ambi_glass_hum.flac" "$sp/ambi_drone.flac" "$sp/elec_bell.flac" "$sp/guit_harmonics.flac"
    "$sp/bass_woodsy_c.flac"
    /usr/share/sounds/alsa/Front_Center.wav /usr/share/SuperCollider/sounds/a11wlk01.wav
  )
fi

if [[ ! -x "$tool" ]]; then
  echo "compare-capture-pitch: no halvo-capture-info at $tool (build it, or pass its path)" >&2
  exit 2
fi
command -v aubiopitch >/dev/null || {
  echo "compare-capture-pitch: aubiopitch is missing (scripts/install-deps.sh --reference-audio)" >&2
  exit 2
}

# The median of aubio's voiced frames in the first ten seconds; 0 when aubio cannot read the
# file or hears no pitch in it. A 4096-sample buffer (aubio's default is 2048) keeps yinfft from
# reading bass notes sharp: a C2 (65.4 Hz) bass comes out at 72 Hz with 2048 and 66 Hz with 4096.
aubio_median() {
  local frames
  frames=$(aubiopitch -i "$1" -p yinfft -B 4096 -H 512 -u Hz 2>/dev/null) || { echo 0; return; }
  awk '$1 < 10 && $2 > 0 { print $2 }' <<<"$frames" | sort -g \
    | awk '{ v[NR] = $1 }
           END { if (NR == 0) print 0; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "| file | ours (Hz) | our note | aubio median (Hz) | diff (cents) | confidence | method |"
echo "| --- | ---: | --- | ---: | ---: | ---: | --- |"
for f in "${files[@]}"; do
  # The name inside its package's share folder, and the package that installed it.
  name=${f#/usr/share/}
  pkg=$(dpkg-query -S "$f" 2>/dev/null | head -n1 | cut -d: -f1 || true)
  [[ -n "$pkg" ]] && name="$name ($pkg)"

  ours=$("$tool" "$f" 2>/dev/null || true)
  aubio=$(aubio_median "$f")
  awk -v name="$name" -v aubio="$aubio" -F': ' '
    { field[$1] = $2 }
    END {
      hz = field["root_hz"] + 0
      if (hz > 0) ours = field["root_hz"]
      else if ("error" in field) ours = "error: " field["error"]
      else ours = "not captured"
      cents = (hz > 0 && aubio > 0) ? sprintf("%+.0f", 1200 * log(hz / aubio) / log(2)) : "n/a"
      printf "| %s | %s | %s | %s | %s | %s | %s |\n", name, ours, field["note"],
             (aubio > 0 ? sprintf("%.2f", aubio) : "n/a"), cents, field["confidence"], field["method"]
    }' <<<"$ours"
done | awk -F'|' '
  { print }
  $6 ~ /[0-9]/ { d = $6 + 0; a = d < 0 ? -d : d; n++
                 if (a <= 50) near++
                 k = int(a / 1200 + 0.5); if (k >= 1 && a - 1200 * k < 100 && 1200 * k - a < 100) octave++ }
  $3 ~ /not captured|error/ { missing++ }
  END { printf "\n%d of %d compared files within 50 cents of aubio; %d octave errors (|diff| within 100 cents" \
               " of a whole number of octaves); %d files without a root from us\n", near, n, octave, missing }'
