/*
 * Runs HalvoSynthAudioProcessor block by block and checks modulation in the rendered audio and in
 * the state the audio path reads. The tests cover an LFO on the filter cutoff, a macro route on
 * oscillator A's pitch, route edits made through the editor calls, drawn LFO shapes with the phase
 * readout, and route lists and shapes published from another thread. The fixture prepares the
 * processor once in SetUp. render returns only the left channel, and playNote puts a note-on at
 * the first sample. Successive render calls continue the same sound, because nothing is released
 * between them.
 */
#include "support/ProcessorTestHelpers.h"
#include "support/SignalAnalysis.h"

#include <atomic>
#include <thread>

namespace
{

using namespace halvo;
using test::setParameter;

constexpr double sampleRate = 48000.0;
// At 48 kHz, 480 samples are 10 ms, so 100 blocks make one second.
constexpr int blockSize = 480;

class ModulationThroughProcessor : public ::testing::Test
{
protected:
    void SetUp() override { processor.prepareToPlay (sampleRate, blockSize); }

    /** Renders blocks and returns the left channel. */
    std::vector<float> render (int blocks, juce::MidiBuffer midi = {})
    {
        return test::renderLeftChannel (processor, blocks, blockSize, std::move (midi));
    }

    std::vector<float> playNote (int note, int blocks)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, note, 1.0f), 0);
        return render (blocks, midi);
    }

    HalvoSynthAudioProcessor processor;
};

TEST_F (ModulationThroughProcessor, AnLfoOnTheCutoffMovesTheSpectrumOverTime)
{
    setParameter (processor, "filterCutoff", 800.0f);
    setParameter (processor, "lfo1Rate", 1.0f);

    // 200 blocks are 2 s, two full cycles of the 1 Hz LFO. With no depth on the route, brightness
    // must stay within 20 % of its lowest value.
    const auto still = test::brightnessOverTime (playNote (45, 200));
    const auto [stillLow, stillHigh] = std::minmax_element (still.begin(), still.end());
    EXPECT_LT (*stillHigh / *stillLow, 1.2);

    setParameter (processor, "modDepthLfo1Cutoff", 1.0f);
    // There is no new note-on here: the held note goes on sounding, now with depth 1.
    const auto moving = test::brightnessOverTime (render (200));
    const auto [low, high] = std::minmax_element (moving.begin(), moving.end());
    EXPECT_GT (*high / *low, 5.0);
}

TEST_F (ModulationThroughProcessor, ARouteOnOscillatorAPitchBendsTwelveSemitonesPerUnit)
{
    setParameter (processor, "oscBLevel", 0.0f); // only the saw of A, for a clean period
    // Depth 1 with macro 1 at 0.5 gives 0.5 × 12 = 6 semitones, so note 57 (220 Hz) should read
    // 220·2^0.5 ≈ 311.1 Hz.
    ASSERT_TRUE (processor.createRouteFromDrop ("MAC1", "oscAFineTune"));
    ASSERT_TRUE (processor.setRouteDepthForParameter ("oscAFineTune", 1.0f));
    setParameter (processor, "macro1", 0.5f);

    const auto out = playNote (57, 100);
    // The first 4800 samples (0.1 s) are skipped so the measurement starts after the note's onset.
    const double f = test::frequencyFromZeroCrossings (out.data() + 4800, (int) out.size() - 4800, sampleRate);
    EXPECT_NEAR (test::centsBetween (f, 220.0 * std::exp2 (0.5)), 0.0, 1.0);
}

TEST_F (ModulationThroughProcessor, EditorRouteOperations)
{
    // A drop is refused when the source is given by its label rather than its key, or when the
    // knob has no modulation destination.
    EXPECT_FALSE (processor.createRouteFromDrop ("VELO", "filterCutoff")) << "a label is not a key";
    EXPECT_FALSE (processor.createRouteFromDrop ("VEL", "masterGain")) << "the knob has no destination";
    EXPECT_TRUE (processor.createRouteFromDrop ("VEL", "filterCutoff"));
    EXPECT_TRUE (processor.createRouteFromDrop ("LFO3", "filterCutoff"));
    ASSERT_EQ (processor.getModRoutes().size(), 2u);

    // The depth is clamped from -2 to -1, and only route 1 takes it; route 0 keeps its 0.5.
    processor.setRouteDepthForParameter ("filterCutoff", -2.0f);
    EXPECT_EQ (processor.getModRoutes()[1].depth, -1.0f);
    EXPECT_EQ (processor.getModRoutes()[0].depth, 0.5f);

    processor.removeRoute (0);
    ASSERT_EQ (processor.getModRoutes().size(), 1u);
    EXPECT_EQ (processor.getModRoutes()[0].sourceKey, "LFO3");

    render (1);
    // After one rendered block, the snapshot read on the audio side shows the single remaining
    // route.
    EXPECT_EQ (processor.getGlobalModulation().getRouteSnapshot().count, 1);
}

TEST_F (ModulationThroughProcessor, DrawnLfoShapesAndThePhaseReadout)
{
    processor.setLfoPoints (2, { { 0.0f, -1.0f }, { 1.0f, 1.0f } });
    processor.setLfoCustomActive (2, true);
    EXPECT_TRUE (processor.isLfoCustomActive (2));
    EXPECT_EQ (processor.getLfoPoints (2).size(), 2u);
    // An LFO index beyond those that exist gives an empty point list.
    EXPECT_TRUE (processor.getLfoPoints (11).empty());

    setParameter (processor, "lfo2Rate", 2.0f);
    // 10 blocks are 0.1 s; at 2 Hz that is 0.2 of a cycle.
    render (10); // 0.1 s at 2 Hz: a fifth of the cycle
    EXPECT_NEAR (processor.getLfoPhase (2), 0.2f, 1.0e-4f);
    // LFO 2 in the processor's calls is index 1 here. The expected value is the ramp at phase 0.2
    // scaled by 256/255: -1 + 0.4·256/255 ≈ -0.5984.
    EXPECT_NEAR (processor.getGlobalModulation().getLfo (1).getValue(), -1.0f + 2.0f * 0.2f * 256.0f / 255.0f, 1.0e-3f);
}

TEST_F (ModulationThroughProcessor, PublicationsFromAnotherThreadAreNeverSeenHalfWritten)
{
    // The editor's thread republishes two different route lists and drawn shapes as fast as
    // it can while this thread renders. Every list is uniform within itself, so a torn copy
    // would show routes of both.
    std::atomic<bool> stop { false };
    // Alternates between 3 routes of MAC1 to PAN at 0.25 and 7 routes of LFO2 to OSCA_LEVEL at
    // -0.5, so a length that does not match its contents would show a torn copy.
    std::thread editor ([this, &stop]
    {
        int round = 0;
        while (! stop.load())
        {
            const bool even = (round % 2) == 0;
            std::vector<UserModRoute> list ((size_t) (even ? 3 : 7),
                                            UserModRoute { even ? "MAC1" : "LFO2", even ? "PAN" : "OSCA_LEVEL", even ? 0.25f : -0.5f, true });
            processor.getGlobalModulation().replaceRoutes (list);

            // Cycles through the levels -1.0, -0.9, … 1.0, all on a 0.1 grid.
            const float y = (float) (round % 21) / 10.0f - 1.0f;
            processor.setLfoPoints (1, { { 0.0f, y } });
            processor.setLfoCustomActive (1, true);
            ++round;
        }
    });

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);

    for (int block = 0; block < 3000; ++block)
    {
        processor.processBlock (buffer, midi);
        // Clearing the buffer makes the note-on arrive only in the first block.
        midi.clear();

        const auto& snapshot = processor.getGlobalModulation().getRouteSnapshot();
        if (snapshot.count > 0)
        {
            const auto first = snapshot.routes[0];
            ASSERT_TRUE (snapshot.count == 3 || snapshot.count == 7) << snapshot.count;
            for (int i = 1; i < snapshot.count; ++i)
            {
                ASSERT_EQ (snapshot.routes[(size_t) i].source, first.source);
                ASSERT_EQ (snapshot.routes[(size_t) i].destination, first.destination);
                ASSERT_EQ (snapshot.routes[(size_t) i].depth, first.depth);
            }
            // Ties length to content: 3 routes must come from macro 1, and 7 must not.
            ASSERT_EQ (snapshot.count == 3, first.source == modsource::macro (1));
        }

        // One point gives a flat table: any mixture of two publications would show as a value
        // off the grid of published levels.
        const auto& lfo = processor.getGlobalModulation().getLfo (0);
        if (lfo.isCustomInUse())
        {
            // Maps the 0.1 grid onto whole numbers; for example, -0.3 gives 7.
            const float steps = (lfo.getValue() + 1.0f) * 10.0f;
            ASSERT_NEAR (steps, std::round (steps), 1.0e-4f) << lfo.getValue();
        }
    }

    // The editor thread is stopped and joined before the fixture's processor, which the thread
    // uses through this, is destroyed.
    stop = true;
    editor.join();
}

} // namespace
