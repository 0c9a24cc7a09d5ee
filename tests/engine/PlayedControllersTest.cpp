/*
 * Checks that played controllers reach the sound: numbered MIDI controllers and the mod wheel
 * through modulation routes, per-note and channel pressure on two held notes, and the pitch wheel
 * through the bend range setting. Each test sets parameters on a fresh processor, routes a source
 * with createRouteFromDrop and a depth on route 0, then calls prepare and render. render feeds
 * MIDI only into the blocks a callback chooses and returns the left channel of the final blocks.
 * The signal analysis helpers then measure that output for brightness, level, amplitude at a
 * frequency or pitch from zero crossings.
 */
#include "modulation/ModulationNames.h"
#include "support/ProcessorTestHelpers.h"
#include "support/SavedStates.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace halvo
{
namespace
{
    // Every test here renders at 48 kHz in 512-sample blocks, so one block lasts about 10.7 ms.
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    // The bus configuration is declared as 0 inputs and 2 outputs before prepareToPlay, so it
    // matches the two-channel buffer that render passes to processBlock.
    void prepare (HalvoSynthAudioProcessor& processor)
    {
        processor.setPlayConfigDetails (0, 2, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    /** Renders `blocks` blocks, the MIDI of `midiAt` going into the block it names; returns the
        left channel of the last `keep` blocks. */
    std::vector<float> render (HalvoSynthAudioProcessor& processor, int blocks, int keep,
                               const std::function<void (int, juce::MidiBuffer&)>& midiAt)
    {
        std::vector<float> left;
        // One buffer serves every block, so each block's output lasts only until the next
        // processBlock call; that is why the kept blocks are copied out below.
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            // A new MidiBuffer for each block means events added for block b reach that block only
            // and are never played again.
            juce::MidiBuffer midi;
            midiAt (b, midi);
            processor.processBlock (buffer, midi);
            // With blocks = 60 and keep = 20, blocks 40 to 59 are kept, giving 20 × 512 = 10240
            // samples; the earlier blocks let the note and any smoothing settle first.
            if (b >= blocks - keep)
                left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }
        return left;
    }

    // Each value is one entry of modsource::controllers, whose key names the source and whose
    // controllerNumber is the MIDI controller it listens to.
    class ControllerSources : public ::testing::TestWithParam<modsource::ControllerSource>
    {
    };

    // Each controller source, routed to filter 1's cutoff, opens the filter as the controller
    // goes from 0 to 127; a controller of another number changes nothing.
    TEST_P (ControllerSources, OpenTheFilterAsTheControllerRises)
    {
        const auto source = GetParam();
        // Each call builds its own processor, so nothing from an earlier measurement carries over;
        // the cutoff starts low at 300 Hz, so a fully opened filter shows up as a large rise in
        // brightness.
        const auto brightnessAt = [&source] (int controllerNumber, int value)
        {
            HalvoSynthAudioProcessor processor;
            test::setParameter (processor, ids::filter[0].cutoff, 300.0f);
            EXPECT_TRUE (processor.createRouteFromDrop (source.key, ids::filter[0].cutoff)) << source.key;
            processor.setRouteDepth (0, 1.0f);
            prepare (processor);
            return test::brightness (render (processor, 60, 20, [&] (int b, juce::MidiBuffer& midi)
            {
                // The controller goes in at sample 0 and the note at sample 1, so the note starts
                // with the controller value already in place.
                if (b == 0)
                {
                    midi.addEvent (juce::MidiMessage::controllerEvent (1, controllerNumber, value), 0);
                    midi.addEvent (juce::MidiMessage::noteOn (1, 45, 0.8f), 1);
                }
            }));
        };

        // Controller value 0 gives the closed reference that both later measurements are compared
        // with.
        const double closed = brightnessAt (source.controllerNumber, 0);
        EXPECT_GT (brightnessAt (source.controllerNumber, 127), 4.0 * closed) << source.key;
        // The other controller number is 3, or 4 when the source itself listens to 3; brightness
        // must then stay within 0.1 % of the closed value.
        EXPECT_NEAR (brightnessAt (source.controllerNumber == 3 ? 4 : 3, 127), closed, closed * 1.0e-3) << source.key;
    }

    // Naming each instance by its source key puts the controller's name in the test name and in
    // any failure.
    INSTANTIATE_TEST_SUITE_P (EachOne, ControllerSources, ::testing::ValuesIn (modsource::controllers),
                              [] (const auto& info) { return std::string (info.param.key); });

    // With base level 0.5 and depth -0.5 on the wheel, a wheel at 127 should take the sub level
    // down to about 0, and the change must be smoothed rather than applied as a step.
    TEST (ControllerSources, AWheelMovedInOneStepGlidesWithoutAJump)
    {
        HalvoSynthAudioProcessor processor;
        // Both main oscillators are muted, so the sub oscillator is the only sound measured.
        test::setParameter (processor, ids::osc[0].level, 0.0f);
        test::setParameter (processor, ids::osc[1].level, 0.0f);
        test::setParameter (processor, ids::subOscLevel, 0.5f);
        ASSERT_TRUE (processor.createRouteFromDrop ("MODWHEEL", ids::subOscLevel));
        processor.setRouteDepth (0, -0.5f);
        prepare (processor);

        // The level falls from 0.5 to 0 without a step bigger than the sub's own swing allows.
        const auto out = render (processor, 40, 30, [] (int b, juce::MidiBuffer& midi)
        {
            if (b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 57, 0.8f), 0);
            if (b == 10)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 127), 0);
        });
        // render keeps blocks 10 to 39, which starts at the block holding the wheel event: 30 ×
        // 512 = 15360 samples, so quarter = 3840.
        const int quarter = (int) out.size() / 4;
        // The first 960 samples (quarter / 4) come right after the wheel moves, so they must still
        // be loud; the last 3840 samples must be almost silent.
        EXPECT_GT (test::rms (out.data(), quarter / 4), 0.05);
        EXPECT_LT (test::rms (out.data() + out.size() - (size_t) quarter, quarter), 1.0e-3);
        // ASSERT stops the test at the first sample whose step from the previous one reaches 0.05.
        for (size_t i = 1; i < out.size(); ++i)
            ASSERT_LT (std::abs (out[i] - out[i - 1]), 0.05f) << "a jump at sample " << i;
    }

    //==============================================================================
    // Two held notes, a sine each at 220 and 330 Hz: aftertouch on one note moves only that
    // note's level; channel pressure moves both, unless a note has had its own.
    TEST (PressureSource, PolyphonicAftertouchMovesOnlyItsNote)
    {
        // Note 57 sounds at 220 Hz and note 64 at 220 × 2^(7/12) ≈ 329.63 Hz, so the two notes'
        // levels can be read apart at those two frequencies.
        HalvoSynthAudioProcessor processor;
        test::setParameter (processor, ids::osc[0].wavetable, 2.0f);  // Basic Sine
        test::setParameter (processor, ids::osc[1].level, 0.0f);
        test::setParameter (processor, ids::osc[0].level, 0.5f);
        ASSERT_TRUE (processor.createRouteFromDrop ("PRESSURE", ids::osc[0].level));
        processor.setRouteDepth (0, 1.0f);
        prepare (processor);

        // All calls to levels run on the same processor, so the held notes and any pressure sent
        // in an earlier call are still in effect; only the first of each call's 40 blocks gets the
        // pressure events.
        const auto levels = [&processor] (const std::function<void (juce::MidiBuffer&)>& pressure)
        {
            const auto out = render (processor, 40, 20, [&] (int b, juce::MidiBuffer& midi)
            {
                if (b == 0)
                    pressure (midi);
            });
            // A Hann window keeps each note's partial from leaking into the other's.
            auto windowed = out;
            // The Hann weight is 0.5 − 0.5·cos(2πi/N): zero at both ends and 1 in the middle,
            // which cuts the spectral leakage of a cut-off signal.
            for (size_t i = 0; i < windowed.size(); ++i)
                windowed[i] *= (float) (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * (double) i / (double) windowed.size()));
            return std::pair { test::amplitudeAt (windowed.data(), (int) windowed.size(), 220.0, sampleRate),
                               test::amplitudeAt (windowed.data(), (int) windowed.size(), 329.63, sampleRate) };
        };

        // This single block starts both notes, and no note-off ever follows, so the notes stay
        // held through every later call to levels.
        render (processor, 1, 1, [] (int, juce::MidiBuffer& midi)
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, 57, 0.8f), 0);
            midi.addEvent (juce::MidiMessage::noteOn (1, 64, 0.8f), 0);
        });
        const auto plain = levels ([] (juce::MidiBuffer&) {});
        const auto touched = levels ([] (juce::MidiBuffer& midi) { midi.addEvent (juce::MidiMessage::aftertouchChange (1, 57, 127), 0); });

        // With depth 1, pressure 127 on note 57 must at least nearly double that note's amplitude
        // while note 64 stays within 1 %.
        EXPECT_GT (touched.first, 1.8 * plain.first);
        EXPECT_NEAR (touched.second, plain.second, plain.second * 0.01);

        // Channel pressure now reaches only the note without aftertouch of its own.
        const auto pressed = levels ([] (juce::MidiBuffer& midi)
        {
            // Setting note 57's own aftertouch to 0 returns it to its plain level while it still
            // counts as having pressure of its own, so the channel pressure that follows reaches
            // only note 64.
            midi.addEvent (juce::MidiMessage::aftertouchChange (1, 57, 0), 0);
            midi.addEvent (juce::MidiMessage::channelPressureChange (1, 127), 1);
        });
        EXPECT_NEAR (pressed.first, plain.first, plain.first * 0.01);
        EXPECT_GT (pressed.second, 1.8 * plain.second);
    }

    //==============================================================================
    struct BendCase
    {
        // Bend range in semitones, written to ids::bendRange.
        int range;
        // 14-bit pitch wheel value from 0 to 16383; 8192 is the centre.
        int wheel;
        // Expected shift of note 57 from 220 Hz, in semitones.
        double semitones;
    };

    class BendRange : public ::testing::TestWithParam<BendCase>
    {
    };

    TEST_P (BendRange, AFullBendMovesTheNoteByTheRange)
    {
        const auto c = GetParam();
        HalvoSynthAudioProcessor processor;
        test::setParameter (processor, ids::osc[0].wavetable, 2.0f);  // Basic Sine
        test::setParameter (processor, ids::osc[1].level, 0.0f);
        test::setParameter (processor, ids::bendRange, (float) c.range);
        prepare (processor);
        const auto out = render (processor, 60, 40, [&c] (int b, juce::MidiBuffer& midi)
        {
            if (b == 0)
            {
                midi.addEvent (juce::MidiMessage::pitchWheel (1, c.wheel), 0);
                midi.addEvent (juce::MidiMessage::noteOn (1, 57, 0.8f), 1);
            }
        });
        const double heard = test::frequencyFromZeroCrossings (out.data(), (int) out.size(), sampleRate);
        // The target is 220 × 2^(semitones/12); for example, −2 semitones gives ≈ 196.0 Hz, and
        // the measured pitch must be within 2 cents of it.
        EXPECT_NEAR (test::centsBetween (heard, 220.0 * std::exp2 (c.semitones / 12.0)), 0.0, 2.0)
            << "range " << c.range << ", wheel " << c.wheel;
    }

    // 16383 is 8191 steps above centre, so it gives 12 × 8191/8192; 0 is a full 8192 steps below,
    // so it gives −range; 12288 is 4096 above, half way up, so range 48 gives 24; range 0 gives no
    // bend at all.
    INSTANTIATE_TEST_SUITE_P (Cases, BendRange, ::testing::Values (BendCase { 12, 16383, 12.0 * 8191.0 / 8192.0 },
                                                                   BendCase { 12, 0, -12.0 },
                                                                   BendCase { 0, 16383, 0.0 },
                                                                   BendCase { 2, 0, -2.0 },
                                                                   BendCase { 48, 12288, 24.0 }));

    // A saved state is stripped of its bendRange entry and loaded into a processor set to 7, which
    // must then read 2: neither its current value nor the 12 that was saved.
    TEST (BendRange, AStateFromBeforeTheSettingBendsTwoSemitones)
    {
        HalvoSynthAudioProcessor processor;
        test::setParameter (processor, ids::bendRange, 12.0f);
        auto document = test::documentOf (test::saveState (processor));
        ASSERT_NE (document, nullptr);
        auto* bendRange = document->getChildByAttribute ("id", ids::bendRange);
        ASSERT_NE (bendRange, nullptr);
        document->removeChildElement (bendRange, true);

        HalvoSynthAudioProcessor restored;
        test::setParameter (restored, ids::bendRange, 7.0f);
        test::loadState (restored, test::wrapXml (document->toString()));
        const auto* parameter = restored.getParameters().getParameter (ids::bendRange);
        // convertFrom0to1 turns the parameter's normalised value back into semitones for the
        // comparison.
        EXPECT_EQ (parameter->convertFrom0to1 (parameter->getValue()), 2.0f);
    }
} // namespace
} // namespace halvo
