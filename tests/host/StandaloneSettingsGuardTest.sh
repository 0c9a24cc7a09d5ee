#!/usr/bin/env bash
# A settings file that declares a self-referring XML entity (an outside probe's, which overflows
# the framework's reader) must not stop the standalone from starting: it starts, keeps the file
# beside its settings under another name and says where, and starts again cleanly afterwards.
#   tests/host/StandaloneSettingsGuardTest.sh <artefacts folder>
# Needs an X display of its own (the test runs it under xvfb-run).
set -euo pipefail
source "$(dirname "$0")/JackSession.sh"
source "$(dirname "$0")/StandaloneSession.sh"

artefacts=$1
here=$(cd "$(dirname "$0")/../.." && pwd)
need_tools xdotool
[[ -n ${DISPLAY:-} ]] || skip "no X display"

install_standalone "$artefacts"
probe_text='<?xml version="1.0"?><!DOCTYPE x [<!ENTITY a "&&a;">]><PROPERTIES><VALUE name="a" val="&a;"/></PROPERTIES>'
printf '%s' "$probe_text" > "$settings_file"

for run in first second; do
    start_standalone
    wait_for_window
    kill -0 "$standalone_pid" 2> /dev/null || { cat "$standalone_log" >&2; fail "the standalone stopped at its $run start"; }
    stop_standalone TERM
    (( standalone_status == 0 )) || { cat "$standalone_log" >&2; fail "the standalone ended with status $standalone_status after its $run start"; }

    if [[ $run == first ]]; then
        refused="$settings_file.refused"
        [[ -f "$refused" && "$(cat "$refused")" == "$probe_text" ]] || fail "the refused settings were not kept as $refused"
        grep -qF "It is kept as $refused" "$standalone_log" || fail "the standalone did not say where the refused file went: $(cat "$standalone_log")"
    fi
    ! grep -qi "<!DOCTYPE\|<!ENTITY" "$settings_file" || fail "the settings written after the $run start declare a document type"
done
[[ ! -e "$settings_file.refused (2)" && ! -e "$(dirname "$settings_file")/HALVO SYNTHESIZER.settings(2).refused" ]] \
    || fail "the second start refused its own settings"
echo "the standalone started past the declared entity, kept the file as $refused and said so"
