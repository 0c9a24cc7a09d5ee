#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the standalone need.
# Only missing packages are installed, so a second run returns at once.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake pkg-config ccache
  # JUCE 7 from Debian and what its modules link against
  juce-modules-source juce-tools
  libasound2-dev libjack-jackd2-dev
  libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev
  libfreetype-dev libfontconfig1-dev libgl-dev libcurl4-gnutls-dev
  libpng-dev libjpeg-dev
  libflac-dev libvorbis-dev libogg-dev
  # DSP and codecs (the FFmpeg libraries read dropped M4A files)
  libfftw3-dev
  # SIMD with run-time dispatch: the unison copies run in vector lanes on whatever the CPU has
  libhwy-dev
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # headless display for GUI tests and screenshots; the X test extension presses keys in them
  xvfb xauth x11-apps libxtst-dev
  # hosts nobody here wrote, for the plug-in and end-to-end tests: LV2's own checkers and
  # schemas, jalv on a JACK server with a dummy driver, a JACK recorder, and keys typed as a
  # person would into the standalone's window; another LV2 synth beside ours, so that every
  # test that scans for plug-ins must pick ours by its URI; the desktop entry's own checker
  lilv-utils sordi lv2-dev jalv jackd2 xdotool x11-utils so-synth-lv2 desktop-file-utils
  # brand font
  fonts-inter
)

# Optional groups, any number of them: --fuzz for make fuzz (clang with its sanitizer and
# libFuzzer runtimes); --test-data for regenerating the small encoded files under tests/data
# (the ffmpeg command line, tests/data/capture/README.md); --reference-audio for comparing the
# capture's pitch with aubio on recorded instruments and voices from Debian packages
# (scripts/compare-capture-pitch.sh, tests/data/capture/reference/README.md); --profile for
# repeatable instruction counts of the benchmarks under callgrind; --demo for make render-demo
# (the MIDI tunes of the openttd-openmsx music set); --screenshots for pictures of the running
# standalone's window (xwd -root | convert xwd:- shot.png).
for option in "$@"; do
  case "$option" in
    --fuzz)            packages+=(clang libclang-rt-14-dev) ;;
    --test-data)       packages+=(ffmpeg) ;;
    --reference-audio) packages+=(aubio-tools sonic-pi-samples lmms-common alsa-utils supercollider-common) ;;
    --profile)         packages+=(valgrind) ;;
    --demo)            packages+=(openttd-openmsx) ;;
    --screenshots)     packages+=(imagemagick) ;;
    *) echo "install-deps: unknown option $option" >&2; exit 2 ;;
  esac
done

# One query for all packages keeps the nothing-to-do case quick.
installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null \
              | awk '$2 == "installed" { print $1 }' || true)
missing=()
for p in "${packages[@]}"; do
  grep -qx -- "$p" <<<"$installed" || missing+=("$p")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  sudo_cmd=()
else
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
