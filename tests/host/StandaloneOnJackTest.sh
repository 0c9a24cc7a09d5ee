#!/usr/bin/env bash
# The standalone played end to end as a person would: installed (into a staging folder, as
# make install lays it out), started on a JACK server, its output recorded, notes played with
# the computer's keys on its window, and the recorded notes' pitches found.
#   tests/host/StandaloneOnJackTest.sh <artefacts folder> <halvo-jack-probe>
# Needs an X display of its own (the test runs it under xvfb-run).
set -euo pipefail
source "$(dirname "$0")/JackSession.sh"
source "$(dirname "$0")/StandaloneSession.sh"

artefacts=$1 probe=$2
here=$(cd "$(dirname "$0")/../.." && pwd)
need_tools jackd jack_wait jack_lsp xdotool
[[ -n ${DISPLAY:-} ]] || skip "no X display"

install_standalone "$artefacts"
choose_jack
start_jack
start_standalone
wait_for_standalone_on_jack

# A player clicks into the window and plays: C4, E4, G4, then the C above, each held for 0.6 s.
click_header
play_keys_and_record 7 a d g k
echo "keys a d g k, heard:"
echo "$heard"
check_pitches "$heard" 261.63 329.63 392.00 523.25
echo "the installed standalone played the keys in tune on JACK"
