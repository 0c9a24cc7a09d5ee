/*
 * Tests DualFilter, a filter built from one or two StateVariableFilter stages, and FilterSection,
 * which runs two such filters in series or in parallel. The helpers build settings, start a filter
 * at its targets as a note start does, and make noise or sine blocks, and run feeds a block
 * through processSample. The tests check the targets pushCutoff derives, exact bypass, the mix and
 * drive laws, and measured responses against magnitudeResponse. They also check that
 * FilterSection's runs, glides and note starts match sample-by-sample processing.
 */
#include "dsp/DualFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace
{

using namespace halvo;

// Drive 0, mix 1 and no key tracking leave only mode, cutoff, resonance and slope in effect. Slope
// 1 gives two stages.
SingleFilterParams filterSettings (FilterMode mode, float cutoff, float resonance, int slope = 0)
{
    SingleFilterParams params;
    params.enabled = true;
    params.mode = (int32_t) mode;
    params.slope = slope;
    params.cutoff = cutoff;
    params.resonance = resonance;
    params.drive = 0.0f;
    params.mix = 1.0f;
    params.keyTrack = 0.0f;
    return params;
}

/** A filter loaded with the settings and started exactly at its targets, as at a note start. */
DualFilter startedFilter (const SingleFilterParams& params, double sampleRate,
                          float keyFrequency = DualFilter::keyTrackReference)
{
    DualFilter filter;
    filter.prepare (sampleRate);
    filter.load (params);
    filter.pushCutoff (keyFrequency);
    filter.startFromTargets();
    return filter;
}

// Uniform noise in [−level, level). The seed makes runs repeat exactly, so outputs can be compared
// for equality.
std::vector<float> noiseBlock (int length, int seed, float level = 1.0f)
{
    juce::Random random (seed);
    std::vector<float> block ((size_t) length);
    for (auto& sample : block)
        sample = level * (random.nextFloat() * 2.0f - 1.0f);
    return block;
}

std::vector<float> sineBlock (int length, double frequency, double sampleRate, float level)
{
    std::vector<float> block ((size_t) length);
    const double omega = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    for (size_t n = 0; n < block.size(); ++n)
        block[n] = level * (float) std::sin (omega * (double) n);
    return block;
}

std::vector<float> run (DualFilter& filter, const std::vector<float>& input)
{
    std::vector<float> output (input.size());
    for (size_t n = 0; n < input.size(); ++n)
        output[n] = filter.processSample (input[n]);
    return output;
}

// The RMS from `from` to the end, which skips the settling samples. `from` must be below the block
// size.
double rms (const std::vector<float>& block, size_t from)
{
    double sum = 0.0;
    for (size_t n = from; n < block.size(); ++n)
        sum += (double) block[n] * (double) block[n];
    return std::sqrt (sum / (double) (block.size() - from));
}

//==============================================================================
TEST (DualFilter, PushCutoffTargets)
{
    constexpr float c3 = 130.81f;
    constexpr float c4 = 261.63f;

    struct Case
    {
        const char* name;
        double sampleRate;
        int slope;
        float cutoff, keyTrack, keyFrequency, resonance;
        float expectedCutoff, expectedFirstResonance, expectedSecondResonance;
    };

    // Cutoff is held between 20 Hz and 0.45 × rate (19845 at 44.1k, 21600 at 48k), and key
    // tracking scales it by 1 + k(f/ref − 1). At C4 with k = 0.5 that is 1000 × ~1.5. 15000 × 2
    // clamps to 19845, and 30 × 8.18/130.81 ≈ 1.9 rises to 20. Resonance is held in [0, 0.99]. In
    // 24 dB the first stage takes half, so 0.6 gives 0.3 and 0.6, and 3 gives 0.99 for both. −1
    // marks an unused second stage.
    const Case cases[] = {
        { "cutoff used as is", 44100.0, 0, 12000.0f, 0.0f, 440.0f, 0.2f, 12000.0f, 0.2f, -1.0f },
        { "cutoff held at 0.45 sr", 44100.0, 0, 22000.0f, 0.0f, 440.0f, 0.2f, 19845.0f, 0.2f, -1.0f },
        { "cutoff held at 0.45 sr, 48k", 48000.0, 0, 30000.0f, 0.0f, 440.0f, 0.2f, 21600.0f, 0.2f, -1.0f },
        { "cutoff raised to 20 Hz", 44100.0, 0, 5.0f, 0.0f, 440.0f, 0.2f, 20.0f, 0.2f, -1.0f },
        { "key tracking at C3 changes nothing", 44100.0, 0, 1000.0f, 1.0f, c3, 0.2f, 1000.0f, 0.2f, -1.0f },
        { "key tracking 1 at C4 doubles", 44100.0, 0, 1000.0f, 1.0f, c4, 0.2f, 1000.0f * c4 / c3, 0.2f, -1.0f },
        { "key tracking 0 at C4 ignores the note", 44100.0, 0, 1000.0f, 0.0f, c4, 0.2f, 1000.0f, 0.2f, -1.0f },
        { "key tracking 0.5 at C4", 44100.0, 0, 1000.0f, 0.5f, c4, 0.2f, 1000.0f * (1.0f + 0.5f * (c4 / c3 - 1.0f)), 0.2f, -1.0f },
        { "key tracking 1 at A4", 44100.0, 0, 1000.0f, 1.0f, 440.0f, 0.2f, 1000.0f * 440.0f / c3, 0.2f, -1.0f },
        { "key tracking past the top", 44100.0, 0, 15000.0f, 1.0f, c4, 0.2f, 19845.0f, 0.2f, -1.0f },
        { "key tracking below the bottom", 44100.0, 0, 30.0f, 1.0f, 8.18f, 0.2f, 20.0f, 0.2f, -1.0f },
        { "resonance 1 held at 0.99", 44100.0, 0, 1000.0f, 0.0f, 440.0f, 1.0f, 1000.0f, 0.99f, -1.0f },
        { "negative resonance", 44100.0, 0, 1000.0f, 0.0f, 440.0f, -0.5f, 1000.0f, 0.0f, -1.0f },
        { "24 dB halves the first stage", 44100.0, 1, 1000.0f, 0.0f, 440.0f, 0.6f, 1000.0f, 0.3f, 0.6f },
        { "24 dB at resonance 1", 44100.0, 1, 1000.0f, 0.0f, 440.0f, 1.0f, 1000.0f, 0.5f, 0.99f },
        { "24 dB beyond the range", 44100.0, 1, 1000.0f, 0.0f, 440.0f, 3.0f, 1000.0f, 0.99f, 0.99f },
        { "24 dB cutoff limits both stages", 44100.0, 1, 22000.0f, 0.0f, 440.0f, 0.2f, 19845.0f, 0.1f, 0.2f },
    };

    for (const auto& c : cases)
    {
        auto params = filterSettings (FilterMode::Low, c.cutoff, c.resonance, c.slope);
        params.keyTrack = c.keyTrack;

        DualFilter filter;
        filter.prepare (c.sampleRate);
        filter.load (params);
        // pushCutoff is static and is called here on the stage array and count directly.
        DualFilter::pushCutoff (filter.stages, filter.stageCount, params, c.keyFrequency);

        ASSERT_EQ (filter.stageCount, c.slope == 1 ? 2 : 1) << c.name;
        EXPECT_NEAR (filter.stages[0].getCutoffTarget(), c.expectedCutoff, 1.0e-5f * c.expectedCutoff) << c.name;
        EXPECT_FLOAT_EQ (filter.stages[0].getResonanceTarget(), c.expectedFirstResonance) << c.name;

        if (filter.stageCount == 2)
        {
            // Both stages share one cutoff target.
            EXPECT_EQ (filter.stages[1].getCutoffTarget(), filter.stages[0].getCutoffTarget()) << c.name;
            EXPECT_FLOAT_EQ (filter.stages[1].getResonanceTarget(), c.expectedSecondResonance) << c.name;
        }
    }

    // C4 is an octave above the reference, so full key tracking doubles the cutoff.
    EXPECT_NEAR (1000.0f * c4 / c3, 2000.0f, 0.1f);
}

TEST (DualFilter, PushCutoffWithoutStagesChangesNothing)
{
    DualFilter filter;
    filter.prepare (44100.0);
    // These are the targets set by prepare alone.
    const float cutoffBefore = filter.stages[0].getCutoffTarget();
    const float resonanceBefore = filter.stages[0].getResonanceTarget();

    const auto params = filterSettings (FilterMode::Low, 5000.0f, 0.7f, 1);
    // A stage count of zero or below must leave every stage untouched.
    for (const int stageCount : { 0, -1 })
    {
        DualFilter::pushCutoff (filter.stages, stageCount, params, 440.0f);

        for (const auto& stage : filter.stages)
        {
            EXPECT_EQ (stage.getCutoffTarget(), cutoffBefore);
            EXPECT_EQ (stage.getResonanceTarget(), resonanceBefore);
        }
    }
}

TEST (DualFilter, ResonanceOneSoundsLikePointNineNine)
{
    const auto input = noiseBlock (4096, 5);

    auto atOne = startedFilter (filterSettings (FilterMode::Band, 1500.0f, 1.0f), 44100.0);
    auto atLimit = startedFilter (filterSettings (FilterMode::Band, 1500.0f, 0.99f), 44100.0);
    auto below = startedFilter (filterSettings (FilterMode::Band, 1500.0f, 0.98f), 44100.0);

    // Resonance 1 must not reach k = 0 (an undamped oscillator that never decays).
    const auto outputAtOne = run (atOne, input);
    // Identical output shows 1 is clamped to exactly 0.99, and the difference at 0.98 shows the
    // clamp lies no lower.
    EXPECT_EQ (outputAtOne, run (atLimit, input));
    EXPECT_NE (outputAtOne, run (below, input));

    // In "24 dB" the first stage runs at half the resonance and only the second one is limited.
    auto chain = startedFilter (filterSettings (FilterMode::Band, 1500.0f, 1.0f, 1), 44100.0);
    // Two stages built by hand, at 0.5 and 0.99 and cascaded, must match the chain bit for bit.
    std::array<StateVariableFilter, 2> stages;
    const float stageResonances[] = { 0.5f, 0.99f };
    for (size_t i = 0; i < stages.size(); ++i)
    {
        stages[i].prepare (44100.0);
        stages[i].setMode (FilterMode::Band);
        stages[i].setCutoffTarget (1500.0f);
        stages[i].setResonanceTarget (stageResonances[i]);
        stages[i].startFromTargets();
    }

    for (const float x : input)
        ASSERT_EQ (chain.processSample (x), stages[1].processSample (stages[0].processSample (x)));
}

TEST (DualFilter, TwentyFourDecibelsIsTwoStagesWithHalfResonanceFirst)
{
    constexpr double sampleRate = 48000.0;
    constexpr float cutoff = 2000.0f;
    constexpr float resonance = 0.8f;

    for (const auto mode : { FilterMode::Low, FilterMode::High, FilterMode::Band })
    {
        for (const double frequency : { 200.0, 2000.0, 3000.0, 9000.0 })
        {
            auto filter = startedFilter (filterSettings (mode, cutoff, resonance, 1), sampleRate);
            // 96000 samples are two seconds at 48 kHz.
            const auto output = run (filter, sineBlock (96000, frequency, sampleRate, 0.5f));

            // Measure over the second half (whole periods of integer frequencies), after settling.
            std::complex<double> sum;
            const double omega = juce::MathConstants<double>::twoPi * frequency / sampleRate;
            for (size_t n = 48000; n < output.size(); ++n)
                sum += (double) output[n] * std::polar (1.0, -omega * (double) n);
            const double measured = 2.0 * std::abs (sum) / 48000.0 / 0.5;

            // The expected gain is the product of both stage responses, the first at half
            // resonance.
            const double expected = StateVariableFilter::magnitudeResponse (mode, cutoff, resonance * 0.5f, (float) frequency, sampleRate)
                                  * StateVariableFilter::magnitudeResponse (mode, cutoff, resonance, (float) frequency, sampleRate);
            EXPECT_NEAR (measured, expected, 1.0e-4 + 1.0e-4 * expected) << (int) mode << " at " << frequency;
        }
    }
}

TEST (DualFilter, BypassLeavesTheInputBitIdentical)
{
    struct Case
    {
        const char* name;
        bool enabled;
        float mix;
        bool bypassed;
    };

    // A mix at or below 1e-4 (negative included) or a disabled filter means bypass. 2e-4 is
    // processed.
    const Case cases[] = {
        { "mix 0", true, 0.0f, true },
        { "mix below 1e-4", true, 5.0e-5f, true },
        { "mix at 1e-4", true, 1.0e-4f, true },
        { "negative mix", true, -0.5f, true },
        { "disabled", false, 1.0f, true },
        { "disabled, mix 0", false, 0.0f, true },
        { "mix just above 1e-4", true, 2.0e-4f, false },
    };

    const auto input = noiseBlock (2048, 21, 0.8f);

    for (const auto& c : cases)
    {
        // Strong drive and resonance, so any processing at all would show.
        auto params = filterSettings (FilterMode::Low, 300.0f, 0.95f, 1);
        params.drive = 1.0f;
        params.enabled = c.enabled;
        params.mix = c.mix;

        auto filter = startedFilter (params, 44100.0);
        EXPECT_EQ (filter.isBypassed(), c.bypassed) << c.name;

        const auto output = run (filter, input);
        if (c.bypassed)
            EXPECT_EQ (output, input) << c.name;
        else
            EXPECT_NE (output, input) << c.name;
    }
}

TEST (DualFilter, MixBlendsTheWetSignalWithTheUndrivenInput)
{
    const auto input = noiseBlock (2048, 9, 0.7f);

    for (const float mix : { 0.25f, 0.5f, 0.9f })
    {
        auto params = filterSettings (FilterMode::High, 800.0f, 0.5f);
        params.drive = 0.8f;

        // wetOnly keeps mix 1 with the same drive, so its output is the wet signal alone.
        auto wetOnly = startedFilter (params, 44100.0);
        params.mix = mix;
        auto mixed = startedFilter (params, 44100.0);

        for (const float x : input)
        {
            const float wet = wetOnly.processSample (x);
            // The dry share uses x before drive: (1 − mix)·x + mix·wet.
            ASSERT_NEAR (mixed.processSample (x), (1.0f - mix) * x + mix * wet, 1.0e-6f) << "mix " << mix;
        }
    }
}

TEST (DualFilter, DriveRaisesQuietSignalsBySmallSignalGain)
{
    // For a small input, tanh (G m) is G m, so the drive multiplies the level by
    // d G + (1 - d) G / tanh (G) with G = 3 d + 1. The filter is linear and identical in both runs.
    constexpr double sampleRate = 44100.0;
    // A 0.001 amplitude keeps tanh in its linear range. 8820 samples are 0.2 s, and the RMS skips
    // the first 4410.
    const auto input = sineBlock (8820, 441.0, sampleRate, 0.001f);

    auto clean = startedFilter (filterSettings (FilterMode::Low, 5000.0f, 0.2f), sampleRate);
    const double cleanLevel = rms (run (clean, input), 4410);

    for (const float drive : { 0.1f, 0.25f, 0.5f, 1.0f })
    {
        auto params = filterSettings (FilterMode::Low, 5000.0f, 0.2f);
        params.drive = drive;
        auto driven = startedFilter (params, sampleRate);

        const double gain = 3.0 * drive + 1.0;
        // For example, drive 0.5 gives G = 2.5, tanh G ≈ 0.9866, and a ratio of 1.25 + 1.25 /
        // 0.9866 ≈ 2.52.
        const double expectedRatio = drive * gain + (1.0 - drive) * gain / std::tanh (gain);
        EXPECT_NEAR (rms (run (driven, input), 4410) / cleanLevel, expectedRatio, 1.0e-3 * expectedRatio) << "drive " << drive;
    }

    // A drive of 1e-4 or less is off: the output is that of the clean filter.
    auto params = filterSettings (FilterMode::Low, 5000.0f, 0.2f);
    params.drive = 1.0e-4f;
    auto barelyDriven = startedFilter (params, sampleRate);
    auto cleanAgain = startedFilter (filterSettings (FilterMode::Low, 5000.0f, 0.2f), sampleRate);
    // A drive of 1e-4 is off, so the output must equal the clean filter's exactly.
    EXPECT_EQ (run (barelyDriven, input), run (cleanAgain, input));
}

TEST (DualFilter, DriveSaturatesLoudInputsWithinTwo)
{
    // A huge constant input saturates tanh to 1, so the driven level settles at
    // d + (1 - d) / tanh (3 d + 1); the low-pass passes the constant unchanged.
    for (const float drive : { 0.001f, 0.3f, 0.7f, 1.0f })
    {
        for (const float level : { 1000.0f, -1000.0f })
        {
            // With resonance 0, the low-pass passes the constant at unity, so the last sample
            // shows the drive ceiling alone.
            auto params = filterSettings (FilterMode::Low, 1000.0f, 0.0f);
            params.drive = drive;
            auto filter = startedFilter (params, 44100.0);

            float last = 0.0f;
            for (int n = 0; n < 44100; ++n)
            {
                last = filter.processSample (level);
                ASSERT_LE (std::abs (last), 2.0f);
            }

            // Drive 1 settles at 1. Drive 0.3 settles at 0.3 + 0.7 / tanh 1.9 ≈ 1.03, and drive
            // 0.001 at about 1.31, all below the bound of 2.
            const float ceiling = drive + (1.0f - drive) / std::tanh (3.0f * drive + 1.0f);
            EXPECT_NEAR (last, std::copysign (ceiling, level), 1.0e-4f) << "drive " << drive;
        }
    }
}

TEST (DualFilter, StartFromTargetsClearsEveryStage)
{
    const auto params = filterSettings (FilterMode::Band, 700.0f, 0.9f, 1);
    const auto input = noiseBlock (2048, 17);

    auto used = startedFilter (params, 44100.0);
    run (used, input);
    // Restarting a filter after use must clear every stage's state, so it then sounds like a fresh
    // filter.
    used.startFromTargets();

    auto fresh = startedFilter (params, 44100.0);
    EXPECT_EQ (run (used, input), run (fresh, input));
}

//==============================================================================
TEST (FilterSection, RoutingWithAndWithoutFilterTwo)
{
    constexpr double sampleRate = 44100.0;
    const auto input = noiseBlock (4096, 33);

    auto first = filterSettings (FilterMode::Low, 900.0f, 0.6f);
    first.drive = 0.4f;
    auto second = filterSettings (FilterMode::High, 2500.0f, 0.3f, 1);
    second.mix = 0.8f;

    struct Case
    {
        const char* name;
        int routing;
        bool secondEnabled;
        float secondMix;
    };

    const Case cases[] = {
        { "series", 0, true, 0.8f },
        { "parallel", 1, true, 0.8f },
        { "series, filter 2 off", 0, false, 0.8f },
        { "parallel, filter 2 off", 1, false, 0.8f },
        { "series, filter 2 mix 0", 0, true, 0.0f },
        { "parallel, filter 2 mix 0", 1, true, 0.0f },
    };

    for (const auto& c : cases)
    {
        auto secondSettings = second;
        secondSettings.enabled = c.secondEnabled;
        secondSettings.mix = c.secondMix;
        // This mirrors the bypass rule: filter 2 acts only when enabled with a mix above 1e-4.
        const bool secondActive = c.secondEnabled && c.secondMix > 1.0e-4f;

        FilterSection section;
        section.prepare (sampleRate);
        // The arguments are filter 1, filter 2, routing (0 series, 1 parallel) and the note's key
        // frequency.
        section.update (first, secondSettings, c.routing, 440.0f);
        section.startNote();

        auto reference1 = startedFilter (first, sampleRate, 440.0f);
        auto reference2 = startedFilter (secondSettings, sampleRate, 440.0f);

        for (const float m : input)
        {
            const float y1 = reference1.processSample (m);
            float expected;

            if (c.routing == 0)
                expected = secondActive ? reference2.processSample (y1) : y1;
            else
                expected = (y1 + (secondActive ? reference2.processSample (m) : m)) / 2.0f;

            // Exact equality: the section must compute precisely the reference chain.
            ASSERT_EQ (section.processSample (m), expected) << c.name;
        }
    }
}

TEST (FilterSection, ARunSoundsExactlyAsItsSamplesOneAtATime)
{
    constexpr double sampleRate = 48000.0;
    const auto input = noiseBlock (700, 41);

    auto first = filterSettings (FilterMode::Low, 900.0f, 0.6f, 1);
    first.drive = 0.5f;
    first.mix = 0.7f;
    auto second = filterSettings (FilterMode::High, 2500.0f, 0.3f);
    second.mix = 0.8f;
    auto secondOff = second;
    secondOff.enabled = false;

    struct Case
    {
        const char* name;
        int routing;
        SingleFilterParams second;
    };

    const Case cases[] = {
        { "series", 0, second },
        { "parallel", 1, second },
        { "parallel, filter 2 off", 1, secondOff },
    };

    for (const auto& c : cases)
    {
        FilterSection byRun, bySample;
        for (auto* section : { &byRun, &bySample })
        {
            section->prepare (sampleRate);
            section->update (first, c.second, c.routing, 440.0f);
            section->startNote();

            // A new cutoff glides through the first runs.
            auto moved = first;
            moved.cutoff = 3000.0f;
            // Updating after startNote glides, so the first runs carry a cutoff that is still
            // moving.
            section->update (moved, c.second, c.routing, 440.0f);
        }

        // Runs longer than one pass of the filters go through in pieces.
        auto output = input;
        // 150-sample pieces split 700 samples into four full runs and one of 100.
        for (size_t start = 0; start < output.size(); start += 150)
            byRun.process (output.data() + start, (int) std::min<size_t> (150, output.size() - start));

        for (size_t n = 0; n < input.size(); ++n)
            ASSERT_EQ (output[n], bySample.processSample (input[n])) << c.name << ", sample " << n;
    }
}

TEST (FilterSection, UpdateGlidesAndStartNoteJumps)
{
    constexpr double sampleRate = 48000.0;
    // floor(0.02 × 48000) = 960 steps.
    const int rampSteps = (int) std::floor (0.02 * sampleRate);

    FilterSection section;
    section.prepare (sampleRate);
    section.update (filterSettings (FilterMode::Low, 500.0f, 0.2f), filterSettings (FilterMode::Low, 500.0f, 0.2f), 0, 440.0f);
    section.startNote();
    EXPECT_EQ (section.getFilter1().stages[0].getCurrentCutoff(), 500.0f);

    // A block-rate change glides over 20 ms rather than jumping.
    section.update (filterSettings (FilterMode::Low, 4500.0f, 0.2f), filterSettings (FilterMode::Low, 500.0f, 0.2f), 0, 440.0f);
    section.processSample (0.0f);
    // Each sample moves the cutoff by 4000 / 960 ≈ 4.17 Hz, so after one sample it is about
    // 504.17.
    EXPECT_NEAR (section.getFilter1().stages[0].getCurrentCutoff(), 500.0f + 4000.0f / (float) rampSteps, 1.0e-2f);

    // After this loop 959 samples have run and the cutoff is still short. The 960th sample lands
    // exactly on 4500.
    for (int n = 1; n < rampSteps - 1; ++n)
        section.processSample (0.0f);
    EXPECT_LT (section.getFilter1().stages[0].getCurrentCutoff(), 4500.0f);
    section.processSample (0.0f);
    EXPECT_EQ (section.getFilter1().stages[0].getCurrentCutoff(), 4500.0f);

    // A new note starts at the exact cutoff, key tracking included.
    auto tracked = filterSettings (FilterMode::Low, 1000.0f, 0.2f, 1);
    tracked.keyTrack = 1.0f;
    // keyFrequency(60, 0) ≈ 261.63 Hz, about twice the reference, so full tracking starts every
    // stage of both filters near 2000 Hz.
    section.update (tracked, tracked, 1, FilterSection::keyFrequency (60.0f, 0.0f));
    section.startNote();
    for (const auto* filter : { &section.getFilter1(), &section.getFilter2() })
        for (const auto& stage : filter->stages)
            EXPECT_NEAR (stage.getCurrentCutoff(), 2000.0f, 0.5f);
}

TEST (FilterSection, KeyFrequency)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        float note, bend, expected, tolerance;
    };

    // The frequency is 440 · 2^((note + bend − 69)/12), with bend in semitones, so 67 + 2 and 71 −
    // 2 both give 440. NaN, infinite or far out-of-range input returns exactly 130.81.
    const Case cases[] = {
        { 69.0f, 0.0f, 440.0f, 0.0f },
        { 57.0f, 0.0f, 220.0f, 1.0e-4f },
        { 60.0f, 0.0f, 261.6256f, 1.0e-3f },
        { 48.0f, 0.0f, 130.8128f, 1.0e-3f },
        { 67.0f, 2.0f, 440.0f, 1.0e-4f },
        { 71.0f, -2.0f, 440.0f, 1.0e-4f },
        { nan, 0.0f, 130.81f, 0.0f },
        { 60.0f, nan, 130.81f, 0.0f },
        { inf, 0.0f, 130.81f, 0.0f },
        { -inf, 0.0f, 130.81f, 0.0f },
        { 1.0e6f, 0.0f, 130.81f, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (FilterSection::keyFrequency (c.note, c.bend), c.expected, c.tolerance) << "note " << c.note << " bend " << c.bend;
}

} // namespace
