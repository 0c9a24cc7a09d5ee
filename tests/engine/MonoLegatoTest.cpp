/*
 * Checks mono legato through the rendered left channel of a synth reduced to A's saw. The fixture
 * sets a 0.1 attack, full sustain and a short release, so a new attack shows as a dip. play sends
 * one MIDI message at sample 0 and renders 10 ms blocks; the processor keeps its notes between
 * calls, so each test is a sequence of key events. lowestLevel finds dips through 5 ms peaks, and
 * pitchAtTheEnd reads the pitch of the last 0.1 s. The tests compare legato on, legato off and
 * legato in poly mode.
 */
#include "engine/HalvoSynthAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "support/ProcessorTestHelpers.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace halvo
{
namespace
{
    using test::setParameter;

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 480;    // 10 ms
    // Equal temperament from note 69 at 440 Hz: 440·2^(-12/12) = 220 and 440·2^(-5/12) ≈ 329.6.
    constexpr int low = 57, high = 64;   // 220 Hz and 329.6 Hz

    double frequencyOf (int note) { return 440.0 * std::exp2 ((note - 69) / 12.0); }

    /** A mono synth with a slow attack, so that a new attack shows as a dip and a rise. */
    class MonoLegato : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The processor is prepared before any parameter is set, and each test then adds its
            // own voice settings.
            processor.prepareToPlay (sampleRate, blockSize);
            setParameter (processor, ids::osc[1].level, 0.0f);   // only A's saw
            setParameter (processor, ids::voiceMono, 1.0f);
            setParameter (processor, ids::env[0].attack, 0.1f);
            // A near-zero decay with full sustain keeps the level flat once the attack ends, so
            // any later dip can only come from a new attack.
            setParameter (processor, ids::env[0].decay, 0.001f);
            setParameter (processor, ids::env[0].sustain, 1.0f);
            setParameter (processor, ids::env[0].release, 0.05f);
        }

        std::vector<float> play (int blocks, juce::MidiMessage message)
        {
            juce::MidiBuffer midi;
            midi.addEvent (message, 0);
            return test::renderLeftChannel (processor, blocks, blockSize, midi);
        }

        /** The lowest of the 5 ms peaks over a stretch: how far the level fell. */
        static float lowestLevel (const std::vector<float>& sound)
        {
            float lowest = 1.0e9f;
            // 240 samples are 5 ms at 48 kHz; a trailing part shorter than that is ignored. Empty
            // input returns the 1e9 start value.
            for (size_t start = 0; start + 240 <= sound.size(); start += 240)
                lowest = std::min (lowest, test::peak (sound.data() + start, 240));
            return lowest;
        }

        static double pitchAtTheEnd (const std::vector<float>& sound)
        {
            // 4800 samples are the last 0.1 s, long after the note change.
            const int n = 4800;
            return test::frequencyFromZeroCrossings (sound.data() + sound.size() - n, n, sampleRate);
        }

        HalvoSynthAudioProcessor processor;
    };
} // namespace

TEST_F (MonoLegato, AnOverlappingNoteMovesThePitchWithoutANewAttackAndLettingGoReturnsToTheHeldKey)
{
    setParameter (processor, ids::voiceLegato, 1.0f);

    // 30 blocks are 0.3 s, which is past the attack, so held is the sustained level.
    const auto first = play (30, juce::MidiMessage::noteOn (1, low, 1.0f));
    const float held = test::peak (first.data() + first.size() - 480, 480);
    ASSERT_GT (held, 0.1f);

    const auto second = play (30, juce::MidiMessage::noteOn (1, high, 1.0f));
    // A restart from silence with this attack would fall far below 80 % of the held level.
    EXPECT_GT (lowestLevel (second), 0.8f * held) << "no new attack";
    EXPECT_NEAR (test::centsBetween (pitchAtTheEnd (second), frequencyOf (high)), 0.0, 5.0);

    const auto back = play (30, juce::MidiMessage::noteOff (1, high));
    // Releasing the upper key while the lower one is still down returns to the lower pitch with no
    // dip.
    EXPECT_GT (lowestLevel (back), 0.8f * held) << "the held key sounds on";
    EXPECT_NEAR (test::centsBetween (pitchAtTheEnd (back), frequencyOf (low)), 0.0, 5.0);

    const auto end = play (30, juce::MidiMessage::noteOff (1, low));
    // 0.3 s after the last key-up, the release has finished.
    EXPECT_LT (test::peak (end.data() + end.size() - 480, 480), 1.0e-3f) << "the last key ends the note";
}

TEST_F (MonoLegato, LettingGoOfTheFirstKeyKeepsTheSecondSoundingUntilItIsReleased)
{
    setParameter (processor, ids::voiceLegato, 1.0f);
    play (30, juce::MidiMessage::noteOn (1, low, 1.0f));
    play (30, juce::MidiMessage::noteOn (1, high, 1.0f));

    const auto afterFirstKey = play (30, juce::MidiMessage::noteOff (1, low));
    // Releasing the first key, which is no longer sounding, leaves the second note at its level
    // and pitch.
    EXPECT_GT (test::peak (afterFirstKey.data() + afterFirstKey.size() - 480, 480), 0.1f);
    EXPECT_NEAR (test::centsBetween (pitchAtTheEnd (afterFirstKey), frequencyOf (high)), 0.0, 5.0);

    const auto end = play (30, juce::MidiMessage::noteOff (1, high));
    EXPECT_LT (test::peak (end.data() + end.size() - 480, 480), 1.0e-3f);
}

TEST_F (MonoLegato, WithoutLegatoEveryNoteStartsAgainAsBefore)
{
    setParameter (processor, ids::voiceLegato, 0.0f);

    const auto first = play (30, juce::MidiMessage::noteOn (1, low, 1.0f));
    const float held = test::peak (first.data() + first.size() - 480, 480);

    const auto second = play (30, juce::MidiMessage::noteOn (1, high, 1.0f));
    // Below 30 % of held means the note started again from silence.
    EXPECT_LT (lowestLevel (second), 0.3f * held) << "a new attack from silence";
    EXPECT_NEAR (test::centsBetween (pitchAtTheEnd (second), frequencyOf (high)), 0.0, 5.0);

    // Letting go of the sounding key ends the note, even with the first key still down.
    const auto end = play (30, juce::MidiMessage::noteOff (1, high));
    EXPECT_LT (test::peak (end.data() + end.size() - 480, 480), 1.0e-3f);
}

TEST_F (MonoLegato, LegatoInPolyChangesNothing)
{
    // Poly mode with legato on: both notes keep their own voices.
    setParameter (processor, ids::voiceMono, 0.0f);
    setParameter (processor, ids::voiceLegato, 1.0f);

    play (30, juce::MidiMessage::noteOn (1, low, 1.0f));
    const auto both = play (30, juce::MidiMessage::noteOn (1, high, 1.0f));
    // Both notes sound: the low one is still in the mix.
    EXPECT_GT (test::amplitudeAt (both.data() + both.size() - 4800, 4800, frequencyOf (low), sampleRate), 0.01);
    EXPECT_GT (test::amplitudeAt (both.data() + both.size() - 4800, 4800, frequencyOf (high), sampleRate), 0.01);
}

} // namespace halvo
