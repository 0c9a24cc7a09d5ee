// What the global effects cost, on stereo blocks of 512 samples at 48 kHz with the parameters
// read every block as in the audio callback: the fixed drive and delay with all seven rack
// slots on, and the rack alone on noise. The "realtime" counter is the seconds of audio
// processed per second of one core.

#include "engine/HalvoSynthAudioProcessor.h"
#include "fx/EffectsSection.h"
#include "parameters/ParameterIds.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace
{

using namespace halvo;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** Sets a parameter the way the host would, through its normalised value. */
void setParameter (juce::AudioProcessorValueTreeState& parameters, const char* id, float value)
{
    auto* parameter = parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Every rack slot on, with every band of the EQ active so that none of the slots takes its
    do-nothing path. */
void switchOnEveryRackSlot (juce::AudioProcessorValueTreeState& parameters)
{
    for (const auto* id : { ids::rackEqOn, ids::rackCompOn, ids::rackDistOn, ids::rackSatOn, ids::rackChorOn, ids::rackDelayOn, ids::rackRevOn })
        setParameter (parameters, id, 1.0f);

    setParameter (parameters, ids::rackEqLow, 3.0f);
    setParameter (parameters, ids::rackEqBell, -4.0f);
    setParameter (parameters, ids::rackEqHigh, 2.0f);
}

void setRealtimeCounter (benchmark::State& state)
{
    state.counters["realtime"] = benchmark::Counter ((double) state.iterations() * blockSize / sampleRate,
                                                     benchmark::Counter::kIsRate);
}

void processEveryEffect (benchmark::State& state)
{
    // The processor only lends its parameter tree; the section under test is a separate one.
    HalvoSynthAudioProcessor host;
    auto& parameters = host.getParameters();
    switchOnEveryRackSlot (parameters);
    setParameter (parameters, ids::fxDriveMix, 0.3f);
    setParameter (parameters, ids::fxDelayMix, 0.3f);

    EffectsSection effects (parameters);
    effects.prepare (sampleRate);

    // A steady two-tone signal, refreshed every block, as the voices would deliver it.
    juce::AudioBuffer<float> source (2, blockSize), buffer (2, blockSize);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            source.setSample (c, i, 0.3f * std::sin (0.05f * (float) i * (float) (c + 1)) + 0.1f * std::sin (0.31f * (float) i));

    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        effects.processFixedEffects (buffer, blockSize);
        effects.processRack (buffer, blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    setRealtimeCounter (state);
}

BENCHMARK (processEveryEffect)->Unit (benchmark::kMicrosecond);

/** The rack alone (the processor's last stage before the master gain), every slot on, on white
    noise at about -11 dBFS RMS. The noise runs on for many blocks before it repeats, so the
    compressor and the tails see a signal that does not restart with every block. */
void processRackOnNoise (benchmark::State& state)
{
    HalvoSynthAudioProcessor host;
    auto& parameters = host.getParameters();
    switchOnEveryRackSlot (parameters);

    EffectsSection effects (parameters);
    effects.prepare (sampleRate);

    constexpr int sourceBlocks = 64;
    juce::AudioBuffer<float> source (2, sourceBlocks * blockSize), buffer (2, blockSize);
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < source.getNumSamples(); ++i)
            source.setSample (c, i, noise (random));

    int sourceBlock = 0;

    for (auto _ : state)
    {
        // The copy stands for the voices writing the block the rack then processes in place.
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, source, c, sourceBlock * blockSize, blockSize);
        sourceBlock = (sourceBlock + 1) % sourceBlocks;

        effects.processRack (buffer, blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    setRealtimeCounter (state);
}

BENCHMARK (processRackOnNoise)->Unit (benchmark::kMicrosecond);

} // namespace
