#include "capture/CaptureAnalysis.h"
#include "capture/CaptureEngine.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace halvo
{
namespace
{
    constexpr double twoPi = 6.283185307179586;

    /** A mono buffer of a waveform f(phase in cycles) at a frequency, starting at a phase. */
    template <typename Shape>
    juce::AudioBuffer<float> tone (double frequency, double sampleRate, int numSamples, Shape shape, double startPhase = 0.0)
    {
        juce::AudioBuffer<float> buffer (1, numSamples);
        for (int i = 0; i < numSamples; ++i)
        {
            const double cycles = startPhase + frequency * i / sampleRate;
            buffer.setSample (0, i, (float) shape (cycles - std::floor (cycles)));
        }
        return buffer;
    }

    const auto sine = [] (double phase) { return 0.8 * std::sin (twoPi * phase); };
    const auto saw = [] (double phase) { return 0.6 * (2.0 * phase - 1.0); };

    double centsOff (double frequency, double reference) { return std::abs (test::centsBetween (frequency, reference)); }

    /** How well a cycle matches one period of a sine that starts rising from zero. */
    double correlationWithRisingSine (const std::array<float, CaptureAnalysis::cycleLength>& cycle)
    {
        double dot = 0.0, energy = 0.0, reference = 0.0;
        for (int i = 0; i < CaptureAnalysis::cycleLength; ++i)
        {
            const double s = std::sin (twoPi * i / CaptureAnalysis::cycleLength);
            dot += cycle[(size_t) i] * s;
            energy += (double) cycle[(size_t) i] * cycle[(size_t) i];
            reference += s * s;
        }
        return dot / std::sqrt (energy * reference);
    }
} // namespace

TEST (CaptureAnalysis, CleanSineIsFoundInEveryWindowAndCutAtARisingZeroCrossing)
{
    // Starting a third of the way into a cycle makes a cut at index 0 look clearly different.
    const auto buffer = tone (220.0, 48000.0, 48000, sine, 1.0 / 3.0);

    CaptureEngine engine;
    engine.loadAudioBuffer (buffer, 48000.0);
    ASSERT_TRUE (engine.hasData());
    EXPECT_NEAR (engine.getRootFrequency(), 220.0f, 0.2f);
    EXPECT_FLOAT_EQ (engine.getConfidence(), 1.0f);

    const auto diagnostics = engine.getDiagnostics();
    EXPECT_EQ (diagnostics.method, "yin_multiwindow");
    EXPECT_FALSE (diagnostics.fallbackUsed);
    ASSERT_EQ (diagnostics.windowFrequencies.size(), 8u);
    for (size_t w = 0; w < 8; ++w)
    {
        EXPECT_NEAR (diagnostics.windowFrequencies[w], 220.0f, 0.5f) << "window " << w;
        EXPECT_EQ (diagnostics.windowConfidences[w], 1.0f);
        EXPECT_EQ (diagnostics.windowInliers[w], 1);
    }

    const auto result = CaptureAnalysis::analyse (buffer, 48000.0);
    EXPECT_GT (correlationWithRisingSine (result.cycle), 0.99);

    // The cut starts at the first rising zero crossing at or after index 219 (the period of
    // 218 samples plus one); the grain source is the whole normalised sound.
    const auto& sound = result.sound;
    int expectedStart = 219;
    while (! (sound[(size_t) expectedStart - 1] <= 0.0f && sound[(size_t) expectedStart] > 0.0f))
        ++expectedStart;
    // Mid-cycle, sample 1024 of the 2048 falls exactly on sample 109 of the 218-sample cut.
    EXPECT_NEAR (result.cycle[1024], sound[(size_t) expectedStart + 109], 2.0e-3f);
    EXPECT_NEAR (result.cycle[512], sound[(size_t) expectedStart + 54] + 0.5f * (sound[(size_t) expectedStart + 55] - sound[(size_t) expectedStart + 54]), 2.0e-3f);
    ASSERT_NE (engine.getCurrentGrainSource(), nullptr);
    EXPECT_EQ (engine.getCurrentGrainSource()->samples.size(), 48000u);
    EXPECT_EQ (engine.getCurrentGrainSource()->sampleRate, 48000.0);
}

TEST (CaptureAnalysis, PitchesAcrossTheRangeAndWaveformsComeOutWithinCents)
{
    struct Case { double frequency; double sampleRate; bool useSaw; };
    const Case cases[] = { { 82.41, 44100.0, true }, { 110.0, 48000.0, false }, { 196.0, 44100.0, true },
                           { 329.63, 48000.0, true }, { 440.0, 44100.0, false }, { 587.33, 96000.0, true } };

    for (const auto& c : cases)
    {
        const auto buffer = c.useSaw ? tone (c.frequency, c.sampleRate, (int) c.sampleRate, saw)
                                     : tone (c.frequency, c.sampleRate, (int) c.sampleRate, sine);
        const auto result = CaptureAnalysis::analyse (buffer, c.sampleRate);
        EXPECT_EQ (result.method, "yin_multiwindow") << c.frequency;
        EXPECT_LT (centsOff (result.frequency, c.frequency), 5.0) << c.frequency << " Hz gave " << result.frequency;
        EXPECT_GT (result.confidence, 0.0f);
    }
}

TEST (CaptureAnalysis, WindowsFarFromTheMedianStayOutOfTheAverage)
{
    // 220 Hz for most of the sound, then a jump to 500 Hz that only the last windows see.
    constexpr double rate = 48000.0;
    auto buffer = tone (220.0, rate, 48000, sine);
    const auto high = tone (500.0, rate, 48000, sine);
    for (int i = 40000; i < 48000; ++i)
        buffer.setSample (0, i, high.getSample (0, i));

    CaptureEngine engine;
    engine.loadAudioBuffer (buffer, rate);
    const auto diagnostics = engine.getDiagnostics();
    ASSERT_EQ (diagnostics.windowFrequencies.size(), 8u);
    EXPECT_NEAR (diagnostics.windowFrequencies.back(), 500.0f, 1.0f);
    EXPECT_EQ (diagnostics.windowInliers.back(), 0);
    EXPECT_EQ (diagnostics.windowInliers.front(), 1);
    EXPECT_NEAR (diagnostics.medianFrequency, 220.0f, 0.5f);
    EXPECT_NEAR (engine.getRootFrequency(), 220.0f, 0.5f);
}

TEST (CaptureAnalysis, SoundsWithoutAPitchFallBack)
{
    juce::AudioBuffer<float> silence (2, 48000);
    silence.clear();

    auto opposite = tone (220.0, 48000.0, 48000, sine);
    opposite.setSize (2, 48000, true);
    for (int i = 0; i < 48000; ++i)
        opposite.setSample (1, i, -opposite.getSample (0, i));

    const auto shortTone = tone (220.0, 48000.0, 3000, sine, 0.25);

    struct Case { const char* name; const juce::AudioBuffer<float>* buffer; const char* method; bool silentCycle; };
    const Case cases[] = { { "silence", &silence, "whole_buffer_fallback", true },
                           { "left = -right", &opposite, "whole_buffer_fallback", true },
                           { "under 4096 samples", &shortTone, "zero_crossing_fallback", false } };

    for (const auto& c : cases)
    {
        CaptureEngine engine;
        engine.loadAudioBuffer (*c.buffer, 48000.0);
        const auto diagnostics = engine.getDiagnostics();
        EXPECT_TRUE (engine.hasData()) << c.name;
        EXPECT_EQ (diagnostics.method, c.method) << c.name;
        EXPECT_TRUE (diagnostics.fallbackUsed) << c.name;
        EXPECT_FLOAT_EQ (engine.getRootFrequency(), 261.62576f) << c.name;
        EXPECT_EQ (engine.getConfidence(), 0.0f) << c.name;
        for (auto frequency : diagnostics.windowFrequencies)
            EXPECT_EQ (frequency, 0.0f) << c.name;

        const auto result = CaptureAnalysis::analyse (*c.buffer, 48000.0);
        const auto peak = *std::max_element (result.cycle.begin(), result.cycle.end(),
                                             [] (float a, float b) { return std::abs (a) < std::abs (b); });
        EXPECT_EQ (std::abs (peak) == 0.0f, c.silentCycle) << c.name;
    }

    // One period between two rising crossings of the short tone: a clean sine cycle.
    EXPECT_GT (correlationWithRisingSine (CaptureAnalysis::analyse (shortTone, 48000.0).cycle), 0.99);
}

TEST (CaptureAnalysis, NothingUsableClearsTheEngine)
{
    CaptureEngine engine;
    engine.loadAudioBuffer (tone (220.0, 48000.0, 48000, sine), 48000.0);
    ASSERT_TRUE (engine.hasData());

    const juce::AudioBuffer<float> empty (1, 0);
    const juce::AudioBuffer<float> noChannels;
    juce::AudioBuffer<float> tiny (1, 20);
    tiny.clear();

    struct Case { const char* name; const juce::AudioBuffer<float>* buffer; double rate; };
    const Case cases[] = { { "no samples", &empty, 48000.0 }, { "no channels", &noChannels, 48000.0 },
                           { "twenty samples", &tiny, 48000.0 }, { "zero rate", &tiny, 0.0 } };
    for (const auto& c : cases)
    {
        engine.loadAudioBuffer (tone (220.0, 48000.0, 48000, sine), 48000.0);
        engine.loadAudioBuffer (*c.buffer, c.rate);
        EXPECT_FALSE (engine.hasData()) << c.name;
        EXPECT_EQ (engine.getCurrentGrainSource(), nullptr) << c.name;
        EXPECT_FLOAT_EQ (engine.getRootFrequency(), 261.62576f) << c.name;
        EXPECT_TRUE (engine.getDiagnostics().method.isEmpty()) << c.name;
        EXPECT_TRUE (engine.getDiagnostics().windowFrequencies.empty()) << c.name;
    }
}

TEST (CaptureAnalysis, NonFiniteSamplesCountAsSilenceAndSuccessiveAnalysesRotateSlots)
{
    auto buffer = tone (330.0, 44100.0, 44100, sine);
    for (int i = 0; i < 44100; i += 997)
        buffer.setSample (0, i, i % 2 == 0 ? std::numeric_limits<float>::quiet_NaN()
                                           : std::numeric_limits<float>::infinity());

    CaptureEngine engine;
    int previousSlot = -1;
    for (int analysis = 0; analysis < 3; ++analysis)
    {
        engine.loadAudioBuffer (buffer, 44100.0);
        EXPECT_TRUE (engine.hasData());
        EXPECT_NE (engine.getCurrentSlot(), previousSlot) << "each analysis fills a slot of its own";
        previousSlot = engine.getCurrentSlot();
    }
    EXPECT_LT (centsOff (engine.getRootFrequency(), 330.0), 5.0);
    for (auto sample : engine.getCurrentGrainSource()->samples)
        ASSERT_TRUE (std::isfinite (sample));
}

} // namespace halvo
