// What the capture's pitch analysis costs on one core: a two-second take from the input and the
// ten seconds a dropped file can give at most, each turned into a root, a cycle and a grain
// sound by CaptureAnalysis::analyse (the part the session's worker runs). The goal for the ten
// seconds is 150 ms; its label says whether the run reached it.

#include "capture/CaptureAnalysis.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace
{

using halvo::CaptureAnalysis;

/** A plucked bass-like tone with a few decaying harmonics and a little hiss: rich enough that
    the detector has to choose among dips, and low enough that its longest lags are in use. */
juce::AudioBuffer<float> pluckedTone (double rootHz, double sampleRate, double seconds, int channels)
{
    const int length = (int) (seconds * sampleRate);
    juce::AudioBuffer<float> sound (channels, length);
    juce::Random random (7);
    for (int i = 0; i < length; ++i)
    {
        const double t = (double) i / sampleRate;
        double sum = 0.0;
        for (int k = 1; k <= 6; ++k)
            sum += std::exp (-0.4 * k * t) * std::sin (juce::MathConstants<double>::twoPi * k * rootHz * t) / k;
        const auto hiss = 0.01f * (random.nextFloat() - 0.5f);
        for (int channel = 0; channel < channels; ++channel)
            sound.setSample (channel, i, (float) (0.5 * sum) + hiss);
    }
    return sound;
}

struct Case
{
    const char* name;
    double rootHz, sampleRate, seconds;
    double goalMs;   // 0: no goal
};

const Case cases[] = {
    { "two-second take, G3 at 48 kHz", 196.0, 48000.0, 2.0, 0.0 },
    { "ten-second file, A1 at 44.1 kHz", 55.0, 44100.0, 10.0, 150.0 },
    { "ten-second file, D3 at 44.1 kHz", 146.8, 44100.0, 10.0, 150.0 },
};

void analyseCapturedSound (benchmark::State& state)
{
    const auto& c = cases[(size_t) state.range (0)];
    const auto sound = pluckedTone (c.rootHz, c.sampleRate, c.seconds, 2);

    CaptureAnalysis::Result result;
    double totalSeconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        result = CaptureAnalysis::analyse (sound, c.sampleRate);
        benchmark::DoNotOptimize (result.cycle.data());
        totalSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    // A sound thrown away, or a root missed, may be cheaper to find; that must not pass as a
    // timing.
    if (! result.usable || ! result.pitched || std::abs (1200.0 * std::log2 (result.frequency / c.rootHz)) > 10.0)
    {
        state.SkipWithError (("the analysis missed the tone's root: " + juce::String (result.frequency) + " Hz").toRawUTF8());
        return;
    }

    juce::String label (c.name);
    if (c.goalMs > 0.0 && state.iterations() > 0)
    {
        state.counters["goal_ms"] = c.goalMs;
        const double meanMs = 1000.0 * totalSeconds / (double) state.iterations();
        label << (meanMs < c.goalMs ? ": goal met" : ": goal missed");
    }
    state.SetLabel (label.toStdString());
}

} // namespace

BENCHMARK (analyseCapturedSound)->ArgName ("case")->DenseRange (0, (int) std::size (cases) - 1)->Unit (benchmark::kMillisecond);
