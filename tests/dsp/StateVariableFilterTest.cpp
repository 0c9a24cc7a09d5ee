/*
 * Checks StateVariableFilter against its own arithmetic and against measurement. The static
 * magnitudeResponse and limitCutoff are compared with tabled values. A running stage, fed a steady
 * sine, must come out scaled by magnitudeResponse at that frequency. Separate tests cover the
 * cutoff and resonance glide, the jump and reset done by startFromTargets, the coefficients
 * rebuilt by prepare, and the requirement that process over runs equals processSample bit for bit.
 * The helpers build a stage with its targets already applied, measure one sine component, and make
 * repeatable noise.
 */
#include "dsp/StateVariableFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace
{

using namespace halvo;

// Labels failure messages; the return after the switch covers any value outside the four
// enumerators, so every path returns.
const char* modeName (FilterMode mode)
{
    switch (mode)
    {
        case FilterMode::Low:   return "Low";
        case FilterMode::High:  return "High";
        case FilterMode::Band:  return "Band";
        case FilterMode::Notch: return "Notch";
    }
    return "?";
}

// Prepare comes first so the rate is known when the targets are set; startFromTargets then puts
// the current cutoff and resonance on the targets, so the stage starts without a glide.
StateVariableFilter settledStage (FilterMode mode, double sampleRate, float cutoff, float resonance)
{
    StateVariableFilter stage;
    stage.prepare (sampleRate);
    stage.setMode (mode);
    stage.setCutoffTarget (cutoff);
    stage.setResonanceTarget (resonance);
    stage.startFromTargets();
    return stage;
}

/** Amplitude of the component at `frequency` in a block holding a whole number of its periods. */
double amplitudeAt (const std::vector<float>& block, double frequency, double sampleRate)
{
    // A single DFT bin at the test frequency; a sine of amplitude A over whole periods gives |sum|
    // = A·N/2, so 2·|sum|/N recovers A, e.g. A = 0.5 over N = 48000 gives |sum| = 12000 and 0.5
    // back.
    std::complex<double> sum;
    const double omega = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    for (size_t n = 0; n < block.size(); ++n)
        sum += (double) block[n] * std::polar (1.0, -omega * (double) n);
    return 2.0 * std::abs (sum) / (double) block.size();
}

std::vector<float> noiseBlock (int length, int seed)
{
    // A fixed seed gives the same block on every call, so two stages fed it can be compared sample
    // for sample; nextFloat in [0, 1) is mapped to [-1, 1).
    juce::Random random (seed);
    std::vector<float> block ((size_t) length);
    for (auto& sample : block)
        sample = random.nextFloat() * 2.0f - 1.0f;
    return block;
}

//==============================================================================
TEST (StateVariableFilter, MagnitudeResponseTable)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        FilterMode mode;
        float cutoff, resonance, frequency;
        double sampleRate;
        float expected, tolerance;
    };

    // The peaks follow k = 2 − 2·resonance (0.2 gives 1.6, 0.75 gives 0.5, 0 gives 2), and a
    // tolerance of 0 means the value must match exactly.
    const Case cases[] = {
        // far from the cutoff the pass bands are flat
        { FilterMode::Low, 1000.0f, 0.2f, 10.0f, 44100.0, 1.0f, 1.0e-3f },
        { FilterMode::High, 100.0f, 0.2f, 15000.0f, 44100.0, 1.0f, 1.0e-3f },
        { FilterMode::Notch, 1000.0f, 0.2f, 10.0f, 44100.0, 1.0f, 1.0e-3f },
        { FilterMode::Low, 1000.0f, 0.2f, 15000.0f, 44100.0, 0.0f, 1.0e-2f },
        { FilterMode::High, 1000.0f, 0.2f, 10.0f, 44100.0, 0.0f, 1.0e-3f },
        // at the cutoff the prewarped map gives s = j exactly: Low, High and Band peak at 1/k
        { FilterMode::Low, 1000.0f, 0.2f, 1000.0f, 44100.0, 1.0f / 1.6f, 1.0e-4f },
        { FilterMode::High, 1000.0f, 0.2f, 1000.0f, 44100.0, 1.0f / 1.6f, 1.0e-4f },
        { FilterMode::Band, 1000.0f, 0.2f, 1000.0f, 44100.0, 1.0f / 1.6f, 1.0e-4f },
        { FilterMode::Band, 3000.0f, 0.75f, 3000.0f, 48000.0, 1.0f / 0.5f, 1.0e-4f },
        { FilterMode::Notch, 1000.0f, 0.2f, 1000.0f, 44100.0, 0.0f, 1.0e-4f },
        { FilterMode::Low, 1000.0f, 0.0f, 1000.0f, 44100.0, 0.5f, 1.0e-4f },
        // resonance 1 is held at 0.99, so k = 0.02
        { FilterMode::Low, 1000.0f, 1.0f, 1000.0f, 44100.0, 50.0f, 1.0e-2f },
        { FilterMode::Low, 1000.0f, 0.99f, 1000.0f, 44100.0, 50.0f, 1.0e-2f },
        { FilterMode::Low, 1000.0f, 7.0f, 1000.0f, 44100.0, 50.0f, 1.0e-2f },
        { FilterMode::Low, 1000.0f, -1.0f, 1000.0f, 44100.0, 0.5f, 1.0e-4f },
        // cutoff limits: 12000 as is, 22000 held at 19845, 5 raised to 20
        { FilterMode::Band, 12000.0f, 0.2f, 12000.0f, 44100.0, 1.0f / 1.6f, 1.0e-4f },
        { FilterMode::Band, 22000.0f, 0.2f, 19845.0f, 44100.0, 1.0f / 1.6f, 1.0e-4f },
        { FilterMode::Band, 5.0f, 0.2f, 20.0f, 44100.0, 1.0f / 1.6f, 1.0e-4f },
        { FilterMode::Notch, 22000.0f, 0.2f, 19845.0f, 44100.0, 0.0f, 1.0e-4f },
        // Nyquist
        { FilterMode::High, 1000.0f, 0.2f, 22050.0f, 44100.0, 1.0f, 0.0f },
        { FilterMode::Notch, 1000.0f, 0.2f, 22050.0f, 44100.0, 1.0f, 0.0f },
        { FilterMode::Low, 1000.0f, 0.2f, 22050.0f, 44100.0, 0.0f, 0.0f },
        { FilterMode::Band, 1000.0f, 0.2f, 24000.0f, 48000.0, 0.0f, 0.0f },
        // invalid frequency or rate
        { FilterMode::Low, 1000.0f, 0.2f, 0.0f, 44100.0, 0.0f, 0.0f },
        { FilterMode::High, 1000.0f, 0.2f, -100.0f, 44100.0, 0.0f, 0.0f },
        { FilterMode::Notch, 1000.0f, 0.2f, nan, 44100.0, 0.0f, 0.0f },
        { FilterMode::Notch, 1000.0f, 0.2f, inf, 44100.0, 0.0f, 0.0f },
        { FilterMode::Low, 1000.0f, 0.2f, 100.0f, 0.0, 0.0f, 0.0f },
        { FilterMode::Low, 1000.0f, 0.2f, 100.0f, -44100.0, 0.0f, 0.0f },
        // a resonance that is not a number gives no finite magnitude
        { FilterMode::Low, 1000.0f, nan, 100.0f, 44100.0, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        // Static: the response is computed from the arguments alone, with no prepared stage.
        const float magnitude = StateVariableFilter::magnitudeResponse (c.mode, c.cutoff, c.resonance, c.frequency, c.sampleRate);
        EXPECT_NEAR (magnitude, c.expected, c.tolerance)
            << modeName (c.mode) << " cutoff " << c.cutoff << " resonance " << c.resonance
            << " at " << c.frequency << " Hz, rate " << c.sampleRate;
    }
}

TEST (StateVariableFilter, CutoffLimits)
{
    struct Case
    {
        float cutoff;
        double sampleRate;
        float expected;
    };

    // The upper limit is 0.45 times the rate (19845 at 44100, 21600 at 48000, 43200 at 96000,
    // which leaves 30000 alone) and the lower one is 20 Hz.
    const Case cases[] = {
        { 12000.0f, 44100.0, 12000.0f },
        { 22000.0f, 44100.0, 19845.0f },
        { 19845.0f, 44100.0, 19845.0f },
        { 5.0f, 44100.0, 20.0f },
        { -300.0f, 44100.0, 20.0f },
        { 20.0f, 44100.0, 20.0f },
        { 30000.0f, 48000.0, 21600.0f },
        { 30000.0f, 96000.0, 30000.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (StateVariableFilter::limitCutoff (c.cutoff, c.sampleRate), c.expected)
            << c.cutoff << " Hz at " << c.sampleRate;
}

// The running stage must filter exactly as the drawn response says: a steady sine comes out
// scaled by magnitudeResponse at its frequency.
TEST (StateVariableFilter, SteadySineFollowsTheMagnitudeResponse)
{
    constexpr double sampleRate = 48000.0;
    // A second of input lets the transient of the start die out before measuring, which matters
    // most at resonance 0.9.
    constexpr int settleSamples = 48000;
    constexpr int measureSamples = 48000; // one second: whole periods for integer frequencies

    struct Setting
    {
        float cutoff, resonance;
    };
    // 21600 is the highest cutoff allowed at 48000, tried with the lowest resonance.
    const Setting settings[] = { { 1000.0f, 0.5f }, { 6000.0f, 0.9f }, { 21600.0f, 0.0f } };
    const double frequencies[] = { 50.0, 300.0, 1000.0, 2500.0, 6000.0, 12000.0, 20000.0 };

    for (const auto mode : { FilterMode::Low, FilterMode::High, FilterMode::Band, FilterMode::Notch })
    {
        for (const auto& setting : settings)
        {
            for (const double frequency : frequencies)
            {
                // A fresh stage for each frequency, so no state carries over from the previous
                // sine.
                auto stage = settledStage (mode, sampleRate, setting.cutoff, setting.resonance);
                const double omega = juce::MathConstants<double>::twoPi * frequency / sampleRate;

                for (int n = 0; n < settleSamples; ++n)
                    stage.processSample ((float) std::sin (omega * n));

                std::vector<float> output ((size_t) measureSamples);
                // The phase index continues from settleSamples, so the sine has no jump between
                // settling and measuring.
                for (int n = 0; n < measureSamples; ++n)
                    output[(size_t) n] = stage.processSample ((float) std::sin (omega * (settleSamples + n)));

                const double measured = amplitudeAt (output, frequency, sampleRate);
                const double expected = StateVariableFilter::magnitudeResponse (mode, setting.cutoff, setting.resonance,
                                                                               (float) frequency, sampleRate);
                // The absolute term lets near-zero expectations, such as a notch at its cutoff,
                // pass; the relative term scales with the peaks.
                EXPECT_NEAR (measured, expected, 1.0e-4 + 1.0e-4 * expected)
                    << modeName (mode) << " cutoff " << setting.cutoff << " resonance " << setting.resonance
                    << " at " << frequency << " Hz";
            }
        }
    }
}

TEST (StateVariableFilter, CutoffAndResonanceGlideOverTwentyMilliseconds)
{
    for (const double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        // The glide length in whole samples: 882 at 44100, 960 at 48000, 1920 at 96000.
        const int steps = (int) std::floor (0.02 * sampleRate);
        auto stage = settledStage (FilterMode::Low, sampleRate, 1000.0f, 0.1f);

        stage.setCutoffTarget (5000.0f);
        stage.setResonanceTarget (0.9f);
        // Setting a target does not move the current value until samples are processed.
        EXPECT_EQ (stage.getCurrentCutoff(), 1000.0f) << sampleRate;

        // A linear glide moves 4000/steps Hz per sample (about 4.17 at 48000); the extra 0.1%
        // allows for float rounding.
        const float largestCutoffStep = 4000.0f / (float) steps * 1.001f;
        float previousCutoff = stage.getCurrentCutoff();

        for (int i = 1; i < steps; ++i)
        {
            stage.processSample (0.0f);
            const float cutoff = stage.getCurrentCutoff();
            ASSERT_GT (cutoff, previousCutoff) << "step " << i << " at " << sampleRate;
            ASSERT_LE (cutoff - previousCutoff, largestCutoffStep) << "step " << i << " at " << sampleRate;
            ASSERT_LT (cutoff, 5000.0f) << "step " << i << " at " << sampleRate;
            ASSERT_LT (stage.getCurrentResonance(), 0.9f) << "step " << i << " at " << sampleRate;
            previousCutoff = cutoff;

            // Setting the target it already heads for must not restart the glide.
            if (i == steps / 2)
            {
                // Halfway through the glide the cutoff is about 1000 + 4000·0.5 = 3000 Hz.
                EXPECT_NEAR (cutoff, 3000.0f, 10.0f) << sampleRate;
                stage.setCutoffTarget (5000.0f);
            }
        }

        // The steps-th sample must land exactly on both targets, not merely close to them.
        stage.processSample (0.0f);
        EXPECT_EQ (stage.getCurrentCutoff(), 5000.0f) << sampleRate;
        EXPECT_EQ (stage.getCurrentResonance(), 0.9f) << sampleRate;
    }
}

TEST (StateVariableFilter, StartFromTargetsJumpsAndClearsTheState)
{
    constexpr double sampleRate = 44100.0;
    const auto input = noiseBlock (2048, 7);

    for (const auto mode : { FilterMode::Low, FilterMode::High, FilterMode::Band, FilterMode::Notch })
    {
        // After the noise this stage has nonzero integrators and a different cutoff, which
        // startFromTargets must both discard.
        auto used = settledStage (mode, sampleRate, 300.0f, 0.3f);
        for (const float x : input)
            used.processSample (x);

        used.setCutoffTarget (4000.0f);
        used.setResonanceTarget (0.7f);
        used.startFromTargets();
        EXPECT_EQ (used.getCurrentCutoff(), 4000.0f);
        EXPECT_EQ (used.getCurrentResonance(), 0.7f);

        // Exact equality below shows the coefficients and the cleared state match a newly built
        // stage bit for bit.
        auto fresh = settledStage (mode, sampleRate, 4000.0f, 0.7f);

        // Same coefficients and empty integrators: the two stages agree sample for sample.
        for (const float x : input)
            ASSERT_EQ (used.processSample (x), fresh.processSample (x)) << modeName (mode);
    }
}

TEST (StateVariableFilter, PrepareAtANewRateRecomputesTheCoefficients)
{
    const auto input = noiseBlock (1024, 3);

    // The stage runs with noise so that its state is not empty when the rate changes.
    auto stage = settledStage (FilterMode::Band, 44100.0, 2000.0f, 0.6f);
    for (const float x : input)
        stage.processSample (x);

    // Cutoff and resonance stay the same numbers, but g depends on the rate.
    stage.prepare (96000.0);
    // Built at the new rate from the start, for comparison with the re-prepared stage.
    auto fresh = settledStage (FilterMode::Band, 96000.0, 2000.0f, 0.6f);

    // Prepare keeps the current cutoff; only the coefficients derived from it change.
    EXPECT_EQ (stage.getCurrentCutoff(), 2000.0f);
    for (const float x : input)
        ASSERT_EQ (stage.processSample (x), fresh.processSample (x));
}

TEST (StateVariableFilter, ARunFiltersExactlyAsSampleBySample)
{
    // A glide begins inside one run and ends inside another: a run uses the ramped coefficients
    // while a ramp moves and fixed ones once both stand still, and must not differ by a bit.
    constexpr double sampleRate = 48000.0;
    // 3000 = 81·37 + 3, so the last run is 3 samples long; the 960-sample glide at 48000 ends
    // inside the 26th run.
    constexpr size_t runLength = 37;
    const auto input = noiseBlock (3000, 7);

    for (const auto mode : { FilterMode::Low, FilterMode::High, FilterMode::Band, FilterMode::Notch })
    {
        auto byRun = settledStage (mode, sampleRate, 800.0f, 0.4f);
        auto bySample = settledStage (mode, sampleRate, 800.0f, 0.4f);
        for (auto* stage : { &byRun, &bySample })
        {
            stage->setCutoffTarget (5200.0f);
            stage->setResonanceTarget (0.8f);
        }

        // Process works in place, so it is given a copy of the input.
        auto output = input;
        for (size_t start = 0; start < output.size(); start += runLength)
            byRun.process (output.data() + start, (int) std::min (runLength, output.size() - start));

        for (size_t n = 0; n < input.size(); ++n)
            ASSERT_EQ (output[n], bySample.processSample (input[n])) << modeName (mode) << ", sample " << n;
    }
}

} // namespace
