#!/usr/bin/env bash
# The LV2 in a host nobody here wrote: jalv runs it on a JACK server with the dummy driver,
# notes go into its MIDI input, its output is recorded and the notes' pitches found, and jalv
# then closes cleanly.
#   tests/host/JalvTest.sh <folder holding the .lv2 bundle> <halvo-jack-probe> <plug-in URI>
# HALVO_HOST_PRELOAD, when set, is preloaded into jalv: a sanitizer's runtime, which must come
# first in a host built without it that loads a plug-in built with it.
set -euo pipefail
source "$(dirname "$0")/JackSession.sh"

lv2_folder=$1 probe=$2 uri=$3
need_tools jackd jack_wait jack_lsp jalv
start_jack

# The bundle just built, never a copy installed for the user, beside every other plug-in the
# machine has: jalv must find this one by its URI.
export LV2_PATH=$(lv2_path_with_others "$lv2_folder" "$uri")
echo "beside $(ls "$session_dir/other-lv2" | wc -l) other LV2 bundles of this machine"
mkfifo "$session_dir/commands"
${HALVO_HOST_PRELOAD:+env LD_PRELOAD=$HALVO_HOST_PRELOAD} jalv -x -n halvo-jalv "$uri" < "$session_dir/commands" > "$session_dir/jalv.log" 2>&1 &
jalv_pid=$!
started_pids+=($jalv_pid)
exec 3> "$session_dir/commands"   # jalv reads its commands here; closing it asks jalv to quit

wait_for_port halvo-jalv:in || { cat "$session_dir/jalv.log" >&2; fail "jalv did not start the plug-in"; }
wait_for_port halvo-jalv:audio_out_1 || fail "the plug-in has no audio output in jalv"

heard=$("$probe" --record halvo-jalv:audio_out_1 --midi-to halvo-jalv:in --seconds 4 \
                 --notes 57,69,72 --note-seconds 0.6 --gap-seconds 0.5)
echo "$heard"
check_pitches "$heard" 220 440 523.25

exec 3>&-
for _ in $(seq 50); do kill -0 "$jalv_pid" 2> /dev/null || break; sleep 0.1; done
kill -0 "$jalv_pid" 2> /dev/null && fail "jalv did not close within 5 s"
status=0; wait "$jalv_pid" || status=$?
(( status == 0 )) || { cat "$session_dir/jalv.log" >&2; fail "jalv exited with status $status"; }
echo "jalv played the notes in tune and closed cleanly"
