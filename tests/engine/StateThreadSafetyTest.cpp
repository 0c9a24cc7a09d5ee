// A host saving and restoring the state on a thread of its own while the editor edits on the
// message thread and the audio thread plays: the pieces a state holds must stay whole for all
// three. Run under ThreadSanitizer (make test-tsan) this is the proof that no piece is read
// while it is written; in the plain build a torn list or a freed vector shows as a broken
// state or a crash.

#include "engine/HalvoSynthAudioProcessor.h"
#include "engine/SavedStateFormat.h"
#include "modulation/ModulationNames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace halvo
{
namespace
{
    constexpr uint32_t editorSeed = 20261215;
    constexpr uint32_t hostSeed = 20261216;
    constexpr int editorActions = 600;
    constexpr int minimumHostRounds = 60;

    /** What the editor does on the message thread: routes made, changed and removed, shapes
        drawn (some longer than a drawing keeps), rack slots moved, now and then a captured
        sound handed over, and the routes and nodes read back as the panels read them. */
    class EditorSide
    {
    public:
        explicit EditorSide (HalvoSynthAudioProcessor& p) : processor (p), random (editorSeed) {}

        void act()
        {
            switch (pick (8))
            {
                case 0:
                {
                    const auto& sources = modSourceTable();
                    const auto& destinations = modDestTable();
                    const auto& destination = destinations[(size_t) pick ((int) destinations.size())];
                    if (juce::String (destination.parameterId).isNotEmpty())
                        processor.createRouteFromDrop (sources[(size_t) pick ((int) sources.size())].key, destination.parameterId);
                    break;
                }
                case 1:
                {
                    const auto routes = processor.getModRoutes();
                    if (! routes.empty())
                        processor.setRouteDepth (pick ((int) routes.size()), unit() * 2.0f - 1.0f);
                    break;
                }
                case 2:
                {
                    const auto routes = processor.getModRoutes();
                    if (! routes.empty())
                        processor.removeRoute (pick ((int) routes.size()));
                    break;
                }
                case 3:
                {
                    std::vector<LfoPoint> points ((size_t) (1 + pick (maxLfoPoints + 40)));
                    for (auto& point : points)
                        point = { unit(), unit() * 2.0f - 1.0f };
                    const int lfo = 1 + pick (numLfos);
                    processor.setLfoPoints (lfo, points);
                    processor.setLfoCustomActive (lfo, pick (3) > 0);
                    break;
                }
                case 4:
                    processor.moveRackSlot (pick (numFxSlots), pick (numFxSlots));
                    break;
                case 5:
                {
                    for (int n = 1; n <= numLfos; ++n)
                        if ((int) processor.getLfoPoints (n).size() > maxLfoPoints)
                            ADD_FAILURE() << "LFO " << n << " holds more points than a drawing keeps";
                    break;
                }
                case 6:
                {
                    if (pick (4) > 0)
                        break;
                    std::vector<float> cycle ((size_t) Wavetable::cycleLength), sound ((size_t) (2000 + pick (4000)));
                    const float harmonic = 1.0f + (float) pick (8);
                    for (size_t i = 0; i < cycle.size(); ++i)
                        cycle[i] = std::sin (harmonic * 6.2831853f * (float) i / (float) cycle.size());
                    for (auto& sample : sound)
                        sample = unit() - 0.5f;
                    processor.getCaptureEngine().publishAnalysis (cycle.data(), sound, 48000.0, 100.0f + 500.0f * unit(), unit());
                    juce::AudioBuffer<float> recording (1, (int) sound.size());
                    recording.copyFrom (0, 0, sound.data(), (int) sound.size());
                    processor.stopPreview();
                    processor.publishCapturedAudio (recording, 48000.0);
                    break;
                }
                default:
                    processor.getModRoutes();
                    break;
            }
        }

    private:
        int pick (int count) { return std::uniform_int_distribution<int> (0, count - 1) (random); }
        float unit() { return std::uniform_real_distribution<float> (0.0f, 1.0f) (random); }

        HalvoSynthAudioProcessor& processor;
        std::mt19937 random;
    };

    /** What a saved state must be whatever was going on while it was written. */
    void expectWholeState (const juce::MemoryBlock& state, int round)
    {
        const auto xml = SavedStateFormat::unwrap (state.getData(), (int) state.getSize());
        ASSERT_NE (xml, nullptr) << "round " << round;
        const auto tree = juce::ValueTree::fromXml (*xml);

        const auto routes = tree.getChildWithName (SavedStateFormat::routesType);
        EXPECT_LE (routes.getNumChildren(), ModRouteList::maxRoutes) << "round " << round;
        EXPECT_EQ ((int) SavedStateFormat::readRoutes (routes).size(), routes.getNumChildren()) << "round " << round;

        for (const auto& lfo : SavedStateFormat::readCustomLfos (tree.getChildWithName (SavedStateFormat::customLfoType)))
            EXPECT_LE ((int) lfo.points.size(), maxLfoPoints) << "round " << round;

        EXPECT_TRUE (SavedStateFormat::readFxOrder (tree.getChildWithName (SavedStateFormat::fxOrderType)).has_value())
            << "round " << round << ": a whole order, each slot once";

        const auto sound = tree.getChildWithName (SavedStateFormat::capturedSoundType);
        EXPECT_EQ (sound.isValid(), SavedStateFormat::readCapturedSound (sound).has_value()) << "round " << round;
    }
} // namespace

TEST (StateThreadSafety, AHostSavesAndRestoresWhileTheEditorEditsAndTheAudioPlays)
{
    HalvoSynthAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    std::atomic<bool> editorDone { false };
    std::atomic<int> hostRounds { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int block = 0; ! editorDone.load() || block < 10; ++block)
        {
            midi.clear();
            if (block % 50 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + block % 24, 0.8f), 0);
            processor.processBlock (buffer, midi);
        }
    });

    std::thread host ([&]
    {
        std::mt19937 random (hostSeed);
        std::vector<juce::MemoryBlock> saved;
        for (int round = 0; ! editorDone.load() || round < minimumHostRounds; ++round)
        {
            juce::MemoryBlock state;
            processor.getStateInformation (state);
            expectWholeState (state, round);
            saved.push_back (std::move (state));

            if (round % 2 == 1)
            {
                const auto& earlier = saved[std::uniform_int_distribution<size_t> (0, saved.size() - 1) (random)];
                processor.setStateInformation (earlier.getData(), (int) earlier.getSize());
            }
            if (saved.size() > 6)
                saved.erase (saved.begin());
            hostRounds.store (round + 1);
        }
    });

    // The message thread's part, interleaved with the host's rounds.
    EditorSide editor (processor);
    for (int action = 0; action < editorActions; ++action)
    {
        editor.act();
        if (action % 20 == 0)
            std::this_thread::yield();
    }
    editorDone.store (true);

    host.join();
    audio.join();
    EXPECT_GE (hostRounds.load(), minimumHostRounds);

    // What is left is one sound: saved, restored elsewhere and saved again, it is the same.
    juce::MemoryBlock last;
    processor.getStateInformation (last);
    expectWholeState (last, -1);
    HalvoSynthAudioProcessor elsewhere;
    elsewhere.setStateInformation (last.getData(), (int) last.getSize());
    juce::MemoryBlock again;
    elsewhere.getStateInformation (again);
    EXPECT_EQ (again, last);
}

} // namespace halvo
