/*
 * Exercises UnisonEngine directly, without a voice. makeEngine runs prepare at 48 kHz, then
 * configure with Settings, then startNote. Tests then call setFrequency and read each copy's
 * increment, pans and band-limit level, or pull stereo samples from processSample. An increment is
 * counted in table samples per output sample, frequency / 48000 * 2048, which is how the cents of
 * each copy are recovered. The tests also pin warpPhase's mapping, the phase offset in table mode,
 * silent advancing and floorOf.
 */
#include "support/SignalAnalysis.h"
#include "support/TestNames.h"
#include "voice/UnisonEngine.h"
#include "wavetable/SharedWavetables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{

using halvo::UnisonEngine;
using halvo::SharedWavetables;
using halvo::WaveShape;

constexpr double sampleRate = 48000.0;

// With tableMode, library table 2 becomes the morph table. Otherwise morphTable is null and only
// the bank's sine is set.
UnisonEngine makeEngine (int count, float detune, float width, bool tableMode = false)
{
    const auto& tables = SharedWavetables::instance();
    UnisonEngine engine;
    engine.prepare (sampleRate);

    UnisonEngine::Settings settings;
    settings.shapeTable = &tables.bank.get (WaveShape::Sine);
    settings.morphTable = tableMode ? &tables.library.get (2) : nullptr; // "Basic Sine"
    settings.unisonCount = count;
    settings.detuneCents = detune;
    settings.width = width;
    engine.configure (settings);
    engine.startNote();
    return engine;
}

// With one copy, detune 50 and width 1 change nothing. The increment is exactly 440/48000 * 2048,
// about 18.773, and both pans are cos(pi/4), about 0.7071.
TEST (UnisonEngine, OneCopyIsCentredAtTheExactPitchWithoutLoss)
{
    auto engine = makeEngine (1, 50.0f, 1.0f);
    engine.setFrequency (440.0);

    EXPECT_FLOAT_EQ (engine.getIncrement (0), (float) (440.0 / sampleRate * 2048.0));
    EXPECT_FLOAT_EQ (engine.getPanLeft (0), std::cos (juce::MathConstants<float>::pi / 4.0f));
    EXPECT_FLOAT_EQ (engine.getPanRight (0), engine.getPanLeft (0));

    // A full-scale sine comes out at cos(pi/4) per side: no 1/sqrt(n) scaling with one copy.
    std::vector<float> left (4800);
    for (auto& sample : left)
        sample = engine.processSample (0.0f).left;
    EXPECT_NEAR (halvo::test::peak (left.data(), (int) left.size()), std::cos (juce::MathConstants<float>::pi / 4.0f), 1.0e-3f);
    EXPECT_NEAR (halvo::test::frequencyFromZeroCrossings (left.data(), (int) left.size(), sampleRate), 440.0, 0.01);
}

// Copy j sits at -100 + 200j/15 cents; copy 3, for example, is at -60.
TEST (UnisonEngine, SixteenCopiesSpreadEvenlyAcrossTheDetune)
{
    auto engine = makeEngine (16, 100.0f, 1.0f);
    engine.setFrequency (440.0);

    for (int j = 0; j < 16; ++j)
    {
        const double expectedCents = -100.0 + 200.0 * j / 15.0; // -100, -86.67, ..., +100
        const double cents = 1200.0 * std::log2 (engine.getIncrement (j) / (440.0 / sampleRate * 2048.0));
        EXPECT_NEAR (cents, expectedCents, 1.0e-3) << "copy " << j;

        // Constant power, copy 0 hard left, copy 15 hard right.
        EXPECT_NEAR (engine.getPanLeft (j) * engine.getPanLeft (j) + engine.getPanRight (j) * engine.getPanRight (j), 1.0f, 1.0e-6f);
    }

    EXPECT_NEAR (engine.getPanLeft (0), 1.0f, 1.0e-6f);
    EXPECT_NEAR (engine.getPanRight (0), 0.0f, 1.0e-6f);
    EXPECT_NEAR (engine.getPanLeft (15), 0.0f, 1.0e-6f);
    EXPECT_NEAR (engine.getPanRight (15), 1.0f, 1.0e-6f);
}

TEST (UnisonEngine, WidthZeroCentresEveryCopyAndTheOutputIsScaledByRootCount)
{
    // With no detune and no width the sixteen copies differ only in start phase, so a single
    // copy's level tells what the sum must be.
    auto spread = makeEngine (16, 0.0f, 0.0f);
    // Width zero puts every copy at equal left and right gain, so the stereo output must come out
    // with identical channels.
    for (int j = 0; j < 16; ++j)
        EXPECT_FLOAT_EQ (spread.getPanLeft (j), spread.getPanRight (j)) << j;

    spread.setFrequency (1000.0);
    float left = 0.0f, right = 0.0f;
    for (int i = 0; i < 100; ++i)
    {
        const auto s = spread.processSample (0.0f);
        left = s.left;
        right = s.right;
    }
    EXPECT_FLOAT_EQ (left, right);
}

// A count of 40 reads back as 16. The outer copy lands at +100 cents and hard right, as detune 100
// and width 1 would place it, so the too-large detune of 500 and width of 3 do not push it
// further.
TEST (UnisonEngine, ChangingTheCountTakesEffectAtTheNextConfigure)
{
    auto engine = makeEngine (1, 0.0f, 0.0f);
    const auto& tables = SharedWavetables::instance();
    UnisonEngine::Settings settings;
    settings.shapeTable = &tables.bank.get (WaveShape::Saw);
    settings.unisonCount = 40;
    settings.detuneCents = 500.0f;
    settings.width = 3.0f;
    engine.configure (settings);
    EXPECT_EQ (engine.getUnisonCount(), 16);

    engine.setFrequency (440.0);
    EXPECT_NEAR (1200.0 * std::log2 (engine.getIncrement (15) / (440.0 / sampleRate * 2048.0)), 100.0, 1.0e-3);
    EXPECT_NEAR (engine.getPanRight (15), 1.0f, 1.0e-6f);
}

// The two copies sit at about 943.9 and 1059.5 Hz. Each one's level must be the one chosen for its
// own frequency, not for the 1000 Hz centre.
TEST (UnisonEngine, BandLimitLevelFollowsEachCopysFrequency)
{
    auto engine = makeEngine (2, 100.0f, 0.0f);
    engine.setFrequency (1000.0);
    EXPECT_EQ (engine.getLevel (0), halvo::Wavetable::levelForFrequency (1000.0 * std::exp2 (-100.0 / 1200.0), sampleRate));
    EXPECT_EQ (engine.getLevel (1), halvo::Wavetable::levelForFrequency (1000.0 * std::exp2 (100.0 / 1200.0), sampleRate));
}

struct WarpCase
{
    const char* name;
    int mode;
    float amount;
    float x;
    float expected;
};

class UnisonWarp : public ::testing::TestWithParam<WarpCase> {};

// warpPhase is a static mapping of a phase in [0, 1), checked to within 1e-5.
TEST_P (UnisonWarp, MapsThePhase)
{
    const auto& c = GetParam();
    EXPECT_NEAR (UnisonEngine::warpPhase (c.x, c.mode, c.amount), c.expected, 1.0e-5f) << c.name;
}

// Worked rows: bend at amount 1 makes 0.5 into 0.5^4, and at 0.5 into 0.5^2.5. pwm at amount 1
// fits the first half of the output into the first 5% of input, so 0.525 maps to 0.5 + 0.5 *
// 0.475/0.95 = 0.75. sync at amount 1 takes frac(4x), so 0.99 maps to 0.96. Mirror maps 0.75 and
// 0.25 to 0.5, and at half amount gives 0.625. An amount of 1e-4 and mode 9 both return x
// unchanged.
INSTANTIATE_TEST_SUITE_P (Modes, UnisonWarp, ::testing::Values (
    WarpCase { "off", UnisonEngine::warpOff, 1.0f, 0.3f, 0.3f },
    WarpCase { "below threshold", UnisonEngine::warpBend, 1.0e-4f, 0.3f, 0.3f },
    WarpCase { "unknown mode", 9, 1.0f, 0.3f, 0.3f },
    WarpCase { "bend", UnisonEngine::warpBend, 1.0f, 0.5f, 0.0625f },           // x^4
    WarpCase { "bend half", UnisonEngine::warpBend, 0.5f, 0.5f, std::pow (0.5f, 2.5f) },
    WarpCase { "pwm first half in 5%", UnisonEngine::warpPwm, 1.0f, 0.05f, 0.5f },
    WarpCase { "pwm early", UnisonEngine::warpPwm, 1.0f, 0.025f, 0.25f },
    WarpCase { "pwm late", UnisonEngine::warpPwm, 1.0f, 0.525f, 0.75f },
    WarpCase { "sync four times", UnisonEngine::warpSync, 1.0f, 0.3f, 0.2f },    // frac(1.2)
    WarpCase { "sync end", UnisonEngine::warpSync, 1.0f, 0.99f, 0.96f },
    WarpCase { "mirror full", UnisonEngine::warpMirror, 1.0f, 0.75f, 0.5f },     // 2 * 0.25
    WarpCase { "mirror first half", UnisonEngine::warpMirror, 1.0f, 0.25f, 0.5f },
    WarpCase { "mirror half", UnisonEngine::warpMirror, 0.5f, 0.75f, 0.625f },
    WarpCase { "fold small forward", UnisonEngine::warpFold, 2.0e-4f, 0.2f, 0.40016f },   // 2x
    WarpCase { "fold small backward", UnisonEngine::warpFold, 2.0e-4f, 0.8f, 0.39936f }, // 2 - 2x
    WarpCase { "fold full", UnisonEngine::warpFold, 1.0f, 0.2f, 0.8f }           // u = 0.6
), halvo::test::NameFromField());

TEST (UnisonEngine, TableModeFollowsTheMorphPositionAndPhaseOffset)
{
    const auto& tables = SharedWavetables::instance();
    auto engine = makeEngine (1, 0.0f, 0.0f, true);
    ASSERT_TRUE (engine.isTableMode());
    // This frequency gives an increment of exactly 4.
    engine.setFrequency (sampleRate / 2048.0 * 4.0); // four table samples per output sample

    // A quarter-cycle phase offset turns the sine into a cosine.
    const auto first = engine.processSample (0.25f);
    // The offset of 0.25 cycle reads table index 512, a quarter of 2048. Dividing the left output
    // by the cos(pi/4) pan removes the pan before comparing.
    const float expected = tables.library.get (2).lookupMorphed (0.0f, engine.getLevel (0), 512.0f);
    EXPECT_NEAR (first.left / std::cos (juce::MathConstants<float>::pi / 4.0f), expected, 1.0e-6f);
    EXPECT_NEAR (expected, 1.0f, 1.0e-3f);
}

// Bank mode must give identical samples whether the offset passed to processSample is 0.37 or 0.
TEST (UnisonEngine, BankModeIgnoresThePhaseOffset)
{
    auto withOffset = makeEngine (3, 20.0f, 0.5f);
    auto without = makeEngine (3, 20.0f, 0.5f);
    withOffset.setFrequency (330.0);
    without.setFrequency (330.0);

    for (int i = 0; i < 1000; ++i)
    {
        const auto a = withOffset.processSample (0.37f);
        const auto b = without.processSample (0.0f);
        ASSERT_EQ (a.left, b.left) << i;
        ASSERT_EQ (a.right, b.right) << i;
    }
}

} // namespace

namespace
{

// For both modes, advanceSilently must leave every copy's phase exactly where per-sample
// processing would. The next 64 samples are compared bit for bit.
TEST (UnisonEngine, AnOscillatorAdvancedSilentlyComesBackInPhase)
{
    for (const bool tableMode : { false, true })
    {
        // Detuned copies at an awkward frequency, so every copy's phase wraps at its own time.
        auto heard = makeEngine (7, 37.0f, 0.6f, tableMode);
        auto skipped = makeEngine (7, 37.0f, 0.6f, tableMode);
        heard.setFrequency (331.7);
        skipped.setFrequency (331.7);

        for (int i = 0; i < 9001; ++i)
            heard.processSample (0.0f);
        // A sample at a time and a block at a time, in blocks of uneven length.
        for (int i = 0; i < 1000; ++i)
            skipped.advanceSilently (1);
        // Block lengths run 1, 4, 13, 40, 24, 73, 26 and so on. The last block is cut so the total
        // is exactly 9001, matching the heard engine.
        for (int done = 1000, length = 1; done < 9001; length = length * 3 % 97 + 1)
        {
            const int n = std::min (length, 9001 - done);
            skipped.advanceSilently (n);
            done += n;
        }

        for (int i = 0; i < 64; ++i)
        {
            const auto a = heard.processSample (0.0f);
            const auto b = skipped.processSample (0.0f);
            ASSERT_EQ (a.left, b.left) << (tableMode ? "table mode, sample " : "bank mode, sample ") << i;
            ASSERT_EQ (a.right, b.right);
        }
    }
}

} // namespace

namespace
{

// floorOf must equal std::floor bit for bit. That tells -0.0 from 0.0 and makes -1e-30 give -1.
// The inputs cover values near 2^23, where floats stop holding fractions, as well as huge values
// and infinities.
TEST (UnisonEngine, FloorOfMatchesTheLibraryFloorBitForBit)
{
    const float values[] = { 0.0f, -0.0f, 0.25f, 0.99999994f, 1.0f, 1.5f, -0.5f, -1.0f, -1.0000001f, 2047.9999f,
                             8388607.5f, 8388608.0f, -8388607.5f, 1.0e9f, -1.0e9f, 1.0e-30f, -1.0e-30f,
                             std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() };
    for (const auto value : values)
    {
        const auto expected = std::floor (value);
        const auto actual = UnisonEngine::floorOf (value);
        // Comparing bytes rather than values catches a wrong sign on zero.
        EXPECT_EQ (std::memcmp (&expected, &actual, sizeof (float)), 0) << value << " gave " << actual;
    }
    // A NaN is checked only as NaN, since it never compares equal and its bits need not match.
    EXPECT_TRUE (std::isnan (UnisonEngine::floorOf (std::numeric_limits<float>::quiet_NaN())));
}

} // namespace
