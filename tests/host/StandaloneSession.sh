# Shell functions for the tests that run the installed standalone as a player would, on a JACK
# server of their own (JackSession.sh, sourced first) and a virtual display.

client="HALVO SYNTHESIZER"
standalone_runs=0

# install_standalone <artefacts folder>: installs as make install would, into a staging folder,
# for a player whose home is a fresh folder; $standalone is the installed program.
install_standalone() {
    export HOME=$session_dir/home
    mkdir -p "$HOME/.config"
    DESTDIR=$session_dir/stage PREFIX=/home/player/.local VST3_DIR=/home/player/.vst3 LV2_DIR=/home/player/.lv2 \
        "$here/scripts/install.sh" install "$1" > /dev/null
    standalone=$session_dir/stage/home/player/.local/bin/halvo-synthesizer
    settings_file="$HOME/.config/HALVO SYNTHESIZER.settings"
}

# choose_jack: the audio settings a player would choose in the standalone's options: JACK, its
# system ports, and nothing else (no sound from an earlier run).
choose_jack() {
    cat > "$settings_file" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"
                 audioDeviceRate="48000.0" audioDeviceBufferSize="512"/>
  </VALUE>
</PROPERTIES>
XML
}

# start_standalone: starts it in the background ($standalone_pid, its output in $standalone_log).
start_standalone() {
    standalone_runs=$(( standalone_runs + 1 ))
    standalone_log=$session_dir/standalone-$standalone_runs.log
    "$standalone" > "$standalone_log" 2>&1 &
    standalone_pid=$!
    started_pids+=($standalone_pid)
}

# wait_for_standalone_on_jack: its ports are up and its window shows ($window); bounded, so that
# a standalone which has stopped fails here with its own words.
wait_for_standalone_on_jack() {
    wait_for_port "$client:out_1" 30 || { jack_lsp >&2; cat "$standalone_log" >&2; fail "the standalone did not open its JACK ports"; }
    wait_for_window
}

wait_for_window() {
    window=$(timeout 60 xdotool search --sync --onlyvisible --name "^$client\$" | head -1) || true
    [[ -n $window ]] || { cat "$standalone_log" >&2; fail "the standalone shows no window"; }
    xdotool windowfocus --sync "$window"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    (( WIDTH >= 1280 && HEIGHT >= 800 )) || fail "the window is ${WIDTH} x ${HEIGHT}, smaller than the editor"
}

# click_editor <x> <y>: a click at a point of the editor, which opens at 1280 x 800 inside the
# window's frame and title bar.
click_editor() {
    local frame=$(( (WIDTH - 1280) / 2 ))
    xdotool mousemove --window "$window" $(( frame + $1 )) $(( HEIGHT - frame - 800 + $2 )) click 1
}

# click_header: a click into the window on the header's "SYNTHESISER" beside the logo, which is
# no control, so that the keys go to the editor.
click_header() {
    click_editor 160 28
    sleep 0.5
}

# stop_standalone <signal>: sends the signal and waits for the standalone to end; its status in
# $standalone_status.
stop_standalone() {
    kill "-$1" "$standalone_pid"
    standalone_status=0
    { wait "$standalone_pid"; } 2> /dev/null || standalone_status=$?
}

# play_keys_and_record <seconds> <key>...: records out_1 while the keys are played, each held
# 0.6 s; what the probe heard in $heard.
play_keys_and_record() {
    local seconds=$1 key
    shift
    "$probe" --record "$client:out_1" --seconds "$seconds" > "$session_dir/heard.txt" &
    local probe_pid=$!
    sleep 0.8
    for key in "$@"; do
        xdotool keydown "$key"
        sleep 0.6
        xdotool keyup "$key"
        sleep 0.6
    done
    wait "$probe_pid" || fail "the recorder failed: $(cat "$session_dir/heard.txt")"
    heard=$(cat "$session_dir/heard.txt")
}
