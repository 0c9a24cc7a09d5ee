/*
 * Tests the analysis that turns a recorded buffer into a pitch, a confidence and one 2048-sample
 * cycle, both directly through CaptureAnalysis::analyse and through
 * CaptureEngine::loadAudioBuffer, which publishes the result. Tones are made from a phase function
 * so that the frequency, waveform and start phase are known exactly. The tests cover multi-window
 * pitch detection with median-based outlier rejection, the zero-crossing fallback for sounds
 * without a usable pitch, octave choice when a harmonic dominates, confidence on noisy input, and
 * rejection reasons that leave the engine's published sound unchanged. A final test checks that
 * non-finite samples are handled and that each analysis fills its own slot.
 */
#include "capture/CaptureAnalysis.h"
#include "capture/CaptureEngine.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace halvo
{
namespace
{
    // Two pi written out as a constant, used for every sine below and in the correlation
    // reference.
    constexpr double twoPi = 6.283185307179586;

    /** A mono buffer of a waveform f(phase in cycles) at a frequency, starting at a phase. */
    template <typename Shape>
    juce::AudioBuffer<float> tone (double frequency, double sampleRate, int numSamples, Shape shape, double startPhase = 0.0)
    {
        juce::AudioBuffer<float> buffer (1, numSamples);
        for (int i = 0; i < numSamples; ++i)
        {
            // Phase in cycles at sample i; removing the integer part keeps the value passed to
            // shape within [0, 1).
            const double cycles = startPhase + frequency * i / sampleRate;
            buffer.setSample (0, i, (float) shape (cycles - std::floor (cycles)));
        }
        return buffer;
    }

    // Sine peaks at 0.8 and the saw ramps from -0.6 to 0.6 over each cycle, both below full scale.
    const auto sine = [] (double phase) { return 0.8 * std::sin (twoPi * phase); };
    const auto saw = [] (double phase) { return 0.6 * (2.0 * phase - 1.0); };

    // The size of the gap in cents, so callers can bound it with a single less-than.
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
        // Normalised correlation: 1 for a cycle of the same shape and phase at any amplitude,
        // lower for other shapes or shifts.
        return dot / std::sqrt (energy * reference);
    }
} // namespace

TEST (CaptureAnalysis, CleanSineIsFoundInEveryWindowAndCutAtARisingZeroCrossing)
{
    // Starting a third of the way into a cycle makes a cut at index 0 look clearly different.
    const auto buffer = tone (220.0, 48000.0, 48000, sine, 1.0 / 3.0);

    CaptureEngine engine;
    // Loading through the engine runs the same analysis and publishes the result, so the engine's
    // getters and diagnostics can be checked.
    engine.loadAudioBuffer (buffer, 48000.0);
    ASSERT_TRUE (engine.hasData());
    EXPECT_NEAR (engine.getRootFrequency(), 220.0f, 0.2f);
    EXPECT_FLOAT_EQ (engine.getConfidence(), 1.0f);

    const auto diagnostics = engine.getDiagnostics();
    EXPECT_EQ (diagnostics.method, "yin_multiwindow");
    EXPECT_FALSE (diagnostics.fallbackUsed);
    // One second at 48000 Hz is analysed in eight windows, each of which sees the clean 220 Hz
    // tone.
    ASSERT_EQ (diagnostics.windowFrequencies.size(), 8u);
    for (size_t w = 0; w < 8; ++w)
    {
        EXPECT_NEAR (diagnostics.windowFrequencies[w], 220.0f, 0.5f) << "window " << w;
        EXPECT_EQ (diagnostics.windowConfidences[w], 1.0f);
        EXPECT_EQ (diagnostics.windowInliers[w], 1);
    }

    // Analysed again directly to reach the cut cycle and the normalised sound that the engine does
    // not expose.
    const auto result = CaptureAnalysis::analyse (buffer, 48000.0);
    EXPECT_GT (correlationWithRisingSine (result.cycle), 0.99);

    // The cut starts at the first rising zero crossing at or after index 219 (the period of
    // 218 samples plus one); the grain source is the whole normalised sound.
    const auto& sound = result.sound;
    // Period 48000 / 220 ≈ 218 samples, so the search for the rising crossing starts at 219.
    int expectedStart = 219;
    while (! (sound[(size_t) expectedStart - 1] <= 0.0f && sound[(size_t) expectedStart] > 0.0f))
        ++expectedStart;
    // Mid-cycle, sample 1024 of the 2048 falls exactly on sample 109 of the 218-sample cut.
    EXPECT_NEAR (result.cycle[1024], sound[(size_t) expectedStart + 109], 2.0e-3f);
    // Sample 512 falls at 512 × 218 / 2048 = 54.5 into the cut, so it is checked against the
    // midpoint of cut samples 54 and 55.
    EXPECT_NEAR (result.cycle[512], sound[(size_t) expectedStart + 54] + 0.5f * (sound[(size_t) expectedStart + 55] - sound[(size_t) expectedStart + 54]), 2.0e-3f);
    ASSERT_NE (engine.getCurrentGrainSource(), nullptr);
    // The grain source is the whole 48000-sample sound at its own rate, not only the cut cycle.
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
        // One second of audio at each rate, alternating saw and sine so that both waveforms are
        // covered.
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
    // The last 8000 samples switch to 500 Hz, continuing that tone's own phase from sample 40000.
    for (int i = 40000; i < 48000; ++i)
        buffer.setSample (0, i, high.getSample (0, i));

    CaptureEngine engine;
    engine.loadAudioBuffer (buffer, rate);
    const auto diagnostics = engine.getDiagnostics();
    ASSERT_EQ (diagnostics.windowFrequencies.size(), 8u);
    EXPECT_NEAR (diagnostics.windowFrequencies.back(), 500.0f, 1.0f);
    // The last window reads 500 Hz but is no inlier, so the median and the root stay at 220 Hz.
    EXPECT_EQ (diagnostics.windowInliers.back(), 0);
    EXPECT_EQ (diagnostics.windowInliers.front(), 1);
    EXPECT_NEAR (diagnostics.medianFrequency, 220.0f, 0.5f);
    EXPECT_NEAR (engine.getRootFrequency(), 220.0f, 0.5f);
}

TEST (CaptureAnalysis, SoundsWithoutAPitchStillGiveAPlayableCycle)
{
    constexpr double rate = 48000.0;

    // Under one window's span no pitch is looked for: a clean short tone is cut between two
    // rising crossings.
    const auto shortTone = tone (220.0, rate, 3000, sine, 0.25);

    // The same with a click and hiss at the start, whose crossings come a few samples apart.
    auto clickedTone = shortTone;
    // A fixed seed makes the hiss the same on every run.
    juce::Random random (3);
    for (int i = 0; i < 400; ++i)
        clickedTone.setSample (0, i, clickedTone.getSample (0, i) + 0.3f * (random.nextFloat() - 0.5f));
    // A full-scale positive then negative sample makes crossings a few samples apart at the start.
    clickedTone.setSample (0, 10, 1.0f);
    clickedTone.setSample (0, 11, -1.0f);

    // A second of hiss: audible, but with no pitch in any window.
    juce::AudioBuffer<float> hiss (1, 48000);
    // The same generator goes on from where the click hiss stopped, giving a second of hiss at
    // ±0.25.
    for (int i = 0; i < hiss.getNumSamples(); ++i)
        hiss.setSample (0, i, 0.5f * (random.nextFloat() - 0.5f));

    struct Case { const char* name; const juce::AudioBuffer<float>* buffer; bool sineCycle; };
    const Case cases[] = { { "short tone", &shortTone, true },
                           { "short tone after a click and hiss", &clickedTone, true },
                           { "hiss", &hiss, false } };

    for (const auto& c : cases)
    {
        const auto result = CaptureAnalysis::analyse (*c.buffer, rate);
        ASSERT_TRUE (result.usable) << c.name;
        EXPECT_EQ (result.method, "zero_crossing_fallback") << c.name;
        EXPECT_FALSE (result.pitched) << c.name;
        EXPECT_GE (result.cutLength, CaptureAnalysis::minimumCycle) << c.name;
        // With no pitch found, the fallback reports the engine's default root and zero confidence.
        EXPECT_FLOAT_EQ (result.frequency, 261.62576f) << c.name;
        EXPECT_EQ (result.confidence, 0.0f) << c.name;
        for (const auto& window : result.windows)
            EXPECT_EQ (window.frequency, 0.0f) << c.name;

        if (c.sineCycle)
        {
            // One period of the tone (218 samples), a clean sine cycle.
            EXPECT_NEAR (result.cutLength, 218, 4) << c.name;
            // The cut spans about one period of the 220 Hz tone, and the cycle still matches a
            // rising sine closely.
            EXPECT_GT (correlationWithRisingSine (result.cycle), 0.98) << c.name;
        }

        CaptureEngine engine;
        // A fallback result is accepted: loading reports no rejection but marks the sound
        // unpitched.
        EXPECT_EQ (engine.loadAudioBuffer (*c.buffer, rate), CaptureAnalysis::Rejection::none) << c.name;
        EXPECT_TRUE (engine.hasData()) << c.name;
        EXPECT_FALSE (engine.isPitched()) << c.name;
        EXPECT_TRUE (engine.getDiagnostics().fallbackUsed) << c.name;
    }
}

TEST (CaptureAnalysis, SinesFromALowBassToTheTopOfAFluteAtEveryRate)
{
    for (const double frequency : { 41.0, 55.0, 880.0, 1046.0 })
        for (const double rate : { 44100.0, 48000.0, 96000.0 })
        {
            // From 41 Hz to 1046 Hz at 44.1, 48 and 96 kHz, each must be found pitched within 5
            // cents and with confidence above 0.85.
            const auto result = CaptureAnalysis::analyse (tone (frequency, rate, (int) rate, sine), rate);
            ASSERT_TRUE (result.pitched) << frequency << " Hz at " << rate;
            EXPECT_LT (centsOff (result.frequency, frequency), 5.0) << frequency << " Hz at " << rate << " gave " << result.frequency;
            EXPECT_GT (result.confidence, 0.85f) << frequency << " Hz at " << rate;
        }
}

TEST (CaptureAnalysis, TheOctaveIsRightWhenOneHarmonicOutweighsTheFundamental)
{
    // A weak fundamental under a strong second or third harmonic: the harmonic's period makes
    // a dip under the strict threshold of its own, before the far deeper one of the true period.
    struct Case { double frequency; int strongHarmonic; double rate; };
    // Harmonic 2 or 3 at four times the fundamental's amplitude, across three rates.
    const Case cases[] = { { 110.0, 2, 44100.0 }, { 65.4, 2, 48000.0 }, { 196.0, 3, 44100.0 }, { 440.0, 2, 96000.0 } };

    for (const auto& c : cases)
    {
        const auto harmonicHeavy = [&c] (double phase)
        {
            // 0.15 of the fundamental plus 0.6 of the chosen harmonic.
            return 0.15 * std::sin (twoPi * phase) + 0.6 * std::sin (twoPi * c.strongHarmonic * phase);
        };
        const auto result = CaptureAnalysis::analyse (tone (c.frequency, c.rate, (int) c.rate, harmonicHeavy), c.rate);
        EXPECT_LT (centsOff (result.frequency, c.frequency), 5.0)
            << c.frequency << " Hz with harmonic " << c.strongHarmonic << " gave " << result.frequency;
    }
}

TEST (CaptureAnalysis, AnUnclearPitchIsStillFoundButWithLessConfidence)
{
    // Enough hiss that no dip reaches the strict threshold: the best dip, often at two or more
    // periods, is brought back to the period itself, and the confidence says it was not clear.
    constexpr double rate = 44100.0;
    for (const double frequency : { 82.4, 330.0 })
    {
        auto buffer = tone (frequency, rate, 44100, sine);
        juce::Random random (11);
        // Noise up to ±2 on a sine of 0.8 leaves the pitch audible but far from clean.
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.addSample (0, i, 4.0f * (random.nextFloat() - 0.5f));

        // The clean analysis of the same tone gives the confidence that the noisy one must stay
        // below.
        const auto clean = CaptureAnalysis::analyse (tone (frequency, rate, 44100, sine), rate);
        const auto noisy = CaptureAnalysis::analyse (buffer, rate);
        ASSERT_TRUE (noisy.pitched) << frequency;
        EXPECT_LT (centsOff (noisy.frequency, frequency), 10.0) << frequency << " Hz gave " << noisy.frequency;
        EXPECT_GT (noisy.confidence, 0.0f) << frequency;
        EXPECT_LT (noisy.confidence, 0.85f) << frequency;
        EXPECT_LT (noisy.confidence, clean.confidence) << frequency;
    }
}

TEST (CaptureAnalysis, ASoundWithNothingInItIsRejectedWithItsReasonAndChangesNothing)
{
    CaptureEngine engine;
    engine.loadAudioBuffer (tone (220.0, 48000.0, 48000, sine), 48000.0);
    ASSERT_TRUE (engine.hasData());
    const float heldRoot = engine.getRootFrequency();
    const auto* heldGrains = engine.getCurrentGrainSource();
    const auto heldMethod = engine.getDiagnostics().method;

    // A channel with no samples, a buffer with no channels and a zero rate all map to the empty
    // rejection.
    const juce::AudioBuffer<float> empty (1, 0);
    const juce::AudioBuffer<float> noChannels;
    // Twenty samples at 2400 Hz are a few periods, still too short to analyse.
    const auto twentySamples = tone (2400.0, 48000.0, 20, sine);

    juce::AudioBuffer<float> silence (2, 48000);
    silence.clear();

    // The second channel is the exact negative of the first, so the channels cancel when combined
    // and the sound counts as silent.
    auto opposite = tone (220.0, 48000.0, 48000, sine);
    opposite.setSize (2, 48000, true);
    for (int i = 0; i < 48000; ++i)
        opposite.setSample (1, i, -opposite.getSample (0, i));

    // Below -80 dBFS throughout: what a gate leaves of a quiet room.
    const auto whisper = tone (220.0, 48000.0, 48000, [] (double phase) { return 5.0e-5 * std::sin (twoPi * phase); });

    using Rejection = CaptureAnalysis::Rejection;
    struct Case { const char* name; const juce::AudioBuffer<float>* buffer; double rate; Rejection rejection; };
    // Each case pairs an input with the rejection reason it must produce.
    const Case cases[] = { { "no samples", &empty, 48000.0, Rejection::empty },
                           { "no channels", &noChannels, 48000.0, Rejection::empty },
                           { "zero rate", &silence, 0.0, Rejection::empty },
                           { "twenty samples", &twentySamples, 48000.0, Rejection::tooShort },
                           { "silence", &silence, 48000.0, Rejection::silent },
                           { "left = -right", &opposite, 48000.0, Rejection::silent },
                           { "below -80 dBFS", &whisper, 48000.0, Rejection::silent } };
    for (const auto& c : cases)
    {
        const auto result = CaptureAnalysis::analyse (*c.buffer, c.rate);
        EXPECT_FALSE (result.usable) << c.name;
        EXPECT_EQ (result.rejection, c.rejection) << c.name;

        // A rejected load returns its reason and leaves the previous sound, root and method
        // published.
        EXPECT_EQ (engine.loadAudioBuffer (*c.buffer, c.rate), c.rejection) << c.name;
        EXPECT_TRUE (engine.hasData()) << c.name;
        EXPECT_EQ (engine.getCurrentGrainSource(), heldGrains) << c.name;
        EXPECT_EQ (engine.getRootFrequency(), heldRoot) << c.name;
        EXPECT_EQ (engine.getDiagnostics().method, heldMethod) << c.name;
    }
}

TEST (CaptureAnalysis, NonFiniteSamplesCountAsSilenceAndSuccessiveAnalysesRotateSlots)
{
    auto buffer = tone (330.0, 44100.0, 44100, sine);
    // Every 997th sample becomes NaN when its index is even and infinity when odd, so about 45
    // samples are non-finite.
    for (int i = 0; i < 44100; i += 997)
        buffer.setSample (0, i, i % 2 == 0 ? std::numeric_limits<float>::quiet_NaN()
                                           : std::numeric_limits<float>::infinity());

    CaptureEngine engine;
    int previousSlot = -1;
    for (int analysis = 0; analysis < 3; ++analysis)
    {
        engine.loadAudioBuffer (buffer, 44100.0);
        EXPECT_TRUE (engine.hasData());
        // Each load of the same buffer must move to a different slot from the one before.
        EXPECT_NE (engine.getCurrentSlot(), previousSlot) << "each analysis fills a slot of its own";
        previousSlot = engine.getCurrentSlot();
    }
    EXPECT_LT (centsOff (engine.getRootFrequency(), 330.0), 5.0);
    // The published grains hold no NaN or infinity.
    for (auto sample : engine.getCurrentGrainSource()->samples)
        ASSERT_TRUE (std::isfinite (sample));
}

} // namespace halvo
