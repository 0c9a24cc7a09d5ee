// What routes cost: the whole processor holding a four-note chord of a heavy patch (three
// warped oscillators with four unison copies, sub, both filters), blocks of 512 samples at
// 48 kHz: with no user routes (routes:0); with the list full of 24 per-voice routes into knobs
// a voice takes once a block (routes:1); the same with six of them into cutoff, resonance,
// table position, pitch and levels, which the voice then follows sample by sample (routes:3);
// the 24 routes of routes:1 from a macro that stands still, which is what the routes themselves
// cost, with nothing for the sound to follow (routes:4); with the rack on, without routes and
// with eight routes into effect knobs (routes:2).
// "realtime" is the seconds of audio rendered per second of one core.

#include "engine/HalvoSynthAudioProcessor.h"
#include "modulation/ModulationNames.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

using namespace halvo;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void set (HalvoSynthAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.getParameters().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Twenty-four per-voice routes, each from an LFO, an envelope or the velocity. `reshaping` also
    moves what has to be worked out again sample by sample while it moves (cutoffs and key
    tracking, whose filters then glide their coefficients, table positions, whose frames are
    then blended, pitch); without it only knobs a voice takes once a block. */
std::vector<UserModRoute> voiceRoutes (bool reshaping, bool steady)
{
    std::vector<const char*> destinations {
        "oscAWarpAmt", "oscBWarpAmt", "oscCWarpAmt", "oscAFmAmt", "unisonDetune", "unisonWidth",
        "filter1Mix", "envRelease", "filter2Mix", "env2Release", "envAttack", "envDecay",
        "envSustain", "env2Attack", "env2Decay", "env3Release", "captureLevel", "voicePortamento",
        "env2Sustain", "env3Attack", "env3Decay", "env4Attack", "env4Decay", "env4Sustain",
    };
    if (reshaping)
        for (auto [k, destination] : { std::pair { 16, "filter1Keytrack" }, { 17, "filter2Keytrack" }, { 18, "OSCA_PITCH" },
                                       { 19, "OSCB_LEVEL" }, { 20, "OSCC_WTPOS" }, { 21, "F1_CUTOFF" }, { 22, "F2_RES" },
                                       { 23, "SUB_LEVEL" } })
            destinations[(size_t) k] = destination;

    const char* sources[] { "LFO1", "LFO2", "ENV2", "LFO3", "ENV3", "VEL" };
    std::vector<UserModRoute> routes;
    for (size_t i = 0; i < destinations.size(); ++i)
        routes.push_back ({ steady ? "MAC1" : sources[i % std::size (sources)], destinations[i], 0.2f, true });
    return routes;
}

/** Eight knobs that act after the voices (rack, fixed drive, master), moved by an LFO and a macro. */
std::vector<UserModRoute> effectRoutes()
{
    const char* destinations[] { "rackRevMix", "rackRevSize", "rackDelayMix", "rackChorDepth",
                                 "rackDistDrive", "rackEqBell", "fxDriveMix", "masterGain" };
    std::vector<UserModRoute> routes;
    for (size_t i = 0; i < std::size (destinations); ++i)
        routes.push_back ({ i % 2 == 0 ? "LFO1" : "MAC1", destinations[i], 0.2f, true });
    return routes;
}

enum Routes { none, voices24, effects8, voices24Reshaping, voices24Steady };

void processWithRoutes (benchmark::State& state)
{
    const auto routes = (Routes) state.range (0);
    const bool rackOn = state.range (1) != 0;

    HalvoSynthAudioProcessor processor;
    for (int i = 0; i < numOscillators; ++i)
    {
        set (processor, ids::osc[(size_t) i].level, 0.5f);
        set (processor, ids::osc[(size_t) i].warpMode, 1.0f);
        set (processor, ids::osc[(size_t) i].warpAmt, 0.3f);
    }
    set (processor, ids::unisonCount, 4.0f);
    set (processor, ids::subOscLevel, 0.3f);
    set (processor, ids::filter[1].enabled, 1.0f);
    set (processor, ids::macro[0], 0.5f);
    if (rackOn)
        for (const auto* on : { ids::rackEqOn, ids::rackCompOn, ids::rackDistOn, ids::rackSatOn, ids::rackChorOn,
                                ids::rackDelayOn, ids::rackRevOn })
            set (processor, on, 1.0f);

    if (routes == voices24 || routes == voices24Reshaping || routes == voices24Steady)
        processor.getGlobalModulation().replaceRoutes (voiceRoutes (routes == voices24Reshaping, routes == voices24Steady));
    else if (routes == effects8)
        processor.getGlobalModulation().replaceRoutes (effectRoutes());

    processor.setPlayConfigDetails (0, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (const int note : { 48, 55, 60, 64 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
    for (int b = 0; b < 100; ++b)
    {
        processor.processBlock (buffer, midi);
        midi.clear();
    }

    for (auto _ : state)
    {
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["realtime"] = benchmark::Counter ((double) blockSize / sampleRate * (double) state.iterations(),
                                                     benchmark::Counter::kIsRate);
}

BENCHMARK (processWithRoutes)
    ->ArgNames ({ "routes", "rack" })
    ->Args ({ none, 0 })
    ->Args ({ voices24, 0 })
    ->Args ({ voices24Reshaping, 0 })
    ->Args ({ voices24Steady, 0 })
    ->Args ({ none, 1 })
    ->Args ({ effects8, 1 })
    ->Unit (benchmark::kMicrosecond);

} // namespace
