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

# Single notes and voices, no drums: instruments, organs, pads, a choir, bells and two speaking
# voices, from basses near the low E of a bass guitar (41 Hz) to a flute above A5. The sonic-pi
# basses carry their note in their names (bass_dnb_f is an F, the others C or G). A few have no
# single pitch (chords, bells, speech); they stay in the table to show what a user gets from them.
sp=/usr/share/sonic-pi/samples
lm=/usr/share/lmms/samples
files=("$@")
if [[ ${#files[@]} -eq 0 ]]; then
  files=(
    # basses
    "$sp/bass_dnb_f.flac" "$sp/bass_hit_c.flac" "$sp/bass_drop_c.flac" "$sp/bass_hard_c.flac"
    "$sp/bass_thick_c.flac" "$sp/bass_trance_c.flac" "$sp/bass_voxy_c.flac" "$sp/bass_voxy_hit_c.flac"
    "$sp/bass_woodsy_c.flac" "$sp/glitch_bass_g.flac"
    "$lm/basses/bass01.ogg" "$lm/basses/bass_acid01.ogg" "$lm/basses/bass_acid02.ogg"
    "$lm/basses/bass_hard01.ogg" "$lm/basses/bass_hard02.ogg" "$lm/basses/matrix1000_pluck01.ogg"
    "$lm/basses/synth_acid01.ogg" "$lm/basses/techno_synth01.ogg"
    "$lm/instruments/bassslap01.ogg" "$lm/instruments/bassslap02.ogg"
    # instruments
    "$lm/instruments/cello01.ogg" "$lm/instruments/e_organ01.ogg" "$lm/instruments/steel_guitar01.ogg"
    "$lm/instruments/church_organ01.ogg" "$lm/instruments/church_organ02.ogg"
    "$lm/instruments/church_organ03.ogg" "$lm/instruments/church_organ04.ogg"
    "$lm/instruments/piano01.ogg" "$lm/instruments/piano02.ogg" "$lm/instruments/trumpet01.ogg"
    "$lm/instruments/violin_fingered01.ogg" "$lm/instruments/violin_pizzicato01.ogg"
    "$lm/instruments/flute01.ogg" "$lm/instruments/e_piano_accord01.ogg"
    # pads and strings
    "$lm/stringsnpads/strings01.ogg" "$lm/stringsnpads/orion_string01.ogg"
    "$lm/stringsnpads/space_strings01.ogg" "$lm/stringsnpads/heaven_strings01.ogg"
    "$lm/stringsnpads/korg_poly6_drone01.ogg" "$lm/stringsnpads/nord_ambient01.ogg"
    "$lm/stringsnpads/juno_pad01.ogg" "$lm/stringsnpads/chorus02.ogg" "$lm/misc/dong01.ogg"
    # synth tones, a choir, bells, guitar harmonics and voices
    "$sp/ambi_glass_hum.flac" "$sp/ambi_drone.flac" "$sp/ambi_haunted_hum.flac" "$sp/ambi_choir.flac"
    "$sp/elec_ping.flac" "$sp/elec_beep.flac" "$sp/elec_bell.flac" "$sp/guit_harmonics.flac"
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
# The reference is aubio's yinfft; its plain yin (the second argument) is a second opinion, since
# on a few sounds (a strong second harmonic over a weak fundamental) the two differ by an octave.
aubio_median() {
  local frames
  frames=$(aubiopitch -i "$1" -p "${2:-yinfft}" -B 4096 -H 512 -u Hz 2>/dev/null) || { echo 0; return; }
  awk '$1 < 10 && $2 > 0 { print $2 }' <<<"$frames" | sort -g \
    | awk '{ v[NR] = $1 }
           END { if (NR == 0) print 0; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "| file | ours (Hz) | our note | aubio median (Hz) | diff (cents) | confidence | method | aubio yin (Hz) |"
echo "| --- | ---: | --- | ---: | ---: | ---: | --- | ---: |"
for f in "${files[@]}"; do
  # The name inside its package's share folder, and the package that installed it.
  name=${f#/usr/share/}
  pkg=$(dpkg-query -S "$f" 2>/dev/null | head -n1 | cut -d: -f1 || true)
  [[ -n "$pkg" ]] && name="$name ($pkg)"

  ours=$("$tool" "$f" 2>/dev/null || true)
  aubio=$(aubio_median "$f")
  yin=$(aubio_median "$f" yin)
  awk -v name="$name" -v aubio="$aubio" -v yin="$yin" -F': ' '
    { field[$1] = $2 }
    END {
      hz = field["root_hz"] + 0
      if (hz > 0) ours = field["root_hz"]
      else if ("error" in field) ours = "error: " field["error"]
      else ours = "not captured"
      cents = (hz > 0 && aubio > 0) ? sprintf("%+.0f", 1200 * log(hz / aubio) / log(2)) : "n/a"
      printf "| %s | %s | %s | %s | %s | %s | %s | %s |\n", name, ours, field["note"],
             (aubio > 0 ? sprintf("%.2f", aubio) : "n/a"), cents, field["confidence"], field["method"],
             (yin > 0 ? sprintf("%.2f", yin) : "n/a")
    }' <<<"$ours"
done | awk -F'|' '
  function cents(a, b) { return (a > 0 && b > 0) ? 1200 * log(a / b) / log(2) : 0 }
  function magnitude(x) { return x < 0 ? -x : x }
  function octaveOff(a) { k = int(a / 1200 + 0.5); return k >= 1 && magnitude(a - 1200 * k) < 100 }
  { print }
  $6 ~ /[0-9]/ { a = magnitude($6 + 0); c = $7 + 0; n++
                 # aubio yin agrees with us where it is within 50 cents of our root
                 yinAgrees = ($9 + 0 > 0) && magnitude(cents($3 + 0, $9 + 0)) <= 50
                 if (a <= 35) near++
                 if (c >= 0.85 && a > 50) { if (yinAgrees) confidentFarYinAgrees++; else confidentFar++ }
                 if (octaveOff(a)) { octave++; if (c >= 0.5) { if (yinAgrees) confidentOctaveYinAgrees++; else confidentOctave++ } } }
  $3 ~ /not captured|error/ { missing++ }
  END { printf "\n%d of %d compared files within 35 cents of aubio; %d octave errors (|diff| within 100 cents" \
               " of a whole number of octaves), %d of them at confidence 0.5 or more (and %d more where aubio yin agrees" \
               " with us); %d files at confidence 0.85 or more further than 50 cents from aubio (and %d more where aubio" \
               " yin agrees with us); %d files without a root from us\n",
               near, n, octave, confidentOctave, confidentOctaveYinAgrees, confidentFar, confidentFarYinAgrees, missing }'
