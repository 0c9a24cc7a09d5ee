#!/usr/bin/env bash
# The LV2 bundle as LV2's own tools read it: lv2ls finds the plug-in, lv2info lists its ports,
# and sord_validate checks every Turtle file of this bundle against the schemas LV2
# itself publishes. Other plug-ins installed on the machine (Debian's LV2 synths in /usr/lib/lv2)
# are never read: their faults are not ours.
#   tests/host/Lv2ToolsTest.sh <folder holding the .lv2 bundle> <plug-in URI>
set -euo pipefail
source "$(dirname "$0")/JackSession.sh"

lv2_folder=$1 uri=$2
bundle="$lv2_folder/HALVO SYNTHESIZER.lv2"
need_tools lv2ls lv2info sord_validate dpkg-query

# LV2's own bundles and schemas, exactly the files lv2-dev installs.
lv2_dev_files=$(dpkg-query -L lv2-dev 2> /dev/null) || skip "the LV2 schemas are not installed (lv2-dev)"
schema_files=()
while IFS= read -r file; do schema_files+=("$file"); done < <(grep '\.ttl$' <<< "$lv2_dev_files")
(( ${#schema_files[@]} > 0 )) || skip "lv2-dev holds no schemas here"
lv2_schemas=$session_dir/lv2_schemas
mkdir -p "$lv2_schemas"
while IFS= read -r schema_bundle; do
    if [[ -d $schema_bundle ]]; then ln -s "$schema_bundle" "$lv2_schemas/"; fi
done < <(grep '\.lv2$' <<< "$lv2_dev_files")

# The bundle just built, never a copy installed for the user; LV2's own bundles tell lilv
# the plug-in classes.
export LV2_PATH=$lv2_folder:$lv2_schemas
lv2ls | grep -qxF "$uri" || fail "lv2ls does not list $uri"

info=$(lv2info "$uri")
grep -q "Name: *HALVO SYNTHESIZER" <<< "$info" || fail "lv2info shows no name"
grep -q "Class: *Instrument" <<< "$info" || fail "lv2info does not show an instrument"
# Ports: the capture input pair, the stereo output, the MIDI and messages in and out, and
# JUCE's latency, free-wheeling and enabled controls.
for symbol in audio_in_1 audio_in_2 audio_out_1 audio_out_2 in out latency freeWheeling enabled; do
    grep -q "Symbol: *$symbol\$" <<< "$info" || fail "lv2info lists no port $symbol"
done
grep -B3 "Symbol: *in\$" <<< "$info" | grep -q "atom#AtomPort" || fail "the port \"in\" is no atom port, so it takes no MIDI"
(( $(grep -c "Symbol:" <<< "$info") == 9 )) || fail "expected 9 ports: $(grep Symbol: <<< "$info" | tr -s ' \t' ' ')"

# sord_validate prints one "error:" block per fault. JUCE describes switches
# and choices among its parameters with lv2:portProperty (lv2:toggled, lv2:enumeration), which
# the schema gives to ports only; hosts, JUCE's own among them, read those hints from
# parameters, so they stay and are the one fault accepted here, by name.
report=$(sord_validate "${schema_files[@]}" "$bundle"/*.ttl 2>&1 || true)
grep -q "^Found .* errors* among" <<< "$report" || fail "sord_validate did not run: $report"
faults=$(awk 'BEGIN { RS = "error: " }
              NR > 1 && ! (/not in domain <http:\/\/lv2plug.in\/ns\/lv2core#Port>/ && /lv2core#portProperty/) {
                  gsub(/[ \t]*\n[ \t]*/, " | "); print }' <<< "$report")
accepted=$(grep -c "not in domain <http://lv2plug.in/ns/lv2core#Port>" <<< "$report" || true)
[[ -z $faults ]] || fail "sord_validate finds faults:"$'\n'"$faults"
echo "lv2ls and lv2info find the plug-in with its 9 ports; sord_validate finds no fault" \
     "beyond JUCE's $accepted parameter hints"
