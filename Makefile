# HALVO SYNTHESIZER — the two commands a new machine needs:
#   make run    install what is missing, build the standalone (Release) and start it
#   make test   install what is missing, build everything and run every test
# Further targets: make test-asan (whole suite under AddressSanitizer and UBSan),
#                  make test-tsan (whole suite under ThreadSanitizer),
#                  make test-e2e (the plug-ins and the installed standalone in real hosts on a
#                  JACK server of their own; make test runs these too),
#                  make bench (Release benchmarks, built and run),
#                  make fuzz (libFuzzer on the state, preset and audio-file readers, FUZZ_SECONDS each),
#                  make soak (the processor under a host's worst habits for SOAK_SECONDS, default 600),
#                  make soak-tsan (a shorter soak, SOAK_TSAN_SECONDS, under ThreadSanitizer),
#                  make presets (rewrite presets/ from the program list and designed sounds),
#                  make preset-levels (loudness, peak and DC of every shipped preset),
#                  make logo (redraw resources/halvologo.png, the logo the editor embeds),
#                  make render-demo (every factory program playing a MIDI tune, into build/demo),
#                  make install / make uninstall (standalone, VST3 and LV2 for this user; PREFIX,
#                  VST3_DIR, LV2_DIR and DESTDIR may be set),
#                  make build (Release standalone only), make clean.

JOBS        ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE_DIR := build/release
TEST_DIR    := build/test
ASAN_DIR    := build/asan
TSAN_DIR    := build/tsan
BENCH_DIR   := build/bench
FUZZ_DIR    := build/fuzz
FUZZ_SECONDS ?= 120
SOAK_DIR    := build/soak
SOAK_SECONDS ?= 600
SOAK_TSAN_SECONDS ?= 120
DEMO_DIR    := build/demo
# A tune from Debian's openttd-openmsx, a free music set (GPL) written for the game OpenTTD.
DEMO_MIDI   ?= /usr/share/games/openttd/baseset/openmsx/wood_whistles.mid

CCACHE   := $(shell command -v ccache 2>/dev/null)
LAUNCHER := $(if $(CCACHE),-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Paths inside the checkout are hashed relative to it, and the build folder's own path is left
# out of the hash of objects with debug information, so another clone reuses the cache.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

STANDALONE := $(RELEASE_DIR)/plugin/HalvoSynth_artefacts/Release/Standalone/HALVO SYNTHESIZER

# Tests that open windows need an X server; without one the suite runs under a virtual one.
CTEST_WRAP := $(if $(DISPLAY),,$(if $(shell command -v xvfb-run 2>/dev/null),xvfb-run -a -s "-screen 0 1920x1200x24",))

.PHONY: deps run build install uninstall test test-e2e test-asan test-tsan bench fuzz soak soak-tsan presets preset-levels logo render-demo clean

deps:
	@scripts/install-deps.sh

build: deps
	@cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DHALVO_BUILD_TESTS=OFF $(LAUNCHER) > /dev/null
	@cmake --build $(RELEASE_DIR) --target HalvoSynth_Standalone -j $(JOBS)

run: build
	"$(STANDALONE)"

# One user's install, no root: the standalone with its presets, a desktop entry and an icon
# under PREFIX, the plug-ins where hosts look for them.
PREFIX   ?= $(HOME)/.local
VST3_DIR ?= $(HOME)/.vst3
LV2_DIR  ?= $(HOME)/.lv2
INSTALL_ENV := PREFIX="$(PREFIX)" VST3_DIR="$(VST3_DIR)" LV2_DIR="$(LV2_DIR)" DESTDIR="$(DESTDIR)"

install: deps
	@cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DHALVO_BUILD_TESTS=OFF $(LAUNCHER) > /dev/null
	@cmake --build $(RELEASE_DIR) --target HalvoSynth_Standalone HalvoSynth_VST3 HalvoSynth_LV2 -j $(JOBS)
	$(INSTALL_ENV) scripts/install.sh install "$(RELEASE_DIR)/plugin/HalvoSynth_artefacts/Release"

uninstall:
	$(INSTALL_ENV) scripts/install.sh uninstall

# Tests build optimised but with JUCE's assertions and leak detectors switched on.
test: deps
	@cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVO_BUILD_TESTS=ON -DHALVO_JUCE_ASSERTIONS=ON $(LAUNCHER) > /dev/null
	@cmake --build $(TEST_DIR) -j $(JOBS)
	$(CTEST_WRAP) ctest --test-dir $(TEST_DIR) --output-on-failure -j $(JOBS)

# Only what the end-to-end tests start: jalv with the LV2, the installed standalone on JACK.
test-e2e: deps
	@cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVO_BUILD_TESTS=ON -DHALVO_JUCE_ASSERTIONS=ON $(LAUNCHER) > /dev/null
	@cmake --build $(TEST_DIR) --target HalvoSynth_Standalone HalvoSynth_VST3 HalvoSynth_LV2 halvo-jack-probe halvo-xwd-colours halvo-editor-points -j $(JOBS)
	ctest --test-dir $(TEST_DIR) --output-on-failure -L e2e

test-asan: deps
	@cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DHALVO_BUILD_TESTS=ON -DHALVO_SANITIZE=ON $(LAUNCHER) > /dev/null
	@cmake --build $(ASAN_DIR) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp \
	$(CTEST_WRAP) ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS)

# Timings only mean something from an optimised build without JUCE's assertions.
bench: deps
	@cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DHALVO_BUILD_TESTS=OFF -DHALVO_BUILD_BENCHMARKS=ON $(LAUNCHER) > /dev/null
	@cmake --build $(BENCH_DIR) --target HalvoBenchmarks -j $(JOBS)
	$(BENCH_DIR)/bench/HalvoBenchmarks

# The whole suite under ThreadSanitizer: the hand-offs between the editor's thread and the
# audio thread are exercised from two threads by the tests.
test-tsan: deps
	@cmake -S . -B $(TSAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVO_BUILD_TESTS=ON -DHALVO_BUILD_BENCHMARKS=OFF -DHALVO_THREAD_SANITIZE=ON $(LAUNCHER) > /dev/null
	@cmake --build $(TSAN_DIR) -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/sanitizers/tsan.supp \
	$(CTEST_WRAP) ctest --test-dir $(TSAN_DIR) --output-on-failure -j $(JOBS)

# The soak times blocks against their real-time budget, so it runs from an optimised build.
soak: deps
	@cmake -S . -B $(SOAK_DIR) -DCMAKE_BUILD_TYPE=Release -DHALVO_BUILD_TESTS=ON -DHALVO_BUILD_BENCHMARKS=OFF $(LAUNCHER) > /dev/null
	@cmake --build $(SOAK_DIR) --target HalvoSoak -j $(JOBS)
	$(SOAK_DIR)/tests/HalvoSoak --seconds $(SOAK_SECONDS) $(if $(SOAK_SEED),--seed $(SOAK_SEED))

soak-tsan: deps
	@cmake -S . -B $(TSAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVO_BUILD_TESTS=ON -DHALVO_BUILD_BENCHMARKS=OFF -DHALVO_THREAD_SANITIZE=ON $(LAUNCHER) > /dev/null
	@cmake --build $(TSAN_DIR) --target HalvoSoak -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/sanitizers/tsan.supp $(TSAN_DIR)/tests/HalvoSoak --seconds $(SOAK_TSAN_SECONDS) $(if $(SOAK_SEED),--seed $(SOAK_SEED))

# Each fuzzer starts from seeds it writes itself (saved states, the shipped presets, short
# files of each audio format) and runs for FUZZ_SECONDS; the audio-file reader runs once per
# format (FUZZ_AUDIO_FORMATS). A crash, a hang of more than a second on the audio files, a
# memory blow-up or a broken invariant stops it and leaves the input in $(FUZZ_DIR).
FUZZ_AUDIO_FORMATS ?= wav aif flac ogg mp3 m4a
fuzz:
	@scripts/install-deps.sh --fuzz
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVO_FUZZ=ON \
	    -DHALVO_BUILD_TESTS=OFF -DHALVO_BUILD_BENCHMARKS=OFF -DHALVO_BUILD_TOOLS=OFF $(LAUNCHER) > /dev/null
	@cmake --build $(FUZZ_DIR) --target HalvoStateFuzzer HalvoPresetFileFuzzer HalvoAudioFileFuzzer -j $(JOBS)
	@for fuzzer in HalvoStateFuzzer HalvoPresetFileFuzzer; do \
	    corpus=$(FUZZ_DIR)/corpus/$$fuzzer; mkdir -p $$corpus; \
	    echo "== $$fuzzer for $(FUZZ_SECONDS) s"; \
	    ( cd $(FUZZ_DIR) && HALVO_FUZZ_SEED_DIR=corpus/$$fuzzer ASAN_OPTIONS=detect_leaks=0 \
	      tests/fuzz/$$fuzzer corpus/$$fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=262144 \
	      -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 ) || exit 1; \
	done
	@for format in $(FUZZ_AUDIO_FORMATS); do \
	    corpus=$(FUZZ_DIR)/corpus/HalvoAudioFileFuzzer-$$format; mkdir -p $$corpus; \
	    echo "== HalvoAudioFileFuzzer on .$$format files for $(FUZZ_SECONDS) s"; \
	    ( cd $(FUZZ_DIR) && HALVO_FUZZ_SEED_DIR=corpus/HalvoAudioFileFuzzer-$$format HALVO_FUZZ_AUDIO_EXTENSION=.$$format \
	      ASAN_OPTIONS=detect_leaks=0 tests/fuzz/HalvoAudioFileFuzzer corpus/HalvoAudioFileFuzzer-$$format \
	      -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -timeout=1 -rss_limit_mb=2048 -print_final_stats=1 ) || exit 1; \
	done

presets: deps
	@cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DHALVO_BUILD_TESTS=OFF $(LAUNCHER) > /dev/null
	@cmake --build $(RELEASE_DIR) --target halvo-make-presets -j $(JOBS)
	$(RELEASE_DIR)/tools/halvo-make-presets presets

preset-levels: deps
	@cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DHALVO_BUILD_TESTS=OFF $(LAUNCHER) > /dev/null
	@cmake --build $(RELEASE_DIR) --target halvo-preset-levels -j $(JOBS)
	$(RELEASE_DIR)/tools/halvo-preset-levels presets

# Redraws the logo the editor embeds (resources/halvologo.png).
logo: deps
	@cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DHALVO_BUILD_TESTS=OFF $(LAUNCHER) > /dev/null
	@cmake --build $(RELEASE_DIR) --target halvo-make-logo -j $(JOBS)
	$(RELEASE_DIR)/tools/halvo-make-logo resources/halvologo.png
	$(RELEASE_DIR)/tools/halvo-make-logo --icon resources/halvo-synthesizer.png

# Every factory program over the same tune, one FLAC file per program (program-00.flac is
# program 0), rendered offline by tools/halvo-render.
render-demo:
	@scripts/install-deps.sh --demo
	@cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DHALVO_BUILD_TESTS=OFF $(LAUNCHER) > /dev/null
	@cmake --build $(RELEASE_DIR) --target halvo-render -j $(JOBS)
	@mkdir -p $(DEMO_DIR)
	@for program in 0 1 2 3 4 5 6 7 8 9 10 11; do \
	    out=$(DEMO_DIR)/program-$$(printf %02d $$program).flac; \
	    echo "== program $$program: $$out"; \
	    $(RELEASE_DIR)/tools/halvo-render "$(DEMO_MIDI)" -o $$out --program $$program || exit 1; \
	done

clean:
	rm -rf build
