#!/usr/bin/env bash
# The sound being worked on survives the standalone's end, however it comes: SIGTERM (the
# desktop at logout) saves it at once, and a crash (SIGKILL, which nothing can catch) finds it
# saved a few seconds after the last change. Each time the player raises the transpose by an
# octave (OCT+), the standalone ends, and started again, the key "a" must sound C5, not C4.
#   tests/host/StandaloneKeepsItsSoundTest.sh <artefacts folder> <halvo-jack-probe> <halvo-editor-points>
# Needs an X display of its own (the test runs it under xvfb-run).
set -euo pipefail
source "$(dirname "$0")/JackSession.sh"
source "$(dirname "$0")/StandaloneSession.sh"

artefacts=$1 probe=$2 editor_points=$3
here=$(cd "$(dirname "$0")/../.." && pwd)
need_tools jackd jack_wait jack_lsp xdotool
[[ -n ${DISPLAY:-} ]] || skip "no X display"

read -r octave_up_x octave_up_y < <("$editor_points" "OCT+") || fail "the editor has no OCT+ button"
autosave_wait=5   # the standalone looks for a changed sound every 3 s

install_standalone "$artefacts"
start_jack

for ending in TERM KILL; do
    choose_jack
    start_standalone
    wait_for_standalone_on_jack
    click_editor "$octave_up_x" "$octave_up_y"

    if [[ $ending == TERM ]]; then
        sleep 0.5
        stop_standalone TERM
        (( standalone_status == 0 )) || { cat "$standalone_log" >&2; fail "on SIGTERM the standalone ended with status $standalone_status"; }
    else
        sleep "$autosave_wait"
        stop_standalone KILL
    fi

    start_standalone
    wait_for_standalone_on_jack
    click_header
    play_keys_and_record 2.5 a
    echo "after SIG$ending, the key a sounded:"
    echo "$heard"
    check_pitches "$heard" 523.25
    stop_standalone TERM
done
echo "the sound came back after SIGTERM and after SIGKILL"
