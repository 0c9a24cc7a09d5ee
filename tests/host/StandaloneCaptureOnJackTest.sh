#!/usr/bin/env bash
# The standalone's capture on JACK as a player meets it: a JACK client plays a tone into the
# standalone's own inputs in_1 and in_2, the space bar records a take, and PREVIEW ORIGINAL
# plays back what was recorded, which must be that tone. The take comes from the ports the
# player connected: no second JACK client may appear while it records.
#   tests/host/StandaloneCaptureOnJackTest.sh <artefacts folder> <halvo-jack-probe> <halvo-editor-points>
# Needs an X display of its own (the test runs it under xvfb-run).
set -euo pipefail
source "$(dirname "$0")/JackSession.sh"
source "$(dirname "$0")/StandaloneSession.sh"

artefacts=$1 probe=$2 editor_points=$3
here=$(cd "$(dirname "$0")/../.." && pwd)
need_tools jackd jack_wait jack_lsp xdotool
[[ -n ${DISPLAY:-} ]] || skip "no X display"

tone=311.13   # E flat 4, which nothing else in the test plays
read -r preview_x preview_y < <("$editor_points" "PREVIEW ORIGINAL") || fail "the editor has no preview button"

install_standalone "$artefacts"
choose_jack
start_jack
start_standalone
wait_for_standalone_on_jack
wait_for_port "$client:in_2" 10 || fail "the standalone has no inputs in_1 and in_2 on JACK"
click_header

clients() { jack_lsp | sed 's/:.*//' | sort -u | tr '\n' ';'; }
expected_clients="$client;halvo-jack-probe;system;"

# The tone plays for five seconds; a two-second take starts a second in.
"$probe" --tone-to "$client:in_1,$client:in_2" --tone-hz "$tone" --record "$client:out_1" --seconds 5 \
    > "$session_dir/tone.txt" &
tone_pid=$!
sleep 1
xdotool key space
sleep 1
during=$(clients)
wait "$tone_pid" || fail "the tone's player failed: $(cat "$session_dir/tone.txt")"
[[ "$during" == "$expected_clients" ]] || fail "while recording, the JACK clients were: $during (expected $expected_clients)"

# The take is analysed; then its preview is recorded.
sleep 1
"$probe" --record "$client:out_1" --seconds 3 > "$session_dir/preview.txt" &
preview_pid=$!
sleep 0.3
click_editor "$preview_x" "$preview_y"
wait "$preview_pid" || fail "the recorder failed: $(cat "$session_dir/preview.txt")"
heard=$(cat "$session_dir/preview.txt")
echo "the preview of the take, heard:"
echo "$heard"
check_pitches "$heard" "$tone"
[[ "$(clients)" == "$client;system;" ]] || fail "JACK clients left: $(clients)"
echo "the standalone recorded the tone played into in_1 and in_2, with no JACK client of its own beside it"
