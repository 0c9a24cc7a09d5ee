#!/usr/bin/env bash
# The LV2's editor in a host nobody here wrote: jalv's GTK front end opens it in its own
# window on a JACK server with the dummy driver; the window must reach the editor's size and
# be drawn (a window nobody drew in holds a colour or two), and jalv must close cleanly.
#   tests/host/JalvEditorTest.sh <folder holding the .lv2 bundle> <halvo-xwd-colours> <plug-in URI>
# Needs an X display of its own (the test runs it under xvfb-run).
set -euo pipefail
source "$(dirname "$0")/JackSession.sh"

lv2_folder=$1 count_colours=$2 uri=$3
need_tools jackd jack_wait jalv.gtk3 xdotool xwd
[[ -n ${DISPLAY:-} ]] || skip "no X display"
start_jack

export LV2_PATH=$lv2_folder
jalv.gtk3 -n halvo-editor "$uri" > "$session_dir/jalv.log" 2>&1 &
jalv_pid=$!
started_pids+=($jalv_pid)

window=$(timeout 30 xdotool search --sync --onlyvisible --name "^HALVO SYNTHESIZER\$" | head -1) \
    || { grep -v BadAtom "$session_dir/jalv.log" >&2 || true; fail "jalv shows no window for the plug-in"; }

colours=0
for _ in $(seq 100); do
    eval "$(xdotool getwindowgeometry --shell "$window")"
    if (( WIDTH >= 1280 && HEIGHT >= 800 )); then
        xwd -id "$window" -silent > "$session_dir/window.xwd"
        colours=$("$count_colours" "$session_dir/window.xwd")
        (( colours > 100 )) && break
    fi
    sleep 0.2
done
(( WIDTH >= 1280 && HEIGHT >= 800 )) || fail "jalv's window is ${WIDTH} x ${HEIGHT}, smaller than the editor's 1280 x 800"
(( colours > 100 )) || fail "the editor was never drawn: its window holds $colours colours"

kill -TERM "$jalv_pid"
for _ in $(seq 50); do kill -0 "$jalv_pid" 2> /dev/null || break; sleep 0.1; done
kill -0 "$jalv_pid" 2> /dev/null && fail "jalv did not close within 5 s"
status=0; wait "$jalv_pid" || status=$?
(( status == 0 )) || { grep -v BadAtom "$session_dir/jalv.log" >&2 || true; fail "jalv exited with status $status"; }
echo "jalv showed the editor at ${WIDTH} x ${HEIGHT}, drawn in $colours colours, and closed cleanly"
