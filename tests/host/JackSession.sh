# Shell functions for tests that run real programs on a JACK server of their own: a server
# with the dummy driver (no sound card needed), under a name no other server uses, stopped
# with everything the test started when the test ends. Source it; tests call skip when a tool
# they need cannot run here.

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" > /dev/null || skip "$tool is not installed (scripts/install-deps.sh installs it)"
    done
}

session_dir=$(mktemp -d)
started_pids=()

end_session() {
    local pid
    for pid in "${started_pids[@]}"; do kill -TERM "$pid" 2> /dev/null || true; done
    for pid in "${started_pids[@]}"; do wait "$pid" 2> /dev/null || true; done
    rm -rf "$session_dir"
}
trap end_session EXIT

# start_jack: a 48 kHz server with 512-frame periods; its name goes to every client through
# JACK_DEFAULT_SERVER.
start_jack() {
    export JACK_DEFAULT_SERVER="halvo-test-$$"
    jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -d dummy -r 48000 -p 512 > "$session_dir/jackd.log" 2>&1 &
    started_pids+=($!)
    jack_wait -w -t 10 > /dev/null 2>&1 || { cat "$session_dir/jackd.log" >&2; skip "the JACK server does not start here"; }
}

# wait_for_port <port> [seconds]: true once the port exists.
wait_for_port() {
    local port=$1 tries=$(( ${2:-20} * 10 ))
    while (( tries-- > 0 )); do
        jack_lsp 2> /dev/null | grep -qxF "$port" && return 0
        sleep 0.1
    done
    return 1
}

# check_pitches <probe output> <expected Hz>...: every expected pitch was heard, in order,
# within 10 cents, and nothing else.
check_pitches() {
    local heard
    heard=$(awk '/^note [0-9]+:/ { print $3 }' <<< "$1")
    [[ $(wc -w <<< "$heard") -eq $(( $# - 1 )) ]] || fail "expected $(( $# - 1 )) notes, heard: $(tr '\n' ' ' <<< "$heard")"
    local i=0 expected
    local -a got=($heard)
    for expected in "${@:2}"; do
        awk -v f="${got[$i]}" -v e="$expected" 'BEGIN { c = 1200 * log(f / e) / log(2); exit (c < -10 || c > 10) }' \
            || fail "note $(( i + 1 )) sounded at ${got[$i]} Hz, not $expected Hz"
        i=$(( i + 1 ))
    done
}

# lv2_path_with_others <folder of the built bundle> <plug-in URI>: an LV2 path holding the
# built bundle and every other bundle installed on the machine (Debian's LV2 synths among
# them), but no installed copy of this plug-in, so that a host must pick it out by its URI.
lv2_path_with_others() {
    local ours=$1 uri=$2 others=$session_dir/other-lv2 bundle
    mkdir -p "$others"
    for bundle in /usr/lib/lv2/*.lv2 /usr/lib/*-linux-gnu/lv2/*.lv2 /usr/local/lib/lv2/*.lv2; do
        [[ -d $bundle && ! -e "$others/$(basename "$bundle")" ]] || continue
        if grep -qsF "<$uri>" "$bundle"/*.ttl; then continue; fi
        ln -s "$bundle" "$others/"
    done
    echo "$ours:$others"
}
