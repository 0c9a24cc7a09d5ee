/*
 * Checks that refreshSharedStateFromParameters turns the processor's parameter values into the
 * shared state the voices read and into the modulation and capture-input settings. Each test
 * writes parameters with setParameter or, to go past a parameter's range, with setRawValue, then
 * refreshes and reads the result back through the processor's getters. The cases fix defaults,
 * choice-to-code mapping, switch thresholds, integer truncation, clamping, decibel conversion and
 * the tempo the LFOs sync to.
 */
#include "engine/ParameterLayout.h"
#include "support/ProcessorTestHelpers.h"

namespace
{

using namespace halvo;
using test::setParameter;
using test::setRawValue;

class SharedStateRefresh : public ::testing::Test
{
protected:
    // Refreshes, then returns a reference into the processor's own state, so the next refresh
    // overwrites what it refers to; tests that refresh twice keep a copy (auto s) instead of the
    // reference.
    const VoiceSharedState& refreshed()
    {
        processor.refreshSharedStateFromParameters();
        return processor.getSharedState();
    }

    const ModulationBlockSettings& modulation()
    {
        processor.refreshSharedStateFromParameters();
        return processor.getModulationSettings();
    }

    // A fresh processor for every test, so each test starts from the parameter defaults.
    HalvoSynthAudioProcessor processor;
};

TEST_F (SharedStateRefresh, DefaultsReachTheVoicesInTheirOwnForm)
{
    const auto& s = refreshed();

    EXPECT_EQ (s.oscA.shape, 1);
    EXPECT_FLOAT_EQ (s.oscA.level, 1.0f);
    EXPECT_FLOAT_EQ (s.oscB.level, 0.5f);
    EXPECT_FLOAT_EQ (s.oscC.level, 0.0f);
    EXPECT_EQ (s.oscA.wavetableIndex, 0);
    EXPECT_EQ (s.oscB.wavetableIndex, 1);
    EXPECT_EQ (s.oscC.wavetableIndex, 8);
    EXPECT_TRUE (s.oscA.useWavetable && s.oscB.useWavetable && s.oscC.useWavetable);

    EXPECT_FLOAT_EQ (s.ampAttack, 0.005f);
    EXPECT_FLOAT_EQ (s.ampSustain, 0.8f);
    EXPECT_FLOAT_EQ (s.env2.decay, 0.2f);
    EXPECT_FLOAT_EQ (s.env4.sustain, 0.5f);

    EXPECT_TRUE (s.filter1.enabled);
    EXPECT_FLOAT_EQ (s.filter1.cutoff, 12000.0f);
    EXPECT_FALSE (s.filter2.enabled);
    EXPECT_EQ (s.filter2.mode, 1);
    EXPECT_FLOAT_EQ (s.filter2.cutoff, 500.0f);
    EXPECT_EQ (s.filterRouting, 0);

    EXPECT_EQ (s.unisonCount, 1);
    EXPECT_FLOAT_EQ (s.unisonDetune, 20.0f);
    EXPECT_FLOAT_EQ (s.unisonWidth, 0.5f);
    EXPECT_FALSE (s.captureEnabled);
    EXPECT_FLOAT_EQ (s.captureLevel, 0.5f);
}

// A choice's index is not always the voices' code: sub shape index 1 becomes code 2, while index 0
// stays 0, as the second refresh shows. The single filterMode choice also sets filter1's mode.
TEST_F (SharedStateRefresh, ChoicesBecomeTheVoicesCodes)
{
    setParameter (processor, "subOscShape", 1.0f);     // "Square"
    setParameter (processor, "filter1Slope", 1.0f);    // "24 dB"
    setParameter (processor, "filter2Slope", 1.0f);
    setParameter (processor, "filterRouting", 1.0f);   // "Parallel"
    setParameter (processor, "captureMode", 1.0f);     // "Granular"
    setParameter (processor, "filterMode", 3.0f);      // "Notch"
    setParameter (processor, "oscBShape", 2.0f);

    auto s = refreshed();
    EXPECT_EQ (s.subShape, 2);
    EXPECT_EQ (s.filter1.slope, 1);
    EXPECT_EQ (s.filter2.slope, 1);
    EXPECT_EQ (s.filterRouting, 1);
    EXPECT_TRUE (s.captureGranular);
    EXPECT_EQ (s.filterMode, 3);
    EXPECT_EQ (s.filter1.mode, 3);
    EXPECT_EQ (s.oscB.shape, 2);

    setParameter (processor, "subOscShape", 0.0f); // "Sine"
    s = refreshed();
    EXPECT_EQ (s.subShape, 0);
}

// The global filter parameters drive filter1: its cutoff must equal filterCutoff exactly, while
// filterCutoff itself is compared only within 0.01 of the value set.
TEST_F (SharedStateRefresh, Filter1FollowsTheFilterParameters)
{
    setParameter (processor, "filterCutoff", 440.0f);
    setParameter (processor, "filterResonance", 0.7f);
    setParameter (processor, "filter1Drive", 0.25f);
    setParameter (processor, "filter1Mix", 0.5f);
    setParameter (processor, "filter1Keytrack", 0.75f);

    const auto& s = refreshed();
    EXPECT_NEAR (s.filterCutoff, 440.0f, 0.01f);
    EXPECT_FLOAT_EQ (s.filter1.cutoff, s.filterCutoff);
    EXPECT_FLOAT_EQ (s.filter1.resonance, 0.7f);
    EXPECT_FLOAT_EQ (s.filterResonance, 0.7f);
    EXPECT_FLOAT_EQ (s.filter1.drive, 0.25f);
    EXPECT_FLOAT_EQ (s.filter1.mix, 0.5f);
    EXPECT_FLOAT_EQ (s.filter1.keyTrack, 0.75f);
}

// A switch reads as on from a raw 0.5 upward: 0.5 turns all three on, 0.4999 turns them off.
TEST_F (SharedStateRefresh, SwitchesAreOnFromExactlyOneHalf)
{
    const char* switches[] = { "captureEnabled", "filter2Enabled", "voiceLegato" };

    for (const auto* id : switches)
        setRawValue (processor, id, 0.5f);

    auto s = refreshed();
    EXPECT_TRUE (s.captureEnabled);
    EXPECT_TRUE (s.filter2.enabled);
    EXPECT_TRUE (s.legato);

    for (const auto* id : switches)
        setRawValue (processor, id, 0.4999f);

    s = refreshed();
    EXPECT_FALSE (s.captureEnabled);
    EXPECT_FALSE (s.filter2.enabled);
    EXPECT_FALSE (s.legato);
}

// Integer parameters truncate toward zero (-2.7 to -2, 5.9 to 5, 19.99 to 19, 16.5 to 16), and
// shapes and modes clamp into their range (7 to 2, -3 to 0, 9 to 5).
TEST_F (SharedStateRefresh, IntegersAreTruncatedTowardZeroAndShapesClamped)
{
    setRawValue (processor, "oscAOctave", -2.7f);
    setRawValue (processor, "oscATune", 5.9f);
    setRawValue (processor, "oscAShape", 7.0f);
    setRawValue (processor, "oscCWavetable", 19.99f);
    setRawValue (processor, "filter2Mode", -3.0f);
    setRawValue (processor, "unisonCount", 16.5f);
    setRawValue (processor, "lfo5Shape", 9.0f);

    const auto& s = refreshed();
    EXPECT_EQ (s.oscA.octave, -2);
    EXPECT_EQ (s.oscA.tune, 5);
    EXPECT_EQ (s.oscA.shape, 2);
    EXPECT_EQ (s.oscC.wavetableIndex, 19);
    EXPECT_EQ (s.filter2.mode, 0);
    EXPECT_EQ (s.unisonCount, 16);
    EXPECT_EQ (processor.getModulationSettings().lfos[4].shape, 5);
}

// Input gain is clamped to 0..2, the gate to -80..-20 dB, and the gate factor is 10^(dB/20): -60
// dB gives 0.001 and -20 dB gives 0.1. A gate of -100 clamps to -80 and gives 1e-4.
TEST_F (SharedStateRefresh, CaptureInputGainAndGate)
{
    struct Case
    {
        float gainIn, gainOut, gateIn, gateDbOut, gateFactorOut;
    };
    const Case cases[] = {
        { 1.0f, 1.0f, -60.0f, -60.0f, 0.001f },
        { 3.0f, 2.0f, -80.0f, -80.0f, 1.0e-4f },
        { -0.5f, 0.0f, -100.0f, -80.0f, 1.0e-4f },
        { 0.25f, 0.25f, -20.0f, -20.0f, 0.1f },
        { 0.25f, 0.25f, 0.0f, -20.0f, 0.1f },
    };

    for (const auto& c : cases)
    {
        setRawValue (processor, "captureInputGain", c.gainIn);
        setRawValue (processor, "captureNoiseGate", c.gateIn);
        // Refreshed directly, because these settings have a getter of their own.
        processor.refreshSharedStateFromParameters();

        const auto& input = processor.getCaptureInputSettings();
        EXPECT_FLOAT_EQ (input.inputGain.load(), c.gainOut) << c.gainIn;
        EXPECT_FLOAT_EQ (input.gateDb.load(), c.gateDbOut) << c.gateIn;
        // Tolerance relative to the expected factor, as the factors span three decades.
        EXPECT_NEAR (input.gateFactor.load(), c.gateFactorOut, c.gateFactorOut * 1.0e-5f) << c.gateIn;
    }
}

// Any missing tempo gives 120 bpm: no play-head, a play-head without a position, a position
// without a bpm, or a bpm of zero or below.
TEST_F (SharedStateRefresh, TempoFallsBackTo120WhenTheHostGivesNone)
{
    test::FakePlayHead playHead;

    struct Case
    {
        bool attach;
        bool hasPosition;
        std::optional<double> bpm;
        double expected;
    };
    const Case cases[] = {
        { false, true, 140.0, 120.0 },          // no play-head at all
        { true, false, 140.0, 120.0 },          // play-head without a position
        { true, true, std::nullopt, 120.0 },    // position without a tempo
        { true, true, 0.0, 120.0 },
        { true, true, -30.0, 120.0 },
        { true, true, 140.0, 140.0 },
    };

    for (const auto& c : cases)
    {
        playHead.hasPosition = c.hasPosition;
        playHead.bpm = c.bpm;
        processor.setPlayHead (c.attach ? &playHead : nullptr);
        EXPECT_DOUBLE_EQ (modulation().tempoBpm, c.expected);
    }

    // Detached, because the processor would otherwise keep a pointer to the local play-head after
    // the test ends.
    processor.setPlayHead (nullptr);
}

// Rate is the beats per second divided by the beats a division spans. At 120 bpm, "1/4" spans 1
// beat, giving 2 Hz, and "1/2T" spans 4/3 beats, giving 1.5. At 150 bpm, "1/32" spans 1/8 beat:
// 2.5 × 8 = 20. At 90 bpm, "1/1" spans 4 beats: 1.5 / 4 = 0.375.
TEST_F (SharedStateRefresh, SyncedLfosTakeTheirRateFromTempoAndDivision)
{
    test::FakePlayHead playHead;
    processor.setPlayHead (&playHead);

    struct Case
    {
        std::optional<double> bpm;
        int division;
        float expectedRate;
    };
    const Case cases[] = {
        { std::nullopt, 7, 2.0f },        // "1/4" at the fallback tempo: one cycle a beat
        { 120.0, 1, 2.0f / 32.0f },       // "8/1"
        { 120.0, 6, 1.5f },               // "1/2T": 4/3 beats
        { 120.0, 12, 12.0f },             // "1/16T": 1/6 beat
        { 150.0, 13, 20.0f },             // "1/32"
        { 90.0, 4, 0.375f },              // "1/1"
        { 999.0, 13, 50.0f },             // clamped to the LFO's fastest rate
    };

    for (const auto& c : cases)
    {
        playHead.bpm = c.bpm;
        // All ten LFOs get the same division, so each must reach the same rate.
        for (int n = 1; n <= 10; ++n)
            setParameter (processor, halvo::ids::lfo[(size_t) n - 1].sync, (float) c.division);

        const auto& lfos = modulation().lfos;
        for (int n = 0; n < 10; ++n)
            EXPECT_NEAR (lfos[(size_t) n].rate, c.expectedRate, c.expectedRate * 1.0e-5f)
                << "LFO " << n + 1 << " division " << c.division;
    }

    processor.setPlayHead (nullptr);
}

// Free rates also clamp to 50 (raw 80 on LFO 6). A phase of a whole cycle wraps to exactly 0,
// hence EXPECT_EQ rather than a float tolerance.
TEST_F (SharedStateRefresh, FreeLfosUseTheirRatePhaseAndShape)
{
    setParameter (processor, "lfo1Rate", 4.0f);
    setParameter (processor, "lfo10Rate", 0.05f);
    setParameter (processor, "lfo2Phase", 0.25f);
    setRawValue (processor, "lfo3Phase", 1.0f); // a whole cycle is no offset
    setParameter (processor, "lfo4Shape", 5.0f);
    setRawValue (processor, "lfo6Rate", 80.0f);

    const auto& lfos = modulation().lfos;
    EXPECT_NEAR (lfos[0].rate, 4.0f, 1.0e-4f);
    EXPECT_NEAR (lfos[9].rate, 0.05f, 1.0e-6f);
    EXPECT_FLOAT_EQ (lfos[1].phaseOffset, 0.25f);
    EXPECT_EQ (lfos[2].phaseOffset, 0.0f);
    EXPECT_EQ (lfos[3].shape, 5);
    EXPECT_EQ (lfos[5].rate, 50.0f);
}

// Macros clamp to 1 (raw 1.7 on macro 8). The depth of LFO 1 to cutoff lands in fixedDepths[0] and
// that of LFO 2 in fixedDepths[8].
TEST_F (SharedStateRefresh, MacrosAndFixedDepths)
{
    setParameter (processor, "macro1", 0.3f);
    setRawValue (processor, "macro8", 1.7f);
    setParameter (processor, "modDepthLfo1Cutoff", -0.5f);
    setParameter (processor, "modDepthLfo2Cutoff", 0.75f);

    // A single refresh serves both getters read below.
    processor.refreshSharedStateFromParameters();
    const auto& macros = processor.getModulationSettings().macros;
    EXPECT_FLOAT_EQ (macros[0], 0.3f);
    EXPECT_FLOAT_EQ (macros[7], 1.0f);

    const auto& depths = processor.getSharedState().fixedDepths;
    EXPECT_FLOAT_EQ (depths[0], -0.5f);
    EXPECT_FLOAT_EQ (depths[8], 0.75f);
}

} // namespace
