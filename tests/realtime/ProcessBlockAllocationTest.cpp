#include "parameters/ParameterIds.h"
#include "support/AllocationCounting.h"
#include "support/EditorTestSupport.h"
#include "support/ProcessorTestHelpers.h"
#include "ui/shell/HalvoSynthAudioProcessorEditor.h"

#include <atomic>
#include <cmath>
#include <iterator>
#include <thread>

namespace
{
    using AllocationCounter = halvo::test::allocations::Counter;
} // namespace

namespace
{

using namespace halvo;

TEST (ProcessBlockAllocation, NoAllocationOnceItIsPrepared)
{
    HalvoSynthAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    // A first block settles everything that is created lazily.
    processor.processBlock (buffer, midi);

    // A captured sound, so that both capture modes really play.
    std::vector<float> cycle (2048);
    for (size_t i = 0; i < cycle.size(); ++i)
        cycle[i] = i < 1024 ? 0.5f : -0.5f;
    processor.getCaptureEngine().publishAnalysis (cycle.data(), std::vector<float> (24000, 0.3f), 48000.0, 220.0f, 1.0f);

    // The captured sound's preview, at a rate of its own so the resampler runs; it lasts a few
    // blocks and is started again for every setting, so it also ends inside measured blocks.
    juce::AudioBuffer<float> previewSound (1, 3000);
    for (int i = 0; i < previewSound.getNumSamples(); ++i)
        previewSound.setSample (0, i, 0.2f * std::sin (0.05f * (float) i));
    processor.publishCapturedAudio (previewSound, 44100.0);

    // User routes into the voices and into the LFOs, and a drawn LFO shape.
    // Also routes moved in knob travel, inside the voices and after them.
    for (const auto& [source, knob] : { std::pair { "LFO1", "oscAFineTune" }, { "MAC1", "filterCutoff" }, { "ENV2", "oscBLevel" },
                                        { "VEL", "filter2Drive" }, { "LFO3", "lfo1Rate" }, { "NOTE", "oscCWtPos" },
                                        { "ENV3", "oscAWarpAmt" }, { "LFO4", "unisonDetune" }, { "ENV2", "envAttack" },
                                        { "VEL", "filter1Mix" }, { "LFO5", "rackRevSize" }, { "MAC2", "fxDelayTime" },
                                        { "LFO6", "masterGain" }, { "LFO7", "rackChorDepth" },
                                        { "MODWHEEL", "filter2Cutoff" }, { "PRESSURE", "oscCLevel" }, { "SLIDE", "rackRevMix" } })
        ASSERT_TRUE (processor.createRouteFromDrop (source, knob)) << source << " on " << knob;
    processor.setLfoPoints (1, { { 0.0f, -1.0f }, { 0.5f, 1.0f }, { 1.0f, -1.0f } });
    processor.setLfoCustomActive (1, true);

    // Each setting is kept for the rest of the run, so later blocks exercise everything at once.
    const std::pair<const char*, float> settings[] = {
        { "globalTranspose", 0.0f },  { "globalTranspose", 7.0f }, { "unisonCount", 16.0f },
        { "oscAWarpMode", 1.0f },     { "oscAWarpAmt", 0.5f },     { "oscAFmAmt", 0.4f },
        { "oscBWarpMode", 5.0f },     { "oscBWarpAmt", 0.7f },     { "oscCLevel", 0.5f },
        { "subOscLevel", 0.5f },      { "noiseLevel", 0.2f },      { "captureEnabled", 1.0f },
        { "captureMode", 1.0f },      { "filter1Slope", 1.0f },    { "filter1Drive", 0.5f },
        { "filter2Enabled", 1.0f },   { "filterRouting", 1.0f },   { "voicePortamento", 0.2f },
        { "modDepthLfo1Cutoff", 0.5f }, { "modDepthEnv2OscAWtPos", 0.3f }, { "lfo2Sync", 7.0f },
        { "lfo3Shape", 5.0f },        { "macro1", 0.7f },          { "arpOn", 1.0f },
        { "arpMode", 3.0f },          { "arpRate", 5.0f },         { "arpHold", 1.0f },
        { "arpHold", 0.0f },          { "arpOn", 0.0f },           { "fxDriveMix", 0.5f },
        { "voiceMono", 1.0f },        { "voiceLegato", 1.0f },     { "voiceMono", 0.0f },
        { "fxDelayMix", 0.4f },       { "rackEqOn", 1.0f },        { "rackEqBell", 6.0f },
        { "rackCompOn", 1.0f },       { "rackDistOn", 1.0f },      { "rackSatOn", 1.0f },
        { "rackChorOn", 1.0f },       { "rackDelayOn", 1.0f },     { "rackRevOn", 1.0f },
    };

    int previewEndings = 0;
    for (const auto& [id, value] : settings)
    {
        test::setParameter (processor, id, value);
        if (! processor.isPreviewPlaying())
            processor.togglePreview();

        for (int block = 0; block < 8; ++block)
        {
            midi.clear();
            midi.addEvent (juce::MidiMessage::noteOn (1, 48 + block, 0.7f), 3);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64 + block), 100);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 8 * block), 101);
            midi.addEvent (juce::MidiMessage::aftertouchChange (1, 48 + block, 90), 102);
            midi.addEvent (juce::MidiMessage::channelPressureChange (1, 10 * block), 103);
            midi.addEvent (juce::MidiMessage::noteOff (1, 47 + block), 200);
            processor.getKeyboardState().noteOn (1, 72 + block, 0.5f);
            processor.queueEditorMidi (juce::MidiMessage::pitchWheel (1, 9000 + block), 0);
            // Changed, added and removed routes are picked up by the next block, on the audio thread.
            processor.setRouteDepthForParameter ("filterCutoff", 0.1f * (float) block);
            if (block % 2 == 0)
                processor.createRouteFromDrop ("LFO" + juce::String (block / 2 + 2), "oscBFineTune");
            else
                processor.removeRoute ((int) processor.getModRoutes().size() - 1);
            // A drawn shape republished and a rack slot moved, both taken up by the next block.
            processor.setLfoPoints (1, { { 0.0f, -1.0f }, { 0.1f * (float) block, 1.0f }, { 1.0f, -1.0f } });
            processor.moveRackSlot (block % 7, (block + 3) % 7);

            const bool previewWasPlaying = processor.isPreviewPlaying();
            const AllocationCounter counter;
            processor.processBlock (buffer, midi);
            EXPECT_EQ (counter.count(), 0) << "block " << block << " with " << id << " = " << value;

            if (previewWasPlaying && ! processor.isPreviewPlaying())
                ++previewEndings;
        }
    }

    // The preview really played to its end inside measured blocks, again and again.
    EXPECT_GE (previewEndings, (int) std::size (settings) / 2);
}

// The editor edits the sound on the message thread while the audio thread plays: routes made by
// dropping chips, ring and row depths, removals from the matrix and the knob menu, knob drags,
// LFO shapes drawn on the panel and set directly, envelope handles dragged and whole sounds
// restored. Every block the audio thread renders meanwhile
// is counted.
TEST (ProcessBlockAllocation, NoAllocationWhileTheEditorEditsTheSound)
{
    HalvoSynthAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    juce::MemoryBlock storedSound;
    processor.createRouteFromDrop ("MAC1", "filter2Cutoff");
    processor.getStateInformation (storedSound);
    processor.removeRoute (0);

    auto editor = std::make_unique<HalvoSynthAudioProcessorEditor> (processor);
    auto& wiring = editor->getModulationWiring();
    auto& matrix = editor->getModMatrixPanel();
    editor->selectTab (HalvoSynthAudioProcessorEditor::matrixTab);

    HalvoKnob cutoffKnob (*processor.getParameters().getParameter (ids::filter[0].cutoff), "CUTOFF", HalvoKnob::Size::Normal);
    cutoffKnob.setBounds (0, 0, 100, 100);
    editor->addAndMakeVisible (cutoffKnob);
    wiring.offerTarget (cutoffKnob);
    auto& lfoPanel = editor->getLfoPanel();
    auto& envelopePanel = editor->getEnvelopePanel();

    std::atomic<bool> editing { true };
    std::atomic<int> blocks { 0 }, allocatingBlocks { 0 };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        for (int n = 0; editing.load() || n < 200; ++n)
        {
            midi.clear();
            if (n % 16 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + (n / 16) % 24, 0.8f), 0);
            if (n % 16 == 12)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);

            const AllocationCounter counter;
            processor.processBlock (buffer, midi);
            if (counter.count() > 0)
                ++allocatingBlocks;
            ++blocks;
        }
    });

    const char* const sources[] = { "LFO1", "LFO4", "ENV2", "MAC3", "VEL", "NOTE", "BEND" };
    const char* const targets[] = { ids::filter[0].cutoff, ids::osc[0].level, ids::osc[1].wtPos, ids::lfo[0].rate, ids::subOscLevel };
    for (int round = 0; round < 60; ++round)
    {
        for (int i = 0; i < 6; ++i)
            wiring.createRouteFromDrop (sources[(round + i) % 7], targets[(round * 3 + i) % 5]);
        wiring.changeDepthFromRing (ids::filter[0].cutoff, -0.3f);

        if (! matrix.getRows().empty())
        {
            auto& row = *matrix.getRows().front();
            row.mouseDown (test::mouseEventAt (row, row.getDepthArea().getCentre().toFloat()));
            row.mouseDown (test::mouseEventAt (row, row.getRemoveArea().getCentre().toFloat()));
        }

        const auto menu = wiring.buildModMenu (ids::filter[0].cutoff);
        wiring.handleModMenuResult (ids::filter[0].cutoff, ModulationWiring::removeAllItem, menu.routePositions);

        cutoffKnob.mouseDown (test::mouseEventAt (cutoffKnob, { 50.0f, 50.0f }));
        cutoffKnob.mouseDrag (test::mouseEventAt (cutoffKnob, { 50.0f, (float) (round % 40) }));
        cutoffKnob.mouseUp (test::mouseEventAt (cutoffKnob, { 50.0f, (float) (round % 40) }));

        processor.setLfoPoints (1 + round % 10, { { 0.0f, -1.0f }, { 0.3f, (float) (round % 3) - 1.0f }, { 1.0f, -1.0f } });
        processor.setLfoCustomActive (1 + round % 10, round % 2 == 0);

        // A node drawn and dragged on the LFO panel, now and then the shape reset; an envelope
        // handle dragged.
        lfoPanel.selectLfo (round % 10);
        const auto node = lfoPanel.nodePosition ({ 0.5f, 0.0f });
        lfoPanel.mouseDown (test::mouseEventAt (lfoPanel, node));
        for (int step = 1; step <= 4; ++step)
            lfoPanel.mouseDrag (test::mouseEventAt (lfoPanel, lfoPanel.nodePosition ({ 0.5f, 0.2f * (float) step - 0.5f })));
        lfoPanel.mouseUp (test::mouseEventAt (lfoPanel, node));
        if (round % 7 == 6)
            lfoPanel.resetToPresetShape();

        const auto peak = envelopePanel.computePoints().peak;
        envelopePanel.mouseDown (test::mouseEventAt (envelopePanel, peak));
        envelopePanel.mouseDrag (test::mouseEventAt (envelopePanel, peak.translated ((float) (round % 9) - 4.0f, 0.0f)));
        envelopePanel.mouseUp (test::mouseEventAt (envelopePanel, peak));

        // The rack's arrows, the voicing switches, the wheels and the transpose buttons.
        auto& rack = editor->getFxRackPanel();
        rack.getRow (round % 7).upButton->onClick();
        rack.getRow ((round + 3) % 7).downButton->onClick();
        auto& voicing = editor->getVoicingArpPanel();
        for (auto* button : { &voicing.getMonoButton(), &voicing.getLegatoButton(), &voicing.getArpButton() })
            if (round % 3 == 0 || button == &voicing.getMonoButton())
                button->setToggleState (! button->getToggleState(), juce::sendNotificationSync);
        auto& keyboard = editor->getKeyboardPanel();
        keyboard.getPitchWheel().setValue ((round % 5) * 0.2 - 0.4, juce::sendNotificationSync);
        keyboard.getPitchWheel().onDragEnd();
        keyboard.getModWheel().setValue ((round % 4) * 0.25, juce::sendNotificationSync);
        keyboard.addSemitones (round % 2 == 0 ? 12 : -12);

        if (round % 10 == 9)
            processor.setStateInformation (storedSound.getData(), (int) storedSound.getSize());

        editor->timerCallback();
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    editing = false;
    audio.join();
    editor.reset();

    EXPECT_GT (blocks.load(), 200);
    EXPECT_EQ (allocatingBlocks.load(), 0) << "of " << blocks.load() << " blocks";
}

TEST (ProcessBlockAllocation, TheCounterSeesAllocations)
{
    const AllocationCounter counter;
    auto* p = new std::vector<int> (100);
    delete p;
    EXPECT_GE (counter.count(), 2);
}

} // namespace
