/*
 * Exercises the synth's sound and modulation panels through a real, shown editor and checks that
 * they lay out, respond to mouse drags and clicks, and change what the processor actually plays.
 * The fixture plays a note through the processor and reads raw parameter values, so each test can
 * drive the UI and then check both the parameter and the rendered audio. Scope and filter curves
 * only refresh when the editor's timerCallback runs, so tests call it directly after each change
 * before reading what the panels would draw.
 */
#include "engine/HalvoSynthAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "support/ProcessorTestHelpers.h"
#include "support/ShownEditor.h"
#include "support/UsableControls.h"
#include "ui/shell/HalvoSynthAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace halvo
{
namespace
{
    using test::expectUsable;
    using test::setParameter;

    /** The editor shown in a window, with notes to play. */
    class SoundPanels : public test::ShownEditor
    {
    protected:
        /** The left channel of a held note, after the note has settled. */
        std::vector<float> playNote (int note = 57, int blocks = 40)
        {
            // Holds the note for the given number of blocks and returns only that part of the left
            // channel as the result.
            juce::MidiBuffer on;
            on.addEvent (juce::MidiMessage::noteOn (1, note, 1.0f), 0);
            auto sound = test::renderLeftChannel (processor, blocks, blockSize, on);
            juce::MidiBuffer off;
            // All notes off, then 200 more blocks that are thrown away, so the note has gone
            // through its release before a later call in the same test starts rendering.
            off.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            test::renderLeftChannel (processor, 200, blockSize, off);
            return sound;
        }

        // Reads the processor's current raw parameter value by id, so a test can check what a UI
        // gesture actually wrote.
        float value (const char* id) { return processor.getParameters().getRawParameterValue (id)->load(); }
    };
} // namespace

TEST_F (SoundPanels, EveryControlOfTheSoundAndModulationPanelsCanBeSeenAndUsedAtEveryWindowSize)
{
    // Covers common sizes plus two extreme shapes, very tall and narrow (1000x1248) and very wide
    // and short (1920x650), where panels are most likely to be squeezed or pushed out.
    const std::pair<int, int> windows[] = { { 1000, 650 }, { 1100, 700 }, { 1280, 800 }, { 1440, 900 },
                                            { 1600, 1000 }, { 1920, 1248 }, { 1000, 1248 }, { 1920, 650 } };
    for (const auto& [width, height] : windows)
    {
        editor->setSize (width, height);
        const auto where = juce::String (width) + "x" + juce::String (height);

        // The mixer appears on both tabs, so it is checked on each; the other panels are only
        // added for the OSC tab.
        for (int tab : { HalvoSynthAudioProcessorEditor::oscTab, HalvoSynthAudioProcessorEditor::mixTab })
        {
            editor->selectTab (tab);
            std::vector<std::pair<juce::Component*, juce::String>> panels { { &editor->getMixerPanel(), "mixer" } };
            if (tab == HalvoSynthAudioProcessorEditor::oscTab)
            {
                for (int i = 0; i < 3; ++i)
                    panels.push_back ({ &editor->getOscPanel (i), "osc " + juce::String (i) });
                panels.push_back ({ &editor->getSubPanel(), "sub" });
                panels.push_back ({ &editor->getNoisePanel(), "noise" });
                panels.push_back ({ &editor->getFilterPanel (0), "filter 1" });
                panels.push_back ({ &editor->getFilterPanel (1), "filter 2" });
                panels.push_back ({ &editor->getEnvelopePanel(), "envelopes" });
                panels.push_back ({ &editor->getLfoPanel(), "lfos" });
                panels.push_back ({ &editor->getMacroPanel(), "macros" });
                panels.push_back ({ &editor->getVeloNotePanel(), "velocity and note" });
            }

            for (auto& [panel, name] : panels)
            {
                EXPECT_TRUE (panel->isVisible()) << name << " at " << where;
                // A panel must lie wholly inside the editor, not just overlap it, so no control is
                // clipped at the window edge.
                EXPECT_TRUE (editor->getLocalBounds().contains (panel->getBounds())) << name << " at " << where;
                // The message names panel, size and tab so a failure shows exactly which layout
                // broke.
                expectUsable (*panel, name + " at " + where + " tab " + juce::String (tab));
            }
        }
    }
}

TEST_F (SoundPanels, TheMixerIsTheSameOnBothTabsAndItsFadersSetTheLevelsThatAreHeard)
{
    // Only oscillator A sounds.
    setParameter (processor, ids::osc[1].level, 0.0f);
    // With every other source at zero, the rendered level depends only on fader A.
    setParameter (processor, ids::osc[2].level, 0.0f);
    setParameter (processor, ids::subOscLevel, 0.0f);
    setParameter (processor, ids::noiseLevel, 0.0f);

    editor->selectTab (HalvoSynthAudioProcessorEditor::mixTab);
    auto& mixer = editor->getMixerPanel();
    // On the MIX tab the mixer takes the enlarged layout slot; the same component moves to the
    // compact slot on the OSC tab.
    EXPECT_EQ (mixer.getBounds(), editor->getLayout().enlargedMixerPanel);

    // Drag fader A far above its column: full level.
    const auto column = mixer.getFaders()[0].bounds;
    // Dragging 40 px past the top of the column checks that the fader clamps at its maximum rather
    // than going past 1.0.
    mouse->drag (mixer, column.getCentre(), mixer, { column.getCentreX(), column.getY() - 40 });
    EXPECT_FLOAT_EQ (value (ids::osc[0].level), 1.0f);
    const auto loud = playNote();

    // On the OSC tab the same panel, compact, shows the level; a drag below the bottom silences A.
    editor->selectTab (HalvoSynthAudioProcessorEditor::oscTab);
    EXPECT_EQ (mixer.getBounds(), editor->getLayout().mixerPanel);
    // The compact fader reads back the value set on the other tab, showing it is the same panel
    // and parameter, not a copy.
    EXPECT_FLOAT_EQ (mixer.getFaders()[0].value, 1.0f);
    const auto compact = mixer.getFaders()[0].bounds;
    // The mirror case: 40 px below the bottom must clamp to exactly 0.
    mouse->drag (mixer, compact.getCentre(), mixer, { compact.getCentreX(), compact.getBottom() + 40 });
    EXPECT_FLOAT_EQ (value (ids::osc[0].level), 0.0f);
    const auto silent = playNote();

    // Loud must be clearly audible and silent near zero; the two thresholds are more than two
    // orders of magnitude apart.
    EXPECT_GT (settledRms (loud), 0.02);
    EXPECT_LT (settledRms (silent), 1.0e-4);
}

TEST_F (SoundPanels, TurningTheWtKnobOrChoosingATableRedrawsTheOscillatorsScope)
{
    // A table whose cycle changes along its positions.
    const auto& library = processor.getWavetableLibrary();
    // Searches for a table whose lookup at positions 0 and 1, with the other arguments equal,
    // differs by more than 0.1, so that moving the position visibly changes the scope; the first
    // such table is taken.
    int morphing = -1;
    for (int t = 0; t < WavetableLibrary::numTables && morphing < 0; ++t)
        if (std::abs (library.get (t).lookupMorphed (0.0f, 0, 512.0f) - library.get (t).lookupMorphed (1.0f, 0, 512.0f)) > 0.1f)
            morphing = t;
    // Without such a table the rest of the test could not tell a redraw from an unchanged scope.
    ASSERT_GE (morphing, 0);
    setParameter (processor, ids::osc[1].wavetable, (float) morphing);
    setParameter (processor, ids::osc[1].wtPos, 0.0f);

    auto& panel = editor->getOscPanel (1);
    // Runs the editor's timer tick by hand so the scope picks up the new table and position before
    // it is read.
    editor->timerCallback();
    ASSERT_TRUE (panel.scope.hasData);
    const auto before = panel.scope.points;

    // A musician drags oscillator B's WT knob up.
    auto& knob = *panel.wtPosKnob;
    const float position = value (ids::osc[1].wtPos);
    mouse->drag (knob, knob.getLocalBounds().getCentre(), knob, knob.getLocalBounds().getCentre() - juce::Point<int> (0, 80));
    // An 80 px upward drag must move the position by more than 0.2, enough to change the morphing
    // cycle noticeably.
    EXPECT_GT (value (ids::osc[1].wtPos), position + 0.2f);
    editor->timerCallback();
    EXPECT_NE (panel.scope.points, before) << "the scope follows the knob";
    EXPECT_FLOAT_EQ (panel.scope.wtPos, value (ids::osc[1].wtPos));

    const auto atPosition = panel.scope.points;
    // The next table index, wrapping to 0 after the last, so a different table is always chosen.
    setParameter (processor, ids::osc[1].wavetable, (float) ((morphing + 1) % WavetableLibrary::numTables));
    editor->timerCallback();
    EXPECT_NE (panel.scope.points, atPosition) << "another table, another cycle";

    // The other oscillators' scopes did not move.
    EXPECT_EQ (editor->getOscPanel (0).scope.wtPos, value (ids::osc[0].wtPos));
}

TEST_F (SoundPanels, SwitchingFilter2OffDrawsNoResponseAndTakesItOutOfTheSound)
{
    // Filter 2 in series after filter 1, a low-pass at its lowest cutoff: on, it all but mutes.
    setParameter (processor, ids::filterRouting, 0.0f);
    setParameter (processor, ids::filter[1].mode, 0.0f);
    // With filter 2 in series as a low-pass at 20, the note is nearly silent when filter 2 is on.
    setParameter (processor, ids::filter[1].cutoff, 20.0f);

    auto& panel = editor->getFilterPanel (1);
    // Filter 1 has no on button at all, so only filter 2 can be switched.
    ASSERT_EQ (editor->getFilterPanel (0).getOnButton(), nullptr) << "filter 1 is always on";
    auto* onButton = panel.getOnButton();
    ASSERT_NE (onButton, nullptr);
    // Filter 2 starts off, so the first click switches it on.
    ASSERT_FALSE (onButton->getToggleState());

    click (*onButton);
    ASSERT_EQ (value (ids::filter[1].enabled), 1.0f);
    editor->timerCallback();
    // When on, the response curve is drawn with 200 points after the next tick.
    EXPECT_EQ (panel.getCurve().points.size(), 200u);
    const auto filtered = playNote();

    click (*onButton);
    ASSERT_EQ (value (ids::filter[1].enabled), 0.0f);
    editor->timerCallback();
    EXPECT_TRUE (panel.getCurve().points.empty()) << "an off filter draws RESPONSE, not a curve";
    const auto open = playNote();

    // Switching filter 2 off must raise the level more than tenfold, showing it left the signal
    // path.
    EXPECT_GT (settledRms (open), 10.0 * settledRms (filtered));
}

TEST_F (SoundPanels, TheSoundPanelsKnobsAreModulationTargets)
{
    const auto targets = editor->getModulationWiring().getTargets();
    // Counts exactly one match, so a knob registered twice as a target fails as surely as a
    // missing one.
    const auto isTarget = [&targets] (HalvoKnob* knob) { return std::count (targets.begin(), targets.end(), knob) == 1; };

    for (int i = 0; i < 3; ++i)
        for (auto* knob : editor->getOscPanel (i).getKnobs())
            EXPECT_TRUE (knob->getParamId().isNotEmpty()) << "OSC " << i << " " << knob->getLabel();
    // Filter panels may return null entries in their knob list; those are skipped.
    for (int i = 0; i < 2; ++i)
        for (auto* knob : editor->getFilterPanel (i).getKnobs())
            if (knob != nullptr)
                EXPECT_TRUE (knob->getParamId().isNotEmpty()) << "filter " << i << " " << knob->getLabel();

    auto* cutoff = editor->getFilterPanel (0).getCutoffKnob();
    auto* wavetablePosition = editor->getOscPanel (0).wtPosKnob.get();
    ASSERT_NE (cutoff, nullptr);
    ASSERT_NE (wavetablePosition, nullptr);
    EXPECT_TRUE (isTarget (cutoff));
    EXPECT_TRUE (isTarget (wavetablePosition));

    // A source dropped on filter 1's CUT knob makes its route, and the ring shows on the next tick.
    const juce::DragAndDropTarget::SourceDetails lfo1 (juce::var ("MODSRC:LFO1"), nullptr, {});
    // The source is a drag description carrying the text MODSRC:LFO1, as a modulation source drag
    // would; the knob must accept it before the drop is tried.
    ASSERT_TRUE (cutoff->isInterestedInDragSource (lfo1));
    cutoff->itemDropped (lfo1);
    ASSERT_EQ (processor.getModRoutes().size(), 1u);
    // The drop on filter 1's cutoff creates exactly one route, keyed F1_CUTOFF.
    EXPECT_EQ (processor.getModRoutes()[0].destinationKey, "F1_CUTOFF");
    editor->timerCallback();
    // Only the knob that received the drop shows a ring; the oscillator's position knob stays
    // plain.
    EXPECT_TRUE (cutoff->isRingEnabled());
    EXPECT_FALSE (wavetablePosition->isRingEnabled());
}

} // namespace halvo
