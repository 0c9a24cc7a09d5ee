// What the whole processor costs, driven the way a host drives it: stereo blocks of 512 samples
// at 48 kHz through processBlock, prepared before any timing starts, with the notes pressed and
// settled before the first timed block and held throughout. The "realtime" counter is the
// seconds of audio rendered per second of one core. A benchmark with a goal shows it as the
// "goal" counter (the real-time factor it must reach) and says in its label whether the run
// reached it.
//
// Also here: what a launch pays before the first block (tables and one processor), and what the
// analysis of a two-second captured take costs.

#include "UnisonCost.h"
#include "capture/CaptureEngine.h"
#include "engine/HalvoSynthAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "wavetable/SharedWavetables.h"
#include "wavetable/WavetableBank.h"
#include "wavetable/WavetableLibrary.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace halvo;
using bench::threadCpuSeconds;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Long enough for the attack, the decay, the level and filter glides and the effects' tails to
// settle, so that the timed blocks are the sustained sound and not its onset.
constexpr int settleBlocks = (int) (sampleRate / blockSize) + 1;

using ParameterValues = std::initializer_list<std::pair<const char*, float>>;

/** A processor as a host holds it: a stereo output buffer, an input MIDI buffer that the host
    refills every block, and the rate and block size announced before prepareToPlay. */
class HostedProcessor
{
public:
    /** Sets parameters the way the host would, through their normalised values. Returns the
        first id the processor does not know, or nullptr when all were set. */
    const char* set (ParameterValues values)
    {
        for (const auto& [id, value] : values)
        {
            auto* parameter = processor.getParameters().getParameter (id);
            if (parameter == nullptr)
                return id;

            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        return nullptr;
    }

    void selectProgram (int index) { processor.setCurrentProgram (index); }

    /** A modulation route as the editor makes one: a source dropped on a knob, then its depth. */
    bool addRoute (const char* sourceKey, const char* parameterId, float depth)
    {
        return processor.createRouteFromDrop (sourceKey, parameterId)
            && processor.setRouteDepthForParameter (parameterId, depth);
    }

    void prepare()
    {
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    /** Presses the notes at the start of one block, then renders until the sound has settled. */
    void pressAndSettle (const std::vector<int>& notes)
    {
        midi.clear();
        for (const int note : notes)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);

        processor.processBlock (buffer, midi);

        for (int i = 0; i < settleBlocks; ++i)
            renderBlock();
    }

    /** One block with no new MIDI: the held notes go on sounding. */
    void renderBlock() noexcept
    {
        midi.clear();
        processor.processBlock (buffer, midi);
    }

    /** One block with the given MIDI (copied in without allocating once the buffer has grown). */
    void renderBlock (const juce::MidiBuffer& events) noexcept
    {
        midi.clear();
        midi.addEvents (events, 0, -1, 0);
        processor.processBlock (buffer, midi);
    }

    bool areAllSounding (const std::vector<int>& notes) const noexcept
    {
        for (const int note : notes)
            if (! processor.isNoteSounding (note))
                return false;

        return true;
    }

    const HalvoSynthAudioProcessor& get() const noexcept { return processor; }
    const float* output() const noexcept { return buffer.getReadPointer (0); }
    float outputPeak() const noexcept { return processor.getOutputPeak(); }

private:
    HalvoSynthAudioProcessor processor;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
};

/** The realtime counter, and, for a goal above 0, the goal counter, a "met" counter (1 or 0;
    its mean over repetitions is the share of runs that met the goal) and a label saying
    whether the factor measured over the timed loop reached the goal. */
void reportRealtime (benchmark::State& state, double loopCpuSeconds, double goal)
{
    const double audioSeconds = (double) state.iterations() * blockSize / sampleRate;
    state.counters["realtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);

    if (goal <= 0.0)
        return;

    // The label leaves the factor itself to the realtime counter, so that repetitions that
    // agree on the verdict share one label, which the aggregate rows then keep.
    const double factor = loopCpuSeconds > 0.0 ? audioSeconds / loopCpuSeconds : 0.0;
    const bool met = factor >= goal;
    state.counters["goal"] = goal;
    state.counters["met"] = met ? 1.0 : 0.0;

    char label[48];
    std::snprintf (label, sizeof (label), "goal %gx: %s", goal, met ? "met" : "NOT met");
    state.SetLabel (label);
}

/** Times blocks of the held notes once they have settled and returns the CPU seconds of the
    timed loop (0 when the benchmark was failed). The sound is checked before and after the
    timing: a note that stopped, or a silent output, would make the timing meaningless, so either
    fails the benchmark instead of reporting a flattering number. */
double timeHeldNotes (benchmark::State& state, HostedProcessor& host, const std::vector<int>& notes, double goal)
{
    host.prepare();
    host.pressAndSettle (notes);

    if (! host.areAllSounding (notes))
    {
        state.SkipWithError ("a pressed note is not sounding before the timing starts");
        return 0.0;
    }

    const double cpuAtStart = threadCpuSeconds();

    for (auto _ : state)
    {
        host.renderBlock();
        benchmark::DoNotOptimize (host.output());
        benchmark::ClobberMemory();
    }

    const double loopCpuSeconds = threadCpuSeconds() - cpuAtStart;

    if (! host.areAllSounding (notes) || ! (host.outputPeak() > 1.0e-4f))
    {
        state.SkipWithError ("a held note stopped sounding (or the output fell silent) while it was timed");
        return 0.0;
    }

    reportRealtime (state, loopCpuSeconds, goal);
    return loopCpuSeconds;
}

/** Unison copies sounding per sample: each held note's heard oscillators times the count. */
double soundingCopies (const HalvoSynthAudioProcessor& processor, int numNotes)
{
    const auto& shared = processor.getSharedState();
    int oscillators = 0;
    for (const auto* osc : { &shared.oscA, &shared.oscB, &shared.oscC })
        oscillators += osc->level > 0.0f ? 1 : 0;
    return (double) numNotes * oscillators * std::clamp (shared.unisonCount, 1, UnisonEngine::maxVoices);
}

//==============================================================================
/** Start-up: the process-wide tables built from nothing (a bank and a library of the kind the
    shared copy holds), then one processor constructed and prepared. The processor itself finds
    the shared tables already built, as every processor after the first does; the bank and
    library built here stand for the first one's. With tables = false only the processor is
    timed. Tearing down is not part of a start-up and is left out of the timing. The first
    touch of fresh pages that a real launch pays is not in these numbers: the allocator hands
    back the memory of the previous iteration. */
void startUp (benchmark::State& state, bool withTables)
{
    benchmark::DoNotOptimize (&SharedWavetables::instance());

    for (auto _ : state)
    {
        std::unique_ptr<WavetableBank> bank;
        std::unique_ptr<WavetableLibrary> library;
        if (withTables)
        {
            bank = std::make_unique<WavetableBank>();
            library = std::make_unique<WavetableLibrary>();
        }

        auto processor = std::make_unique<HalvoSynthAudioProcessor>();
        processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);

        benchmark::DoNotOptimize (processor->getNumVoices());
        if (withTables)
            benchmark::DoNotOptimize (library->get (WavetableLibrary::numTables - 1).getFrame (0).getLevel (0));

        state.PauseTiming();
        processor.reset();
        library.reset();
        bank.reset();
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE (startUp, tablesAndProcessor, true)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (startUp, processorOnly, false)->Unit (benchmark::kMillisecond);

//==============================================================================
/** "Super Saw Lead" (factory program 1) holding an eight-note chord over two octaves. */
void superSawLeadChord (benchmark::State& state)
{
    const bool vector = state.range (0) != 0;
    const bench::RenderPath path (vector);
    HostedProcessor host;
    host.selectProgram (1);

    const std::vector<int> chord { 48, 52, 55, 59, 60, 64, 67, 71 };
    const double seconds = timeHeldNotes (state, host, chord, vector ? 150.0 : 0.0);
    bench::reportCopyCost (state, seconds, soundingCopies (host.get(), (int) chord.size()) * blockSize);
    bench::reportSpeedUp (state, "superSawLeadChord", vector, seconds);
}

BENCHMARK (superSawLeadChord)->ArgName ("vector")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

//==============================================================================
/** Mono switched on and off by the host at every block while a four-note chord with unison 16
    is played again at each block's start (and let go at its end): mode 0 keeps mono on, 1 keeps
    poly, 2 switches every block. A switch cuts what sounds and nothing else (the voices are
    made once), so mode 2 should cost the mean of modes 0 and 1 and no more. */
void monoSwitchedEveryBlock (benchmark::State& state)
{
    const int mode = (int) state.range (0);

    HostedProcessor host;
    // A release of 1 ms: each block's notes are gone by the next, so every block plays exactly
    // its own chord (four voices in poly, one in mono) and tails do not pile up.
    if (const char* unknown = host.set ({ { ids::unisonCount, 16.0f }, { ids::osc[2].level, 0.6f },
                                          { ids::env[0].release, 0.001f }, { ids::voiceMono, mode == 1 ? 0.0f : 1.0f } }))
    {
        state.SkipWithError ((std::string ("no parameter ") + unknown).c_str());
        return;
    }
    host.prepare();

    juce::MidiBuffer chord;
    for (const int note : { 48, 55, 60, 64 })
    {
        chord.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
        chord.addEvent (juce::MidiMessage::noteOff (1, note), blockSize - 1);
    }

    bool mono = mode != 1;
    const double cpuAtStart = threadCpuSeconds();
    for (auto _ : state)
    {
        if (mode == 2)
        {
            mono = ! mono;
            host.set ({ { ids::voiceMono, mono ? 1.0f : 0.0f } });
        }
        host.renderBlock (chord);
        benchmark::DoNotOptimize (host.output());
        benchmark::ClobberMemory();
    }
    reportRealtime (state, threadCpuSeconds() - cpuAtStart, 0.0);

    if (! (host.outputPeak() > 1.0e-4f))
        state.SkipWithError ("the chord was not heard");
}

BENCHMARK (monoSwitchedEveryBlock)->ArgName ("mode")->DenseRange (0, 2)->Unit (benchmark::kMicrosecond);

//==============================================================================
/** The heaviest patch the controls allow, on every voice: sixteen held notes, sixteen unison
    copies on each of the three table oscillators, all three warped with the mode under test
    (1 Bend .. 5 Fold) and blending two morph frames, FM, sub and noise, both filters at 24 dB
    in series, and every rack slot on with every EQ band active. With sweep = 1 both filters
    also drive and an LFO sweeps their cutoff, so that every stage recomputes its coefficients
    every sample; sweep = 0 leaves the filters undriven at a fixed cutoff. */
void worstCase (benchmark::State& state)
{
    const auto warpMode = (float) state.range (0);
    const bool sweep = state.range (1) != 0;
    const bool vector = state.range (2) != 0;
    const bench::RenderPath path (vector);

    HostedProcessor host;
    const char* unknown = host.set ({
        { ids::unisonCount, 16.0f }, { ids::unisonDetune, 30.0f }, { ids::unisonWidth, 0.8f },
        { ids::osc[0].level, 0.6f }, { ids::osc[1].level, 0.6f }, { ids::osc[2].level, 0.6f },
        { ids::osc[0].wtPos, 0.37f }, { ids::osc[1].wtPos, 0.41f }, { ids::osc[2].wtPos, 0.53f },
        { ids::osc[0].warpMode, warpMode }, { ids::osc[1].warpMode, warpMode }, { ids::osc[2].warpMode, warpMode },
        { ids::osc[0].warpAmt, 0.5f }, { ids::osc[1].warpAmt, 0.5f }, { ids::osc[2].warpAmt, 0.5f },
        { ids::osc[0].fmAmt, 0.2f }, { ids::subOscLevel, 0.3f }, { ids::noiseLevel, 0.05f },
        { ids::filter[0].cutoff, 3000.0f }, { ids::filter[0].resonance, 0.4f }, { ids::filter[0].slope, 1.0f },
        { ids::filter[1].enabled, 1.0f }, { ids::filter[1].slope, 1.0f }, { ids::filter[1].cutoff, 80.0f }, { ids::filterRouting, 0.0f },
        { ids::filter[0].drive, sweep ? 0.3f : 0.0f }, { ids::filter[1].drive, sweep ? 0.2f : 0.0f },
        { ids::lfo[0].rate, 3.0f }, { ids::modDepthLfo1Cutoff, sweep ? 0.2f : 0.0f },
        { ids::rackEqOn, 1.0f }, { ids::rackCompOn, 1.0f }, { ids::rackDistOn, 1.0f }, { ids::rackSatOn, 1.0f },
        { ids::rackChorOn, 1.0f }, { ids::rackDelayOn, 1.0f }, { ids::rackRevOn, 1.0f },
        { ids::rackEqLow, 3.0f }, { ids::rackEqBell, -4.0f }, { ids::rackEqHigh, 2.0f },
    });

    if (unknown != nullptr)
    {
        state.SkipWithError ((std::string ("no parameter ") + unknown).c_str());
        return;
    }

    // Filter 1's cutoff has a fixed LFO 1 depth; filter 2's is swept through a route.
    if (sweep && ! host.addRoute ("LFO1", ids::filter[1].cutoff, 0.2f))
    {
        state.SkipWithError ("the route from LFO 1 to filter 2's cutoff was refused");
        return;
    }

    std::vector<int> notes;
    for (int i = 0; i < HalvoSynthAudioProcessor::maxVoices; ++i)
        notes.push_back (36 + 3 * i);

    const double seconds = timeHeldNotes (state, host, notes, vector ? 6.0 : 0.0);
    bench::reportCopyCost (state, seconds, soundingCopies (host.get(), (int) notes.size()) * blockSize);
    bench::reportSpeedUp (state, "worstCase/" + std::to_string ((int) warpMode) + "/" + std::to_string ((int) sweep), vector, seconds);

    // What the voices were given, read back after the timing: a setting that did not arrive
    // would have timed a lighter patch than the one named.
    const auto& shared = host.get().getSharedState();
    bool asNamed = shared.unisonCount == 16 && shared.filterRouting == 0
                && shared.filter1.slope == 1 && shared.filter2.enabled && shared.filter2.slope == 1;
    for (const auto* osc : { &shared.oscA, &shared.oscB, &shared.oscC })
        asNamed = asNamed && osc->level > 0.0f && osc->warpMode == (int) warpMode && osc->warpAmount > 0.0f;

    if (! asNamed)
        state.SkipWithError ("the voices did not receive the worst-case settings");
}

BENCHMARK (worstCase)
    ->ArgNames ({ "warp", "sweep", "vector" })
    ->ArgsProduct ({ benchmark::CreateDenseRange (1, 5, 1), { 0, 1 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);

//==============================================================================
/** What thick unison costs through processBlock: sixteen held notes on three table
    oscillators with "Bend" warp, at unison 1 and then 16. The unison-16 row's "x_unison1"
    counter is its time over the unison-1 row's for the same path, measured in the same run;
    with the copies in vector lanes it must stay at 3 or below. */
void unisonThroughProcessBlock (benchmark::State& state)
{
    const int unisonCount = (int) state.range (0);
    const bool vector = state.range (1) != 0;
    const bench::RenderPath path (vector);

    HostedProcessor host;
    if (const char* unknown = host.set ({
            { ids::unisonCount, (float) unisonCount }, { ids::unisonDetune, 25.0f }, { ids::unisonWidth, 0.8f },
            { ids::osc[0].level, 0.6f }, { ids::osc[1].level, 0.6f }, { ids::osc[2].level, 0.6f },
            { ids::osc[0].wtPos, 0.37f }, { ids::osc[1].wtPos, 0.41f }, { ids::osc[2].wtPos, 0.53f },
            { ids::osc[0].warpMode, 1.0f }, { ids::osc[1].warpMode, 1.0f }, { ids::osc[2].warpMode, 1.0f },
            { ids::osc[0].warpAmt, 0.5f }, { ids::osc[1].warpAmt, 0.5f }, { ids::osc[2].warpAmt, 0.5f } }))
    {
        state.SkipWithError ((std::string ("no parameter ") + unknown).c_str());
        return;
    }

    std::vector<int> notes;
    for (int i = 0; i < HalvoSynthAudioProcessor::maxVoices; ++i)
        notes.push_back (36 + 3 * i);

    const double seconds = timeHeldNotes (state, host, notes, 0.0);
    bench::reportCopyCost (state, seconds, soundingCopies (host.get(), (int) notes.size()) * blockSize);
    bench::reportSpeedUp (state, "unisonThroughProcessBlock/" + std::to_string (unisonCount), vector, seconds);

    const std::string unisonOne = std::string ("unisonThroughProcessBlock/1/") + (vector ? "vector" : "one copy");
    if (unisonCount == 1)
        bench::RunComparison::remember (unisonOne, state, seconds);
    else
        bench::RunComparison::report (state, unisonOne, seconds, "x_unison1", false);

    const auto& shared = host.get().getSharedState();
    if (shared.unisonCount != unisonCount || shared.oscA.warpMode != 1 || ! shared.oscA.useWavetable)
        state.SkipWithError ("the voices did not receive the settings named");
}

BENCHMARK (unisonThroughProcessBlock)
    ->ArgNames ({ "unison", "vector" })
    ->ArgsProduct ({ { 1, 16 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);

//==============================================================================
/** The processor with no note playing, with the rack off (the block's fixed cost: parameter
    refresh, global modulation, MIDI handling and sixteen idle voices) and with every rack slot
    on (that cost plus the rack running on silence). */
void withoutNotes (benchmark::State& state)
{
    const bool rackOn = state.range (0) != 0;
    const float on = rackOn ? 1.0f : 0.0f;

    HostedProcessor host;
    const char* unknown = host.set ({
        { ids::rackEqOn, on }, { ids::rackCompOn, on }, { ids::rackDistOn, on }, { ids::rackSatOn, on },
        { ids::rackChorOn, on }, { ids::rackDelayOn, on }, { ids::rackRevOn, on },
        { ids::rackEqLow, 3.0f }, { ids::rackEqBell, -4.0f }, { ids::rackEqHigh, 2.0f },
    });

    if (unknown != nullptr)
    {
        state.SkipWithError ((std::string ("no parameter ") + unknown).c_str());
        return;
    }

    host.prepare();
    for (int i = 0; i < settleBlocks; ++i)
        host.renderBlock();

    const double cpuAtStart = threadCpuSeconds();

    for (auto _ : state)
    {
        host.renderBlock();
        benchmark::DoNotOptimize (host.output());
        benchmark::ClobberMemory();
    }

    reportRealtime (state, threadCpuSeconds() - cpuAtStart, 0.0);
}

BENCHMARK (withoutNotes)->ArgName ("rack")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

//==============================================================================
/** The analysis of a two-second take, as collectFinishedCapture hands it to the capture engine:
    a stereo 196 Hz sawtooth at 48 kHz, band-limited to 12 kHz, analysed into a root, a cycle
    and a grain source and published. */
void analyseCapturedTake (benchmark::State& state)
{
    constexpr double rootHz = 196.0;
    constexpr int takeLength = (int) (2.0 * sampleRate);
    const int harmonics = (int) (12000.0 / rootHz);

    juce::AudioBuffer<float> take (2, takeLength);
    for (int i = 0; i < takeLength; ++i)
    {
        const double phase = juce::MathConstants<double>::twoPi * rootHz * (double) i / sampleRate;
        double sum = 0.0;
        for (int k = 1; k <= harmonics; ++k)
            sum += ((k % 2 == 1) ? 1.0 : -1.0) * std::sin ((double) k * phase) / (double) k;

        take.setSample (0, i, (float) (0.5 * 2.0 / juce::MathConstants<double>::pi * sum));
    }
    take.copyFrom (1, 0, take, 0, 0, takeLength);

    CaptureEngine engine;

    for (auto _ : state)
    {
        engine.loadAudioBuffer (take, sampleRate);
        benchmark::DoNotOptimize (engine.getRootFrequency());
    }

    // A take the analysis rejects is cheaper to analyse; that must not pass as a timing.
    if (! engine.hasData() || std::abs (engine.getRootFrequency() - (float) rootHz) > 2.0f)
        state.SkipWithError ("the analysis did not find the take's 196 Hz root");
}

BENCHMARK (analyseCapturedTake)->Unit (benchmark::kMillisecond);

} // namespace
