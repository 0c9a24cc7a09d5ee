#include "modulation/ModulationNames.h"
#include "support/ProcessorTestHelpers.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace halvo
{
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    using Rendered = std::vector<float>;  // left and right, one after the other

    /** A sound in which every control is heard: all three oscillators warped, FM, unison,
        sub, noise and a captured sine; both filters with key tracking; every envelope and
        every LFO routed somewhere audible; the fixed drive and delay and all seven rack
        modules on, each knob away from the end of its travel. */
    void setUpAudibleSound (HalvoSynthAudioProcessor& processor)
    {
        using test::setParameter;
        for (int i = 0; i < numOscillators; ++i)
        {
            const auto& id = ids::osc[(size_t) i];
            setParameter (processor, id.level, 0.5f);
            setParameter (processor, id.warpMode, 1.0f);  // Bend
            setParameter (processor, id.warpAmt, 0.3f);
            setParameter (processor, id.wavetable, 4.0f);  // Harmonic Sweep: its frames differ
            setParameter (processor, id.wtPos, 0.3f);
        }
        setParameter (processor, ids::osc[0].fmAmt, 0.3f);
        setParameter (processor, ids::unisonCount, 4.0f);
        setParameter (processor, ids::subOscLevel, 0.3f);
        setParameter (processor, ids::noiseLevel, 0.1f);
        setParameter (processor, ids::voiceMono, 1.0f);
        setParameter (processor, ids::voicePortamento, 0.05f);

        setParameter (processor, ids::captureEnabled, 1.0f);
        juce::AudioBuffer<float> sine (1, (int) sampleRate);
        for (int i = 0; i < sine.getNumSamples(); ++i)
            sine.setSample (0, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * i / sampleRate));
        processor.loadCapturedSound (sine, sampleRate);

        setParameter (processor, ids::filter[1].enabled, 1.0f);
        for (int i = 0; i < numFilters; ++i)
        {
            const auto& id = ids::filter[(size_t) i];
            setParameter (processor, id.cutoff, i == 0 ? 1500.0f : 200.0f);
            setParameter (processor, id.resonance, 0.4f);
            setParameter (processor, id.drive, 0.3f);
            setParameter (processor, id.mix, 0.6f);
            setParameter (processor, id.keytrack, 0.5f);
        }

        for (int i = 0; i < numEnvelopes; ++i)
        {
            const auto& id = ids::env[(size_t) i];
            setParameter (processor, id.attack, 0.03f);
            setParameter (processor, id.decay, 0.2f);
            setParameter (processor, id.sustain, 0.5f);
            setParameter (processor, id.release, 0.15f);
        }
        setParameter (processor, ids::modDepthEnv2Cutoff, 0.3f);

        for (int i = 0; i < numLfos; ++i)
            setParameter (processor, ids::lfo[(size_t) i].rate, 2.0f + 0.3f * (float) i);

        setParameter (processor, ids::fxDriveAmt, 4.0f);
        setParameter (processor, ids::fxDriveMix, 0.3f);
        setParameter (processor, ids::fxDelayTime, 200.0f);
        setParameter (processor, ids::fxDelayMix, 0.3f);

        for (const auto* on : { ids::rackEqOn, ids::rackCompOn, ids::rackDistOn, ids::rackSatOn, ids::rackChorOn,
                                ids::rackDelayOn, ids::rackRevOn })
            setParameter (processor, on, 1.0f);
        setParameter (processor, ids::rackEqLow, 3.0f);
        setParameter (processor, ids::rackEqBell, 6.0f);
        setParameter (processor, ids::rackEqHigh, 3.0f);
        setParameter (processor, ids::rackCompThresh, -30.0f);
        setParameter (processor, ids::rackCompMakeup, 3.0f);
        setParameter (processor, ids::rackDistMix, 0.3f);
        setParameter (processor, ids::rackSatMix, 0.3f);
        setParameter (processor, ids::rackDelayTime, 150.0f);
        setParameter (processor, ids::rackRevSize, 0.5f);
        setParameter (processor, ids::rackRevWidth, 0.5f);
    }

    /** Every LFO and ENV 3 and 4 move something the ear follows, so their own knobs are heard. */
    std::vector<UserModRoute> routesThatMakeEverySourceHeard()
    {
        std::vector<UserModRoute> routes;
        for (int n = 1; n <= numLfos; ++n)
            routes.push_back ({ "LFO" + juce::String (n), "OSCA_PITCH", 0.02f, true });
        routes.push_back ({ "ENV3", "F2_CUTOFF", 0.3f, true });
        routes.push_back ({ "ENV4", "OSCB_LEVEL", 0.3f, true });
        return routes;
    }

    /** A low note, a higher one glided to while the first is held, both released, a tail. */
    Rendered play (HalvoSynthAudioProcessor& processor)
    {
        processor.setPlayConfigDetails (0, 2, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        const auto blockOf = [] (double seconds) { return (int) (seconds * sampleRate) / blockSize; };
        const int total = blockOf (1.3);
        Rendered left, right;
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int b = 0; b < total; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48, 0.8f), 0);
            if (b == blockOf (0.3))
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
            if (b == blockOf (0.9))
            {
                midi.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
                midi.addEvent (juce::MidiMessage::noteOff (1, 48), 0);
            }
            processor.processBlock (buffer, midi);
            left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
            right.insert (right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + blockSize);
        }
        left.insert (left.end(), right.begin(), right.end());
        return left;
    }

    Rendered renderWith (const std::vector<UserModRoute>& extraRoutes)
    {
        HalvoSynthAudioProcessor processor;
        setUpAudibleSound (processor);
        auto routes = routesThatMakeEverySourceHeard();
        routes.insert (routes.end(), extraRoutes.begin(), extraRoutes.end());
        processor.getGlobalModulation().replaceRoutes (routes);
        return play (processor);
    }

    /** The energy of the difference, against that of the reference. */
    double relativeDifference (const Rendered& changed, const Rendered& reference)
    {
        double difference = 0.0, energy = 0.0;
        for (size_t i = 0; i < reference.size(); ++i)
        {
            difference += ((double) changed[i] - reference[i]) * ((double) changed[i] - reference[i]);
            energy += (double) reference[i] * reference[i];
        }
        return energy > 0.0 ? std::sqrt (difference / energy) : 0.0;
    }

    class EveryDestination : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite() { plain = new Rendered (renderWith ({})); }
        static void TearDownTestSuite() { delete plain; plain = nullptr; }

        static inline Rendered* plain = nullptr;
    };

    TEST_F (EveryDestination, TheSoundWithoutTheRouteUnderTestRendersTheSameEveryTime)
    {
        ASSERT_GT (test::rms (plain->data(), (int) plain->size()), 1.0e-3);
        EXPECT_EQ (renderWith ({}), *plain);
    }

    // PAN and WT_POS have no knob and never moved the sound; states that route to them keep
    // their routes and sound as they did.
    TEST_F (EveryDestination, AnLfoRoutedToItChangesTheSound)
    {
        const juce::StringArray silentByDesign { "PAN", "WT_POS" };
        int checked = 0;

        for (const auto& destination : modDestTable())
        {
            if (silentByDesign.contains (destination.key))
                continue;

            // LFO 1 drives every destination but its own, which LFO 2 drives.
            const juce::String source = destination.key.startsWith ("LFO1_") ? "LFO2" : "LFO1";
            double largest = 0.0;
            for (const float depth : { 1.0f, -1.0f })
                largest = std::max (largest, relativeDifference (renderWith ({ { source, destination.key, depth, true } }), *plain));

            EXPECT_GT (largest, 2.0e-3) << destination.key << " (" << destination.label << ") moved the output by "
                                        << largest;
            ++checked;
        }

        EXPECT_EQ (checked, numModulationDestinations - silentByDesign.size());
    }

    //==============================================================================
    /** Two notes in a plain sound with effects off and the output low, where the output is the
        sum of the voices, each shaped by its own envelope. */
    Rendered renderNotes (const std::vector<std::pair<int, double>>& notesAndStarts, bool routed)
    {
        HalvoSynthAudioProcessor processor;
        test::setParameter (processor, ids::masterGain, -24.0f);
        test::setParameter (processor, ids::osc[0].warpMode, 4.0f);  // Mirror
        test::setParameter (processor, ids::env[1].attack, 0.6f);
        test::setParameter (processor, ids::env[1].sustain, 1.0f);
        if (routed)
            processor.getGlobalModulation().replaceRoutes ({ { "ENV2", ids::osc[0].warpAmt, 1.0f, true } });

        processor.setPlayConfigDetails (0, 2, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        Rendered out;
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int b = 0; b < (int) (1.0 * sampleRate) / blockSize; ++b)
        {
            juce::MidiBuffer midi;
            for (const auto& [note, start] : notesAndStarts)
                if (b == (int) (start * sampleRate) / blockSize)
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
            processor.processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }
        return out;
    }

    TEST (VoiceDestinations, EachVoiceFollowsItsOwnEnvelope)
    {
        const std::pair<int, double> early { 57, 0.0 }, late { 64, 0.45 };

        const auto together = renderNotes ({ early, late }, true);
        const auto earlyAlone = renderNotes ({ early }, true);
        const auto lateAlone = renderNotes ({ late }, true);
        Rendered sum (together.size());
        for (size_t i = 0; i < sum.size(); ++i)
            sum[i] = earlyAlone[i] + lateAlone[i];

        // The route is heard, and it moves a note differently depending on when it began...
        EXPECT_GT (relativeDifference (earlyAlone, renderNotes ({ early }, false)), 0.05);
        // ...yet two notes played together are exactly the two played apart: neither follows
        // the other's envelope.
        EXPECT_LT (relativeDifference (together, sum), 2.0e-3);
    }

    //==============================================================================
    TEST (RouteCapacity, TheLastRouteAFullListAcceptsIsHeard)
    {
        HalvoSynthAudioProcessor processor;
        test::setParameter (processor, ids::osc[0].shape, 0.0f);  // a sine: its pitch is easy to read
        test::setParameter (processor, ids::osc[0].wavetable, 2.0f);  // Basic Sine
        test::setParameter (processor, ids::osc[1].level, 0.0f);
        test::setParameter (processor, ids::macro[0], 1.0f);

        // Every knob the drops reach takes a route of depth 0 until the list is one short...
        const auto& destinations = modDestTable();
        for (size_t i = 0; processor.getModRoutes().size() + 1 < (size_t) maxModulationRoutes; ++i)
            if (destinations[i].parameterId.isNotEmpty() && destinations[i].key != "OSCA_PITCH")
                processor.createRouteFromDrop ("MAC2", destinations[i].parameterId);

        // ...and the last one it accepts bends oscillator A up a semitone.
        ASSERT_TRUE (processor.createRouteFromDrop ("MAC1", ids::osc[0].fineTune));
        ASSERT_EQ ((int) processor.getModRoutes().size(), maxModulationRoutes);
        processor.setRouteDepth (maxModulationRoutes - 1, 1.0f / 12.0f);
        EXPECT_FALSE (processor.createRouteFromDrop ("MAC3", ids::osc[1].level));

        processor.setPlayConfigDetails (0, 2, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 69, 0.8f), 0);
        const auto left = test::renderLeftChannel (processor, 60, blockSize, midi);
        const double heard = test::frequencyFromZeroCrossings (left.data() + 9600, (int) left.size() - 9600, sampleRate);
        EXPECT_NEAR (test::centsBetween (heard, 440.0 * std::exp2 (1.0 / 12.0)), 0.0, 2.0);
    }

} // namespace
} // namespace halvo
