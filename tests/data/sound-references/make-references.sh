#!/usr/bin/env bash
# Writes hashes.txt: the hash of the samples halvo-render writes for phrase.mid with every
# shipped preset and with earlier-version.state. Run it with the halvo-render of the version
# whose sound is the reference, from a checkout of that version:
#   tests/data/sound-references/make-references.sh path/to/halvo-render
set -euo pipefail

render=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
presets="$here/../../../presets"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# FNV-1a, 64 bits, over the bytes of the WAV's data chunk, as the test computes it.
hash_samples() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
at = 12
while at + 8 <= len(data):
    kind, size = data[at:at + 4], struct.unpack('<I', data[at + 4:at + 8])[0]
    if kind == b'data':
        h = 0xcbf29ce484222325
        for b in data[at + 8:at + 8 + size]:
            h = ((h ^ b) * 0x100000001b3) & 0xffffffffffffffff
        print('%016x' % h)
        break
    at += 8 + size + (size & 1)
PY
}

{
  echo "# FNV-1a 64 of the 24-bit samples of halvo-render phrase.mid --rate 44100 --tail 0.5"
  for preset in "$presets"/*.halvo; do
    "$render" "$here/phrase.mid" --preset "$preset" --rate 44100 --tail 0.5 -o "$work/out.wav" > /dev/null
    echo "$(hash_samples "$work/out.wav")  $(basename "$preset")"
  done
  "$render" "$here/phrase.mid" --state "$here/earlier-version.state" --rate 44100 --tail 0.5 -o "$work/out.wav" > /dev/null
  echo "$(hash_samples "$work/out.wav")  earlier-version.state"
} > "$here/hashes.txt"
