// What the voices cost: blocks of 512 samples at 48 kHz rendered by one or sixteen voices,
// with one or sixteen unison copies on all three oscillators, first with the copies rendered
// one at a time (vector:0), then side by side in vector lanes (vector:1). The "realtime"
// counter is the seconds of audio rendered per second of one core; "ns/copy" and
// "cycles/copy" share the time out over every copy's every sample; "speedup" is the vector
// path's against the one-copy path's, measured in the same run.

#include "UnisonCost.h"
#include "blockstate/VoiceSharedState.h"
#include "capture/CaptureEngine.h"
#include "voice/SynthSound.h"
#include "voice/SynthVoice.h"
#include "wavetable/SharedWavetables.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>

namespace
{

using namespace halvo;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** A demanding patch: three morphing table oscillators with warp and FM, sub and noise, both
    filters at 24 dB in series with drive. */
void setUpHeavyPatch (VoiceSharedState& shared, int unisonCount)
{
    const auto& tables = SharedWavetables::instance();
    shared.wavetableBank = &tables.bank;
    shared.wavetableLibrary = &tables.library;

    int table = 4;
    for (auto* osc : { &shared.oscA, &shared.oscB, &shared.oscC })
    {
        osc->useWavetable = true;
        osc->wavetableIndex = table++;
        osc->wavetablePosition = 0.35f;
        osc->level = 0.6f;
        osc->warpMode = 1;
        osc->warpAmount = 0.3f;
    }

    shared.oscAFmAmount = 0.2f;
    shared.subLevel = 0.3f;
    shared.noiseLevel = 0.05f;
    shared.unisonCount = unisonCount;
    shared.unisonDetune = 25.0f;
    shared.unisonWidth = 0.8f;
    shared.ampSustain = 1.0f;

    shared.filter1.slope = 1;
    shared.filter1.cutoff = 3000.0f;
    shared.filter1.resonance = 0.4f;
    shared.filter1.drive = 0.3f;
    shared.filter2.enabled = true;
    shared.filter2.slope = 1;
    shared.filter2.mode = 1;
    shared.filter2.cutoff = 80.0f;
}

void renderVoices (benchmark::State& state)
{
    const int numVoices = (int) state.range (0);
    const int unisonCount = (int) state.range (1);
    const bool vector = state.range (2) != 0;
    const bench::RenderPath path (vector);

    VoiceSharedState shared;
    CaptureEngine capture;
    shared.captureEngine = &capture;
    setUpHeavyPatch (shared, unisonCount);

    juce::Synthesiser synth;
    synth.addSound (new SynthSound());
    for (int i = 0; i < numVoices; ++i)
        synth.addVoice (new SynthVoice (shared));
    synth.setCurrentPlaybackSampleRate (sampleRate);

    for (int i = 0; i < numVoices; ++i)
        synth.noteOn (1, 40 + 3 * i, 0.8f);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer noMidi;

    const double cpuAtStart = bench::threadCpuSeconds();
    for (auto _ : state)
    {
        buffer.clear();
        synth.renderNextBlock (buffer, noMidi, 0, blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    const double loopCpuSeconds = bench::threadCpuSeconds() - cpuAtStart;

    state.counters["realtime"] = benchmark::Counter ((double) state.iterations() * blockSize / sampleRate,
                                                     benchmark::Counter::kIsRate);
    bench::reportCopyCost (state, loopCpuSeconds, (double) numVoices * 3.0 * unisonCount * blockSize);
    bench::reportSpeedUp (state, "renderVoices/" + std::to_string (numVoices) + "/" + std::to_string (unisonCount), vector, loopCpuSeconds);

    if (! (buffer.getMagnitude (0, blockSize) > 1.0e-4f))
        state.SkipWithError ("the voices fell silent while they were timed");
}

BENCHMARK (renderVoices)
    ->ArgNames ({ "voices", "unison", "vector" })
    ->ArgsProduct ({ { 1, 16 }, { 1, 2, 4, 8, 16 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);

} // namespace

namespace
{

/** One oscillator alone: 1 or 16 copies of a morphing table (two frames blended) through each warp
    mode, on both paths, in blocks of 64 as the voice renders them. The copy cost here is the
    oscillator's own, without the voice's filters, envelopes and mixing. */
void unisonOscillator (benchmark::State& state)
{
    const int warpMode = (int) state.range (0);
    const int unisonCount = (int) state.range (1);
    const bool vector = state.range (2) != 0;
    const bench::RenderPath path (vector);

    const auto& tables = SharedWavetables::instance();
    UnisonEngine engine;
    engine.prepare (sampleRate);
    UnisonEngine::Settings settings;
    settings.shapeTable = &tables.bank.get (WaveShape::Saw);
    settings.morphTable = &tables.library.get (4);
    settings.position = 0.35f;
    settings.unisonCount = unisonCount;
    settings.detuneCents = 25.0f;
    settings.width = 0.8f;
    settings.warpMode = warpMode;
    settings.warpAmount = 0.3f;
    engine.configure (settings);
    engine.startNote();
    engine.setFrequency (110.0);

    constexpr int chunk = 64;
    std::array<float, chunk> left {}, right {};
    const double cpuAtStart = bench::threadCpuSeconds();
    for (auto _ : state)
    {
        engine.renderBlock (nullptr, left.data(), right.data(), chunk);
        benchmark::DoNotOptimize (left.data());
        benchmark::ClobberMemory();
    }
    const double loopCpuSeconds = bench::threadCpuSeconds() - cpuAtStart;
    bench::reportCopyCost (state, loopCpuSeconds, (double) unisonCount * chunk);
    bench::reportSpeedUp (state, "unisonOscillator/" + std::to_string (warpMode) + "/" + std::to_string (unisonCount), vector, loopCpuSeconds);
}

BENCHMARK (unisonOscillator)
    ->ArgNames ({ "warp", "unison", "vector" })
    ->ArgsProduct ({ benchmark::CreateDenseRange (0, 5, 1), { 1, 16 }, { 0, 1 } });

} // namespace
