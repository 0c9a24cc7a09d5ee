#!/usr/bin/env bash
# The standalone played end to end as a person would: installed (into a staging folder, as
# make install lays it out), started on a JACK server, its output recorded, notes played with
# the computer's keys on its window, and the recorded notes' pitches found.
#   tests/host/StandaloneOnJackTest.sh <artefacts folder> <halvo-jack-probe>
# Needs an X display of its own (the test runs it under xvfb-run).
set -euo pipefail
source "$(dirname "$0")/JackSession.sh"

artefacts=$1 probe=$2
here=$(cd "$(dirname "$0")/../.." && pwd)
need_tools jackd jack_wait jack_lsp xdotool
[[ -n ${DISPLAY:-} ]] || skip "no X display"

# Installed as make install would, for a player whose home is a fresh folder.
export HOME=$session_dir/home
mkdir -p "$HOME/.config"
DESTDIR=$session_dir/stage PREFIX=/home/player/.local VST3_DIR=/home/player/.vst3 LV2_DIR=/home/player/.lv2 \
    "$here/scripts/install.sh" install "$artefacts" > /dev/null
standalone=$session_dir/stage/home/player/.local/bin/halvo-synthesizer

# The audio settings a player would choose in the standalone's options: JACK, its system ports.
cat > "$HOME/.config/HALVO SYNTHESIZER.settings" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"
                 audioDeviceRate="48000.0" audioDeviceBufferSize="512"/>
  </VALUE>
</PROPERTIES>
XML

start_jack
"$standalone" > "$session_dir/standalone.log" 2>&1 &
started_pids+=($!)

client="HALVO SYNTHESIZER"
wait_for_port "$client:out_1" 30 || { jack_lsp >&2; cat "$session_dir/standalone.log" >&2; fail "the standalone did not open its JACK ports"; }
# Bounded, so that a standalone which has stopped fails here with its own words.
window=$(timeout 60 xdotool search --sync --onlyvisible --name "^$client\$" | head -1) || true
[[ -n $window ]] || { cat "$session_dir/standalone.log" >&2; fail "the standalone shows no window"; }

# A player clicks into the window (on the header's "SYNTHESISER" beside the logo, which is no
# control) and plays: C4, E4, G4, then the C above, each held for 0.6 s. The editor opens at
# 1280 x 800 inside the window's frame and title bar.
xdotool windowfocus --sync "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"
(( WIDTH >= 1280 && HEIGHT >= 800 )) || fail "the window is ${WIDTH} x ${HEIGHT}, smaller than the editor"
frame=$(( (WIDTH - 1280) / 2 ))
xdotool mousemove --window "$window" $(( frame + 160 )) $(( HEIGHT - frame - 800 + 28 )) click 1
sleep 0.5

"$probe" --record "$client:out_1" --seconds 7 --wav "$session_dir/recording.wav" > "$session_dir/heard.txt" &
probe_pid=$!
sleep 0.8
for key in a d g k; do
    xdotool keydown "$key"
    sleep 0.6
    xdotool keyup "$key"
    sleep 0.6
done
wait "$probe_pid" || fail "the recorder failed: $(cat "$session_dir/heard.txt")"

heard=$(cat "$session_dir/heard.txt")
echo "keys a d g k, heard:"
echo "$heard"
check_pitches "$heard" 261.63 329.63 392.00 523.25
echo "the installed standalone played the keys in tune on JACK"
