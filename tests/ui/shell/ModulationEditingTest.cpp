#include "engine/HalvoSynthAudioProcessor.h"
#include "modulation/ModulationNames.h"
#include "parameters/ParameterIds.h"
#include "support/EditorTestSupport.h"
#include "support/ProcessorTestHelpers.h"
#include "support/SignalAnalysis.h"
#include "ui/shell/HalvoSynthAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace halvo
{
namespace
{
    using test::setParameter;

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 480;

    /** One item of a menu as a line of text: "2000 LFO 1", "[Filter 1 Cutoff]", "> Assign modulation". */
    juce::StringArray describe (const juce::PopupMenu& menu)
    {
        juce::StringArray lines;
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSeparator)
                lines.add ("---");
            else if (item.isSectionHeader)
                lines.add ("[" + item.text + "]");
            else if (item.subMenu != nullptr)
                lines.add ("> " + item.text);
            else
                lines.add (juce::String (item.itemID) + " " + item.text);
        }
        return lines;
    }

    /** The editor shown in a window, with the filter cutoff's knob placed in the keyboard strip
        (no panel of the window holds it yet) and wired like every other knob. */
    class ModulationEditing : public ::testing::Test
    {
    protected:
        ModulationEditing()
        {
            processor.prepareToPlay (sampleRate, blockSize);
            editor = std::make_unique<HalvoSynthAudioProcessorEditor> (processor);
            shown = std::make_unique<test::ShownOnDesktop> (*editor);
            mouse = std::make_unique<test::DesktopMouse> (*editor);

            cutoffKnob = std::make_unique<HalvoKnob> (*processor.getParameters().getParameter (ids::filter[0].cutoff),
                                                      "CUTOFF", HalvoKnob::Size::Normal);
            cutoffKnob->setParamId (ids::filter[0].cutoff);
            editor->addAndMakeVisible (*cutoffKnob);
            cutoffKnob->setBounds (600, 696, 100, 100);
            wiring().wireAllModTargets();
        }

        ~ModulationEditing() override
        {
            cutoffKnob.reset();
            mouse.reset();
            shown.reset();
            editor.reset();
        }

        ModulationWiring& wiring() { return editor->getModulationWiring(); }
        ModMatrixPanel& matrix() { return editor->getModMatrixPanel(); }
        std::vector<UserModRoute> routes() { return processor.getModRoutes(); }

        ModSourceChip& chip (const juce::String& key)
        {
            for (auto& chip : matrix().getChips())
                if (chip->getSourceKey() == key)
                    return *chip;
            ADD_FAILURE() << "no chip " << key;
            return *matrix().getChips().front();
        }

        /** Drags a chip of the MATRIX tab onto a knob, as a musician's mouse would. */
        void dragChipOnto (const juce::String& key, HalvoKnob& knob)
        {
            editor->selectTab (HalvoSynthAudioProcessorEditor::matrixTab);
            // The previous drag's image leaves with the message loop, as in the application.
            ASSERT_TRUE (test::runMessageLoopUntil ([this] { return ! editor->isDragAndDropActive(); }));
            auto& source = chip (key);
            mouse->drag (source, source.getLocalBounds().getCentre(), knob, knob.getLocalBounds().getCentre());
        }

        /** The left channel of a held note. */
        std::vector<float> playNote (int note, int blocks)
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, note, 1.0f), 0);
            auto left = test::renderLeftChannel (processor, blocks, blockSize, midi);

            // The note ends and dies away, so the next one starts from silence.
            juce::MidiBuffer off;
            off.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            test::renderLeftChannel (processor, 100, blockSize, off);
            return left;
        }

        HalvoSynthAudioProcessor processor;
        std::unique_ptr<HalvoSynthAudioProcessorEditor> editor;
        std::unique_ptr<test::ShownOnDesktop> shown;
        std::unique_ptr<test::DesktopMouse> mouse;
        std::unique_ptr<HalvoKnob> cutoffKnob;
    };
} // namespace

TEST_F (ModulationEditing, DraggingLfo1OntoTheCutoffMakesARouteThatMovesTheSound)
{
    setParameter (processor, ids::filter[0].cutoff, 800.0f);
    setParameter (processor, ids::lfo[0].rate, 1.0f);
    EXPECT_LT (test::brightnessSpread (playNote (45, 200)), 1.2) << "without modulation the tone holds still";

    dragChipOnto ("LFO1", *cutoffKnob);

    ASSERT_EQ (routes().size(), 1u);
    EXPECT_EQ (routes()[0].sourceKey, "LFO1");
    EXPECT_EQ (routes()[0].destinationKey, "F1_CUTOFF");
    EXPECT_FLOAT_EQ (routes()[0].depth, 0.5f);
    EXPECT_TRUE (routes()[0].enabled);

    ASSERT_EQ (matrix().getRows().size(), 1u);
    EXPECT_EQ (matrix().getRows()[0]->getSourceText(), "LFO 1");
    EXPECT_EQ (matrix().getRows()[0]->getDestText(), "Filter 1 Cutoff");
    EXPECT_TRUE (cutoffKnob->isRingEnabled());
    EXPECT_FLOAT_EQ (cutoffKnob->getModDepth(), 0.5f);
    EXPECT_FALSE (cutoffKnob->isDropHighlighted());

    EXPECT_GT (test::brightnessSpread (playNote (45, 200)), 2.5) << "LFO 1 now sweeps the cutoff";

    // The same chip again re-arms the one route rather than adding a second.
    processor.setRouteDepth (0, -0.2f);
    dragChipOnto ("LFO1", *cutoffKnob);
    ASSERT_EQ (routes().size(), 1u);
    EXPECT_FLOAT_EQ (routes()[0].depth, 0.5f);
}

TEST_F (ModulationEditing, DraggingTheRingSetsTheDepthOfTheKnobsLastRoute)
{
    ASSERT_TRUE (processor.createRouteFromDrop ("LFO2", ids::filter[0].cutoff));
    editor->timerCallback();
    ASSERT_TRUE (cutoffKnob->isRingEnabled());

    // The ring's place is known once the knob has been drawn.
    test::renderComponent (*cutoffKnob);
    const auto centre = cutoffKnob->getRingCentre().roundToInt();
    const juce::Point<int> onRing (centre.x + juce::roundToInt (cutoffKnob->getRingRadius()) + 2, centre.y);
    ASSERT_TRUE (cutoffKnob->getLocalBounds().contains (onRing));

    // 60 pixels up is a quarter of the 240-pixel range.
    mouse->drag (*cutoffKnob, onRing, *cutoffKnob, onRing.translated (0, -60));
    EXPECT_NEAR (routes()[0].depth, 0.75f, 0.01f);
    EXPECT_NEAR (cutoffKnob->getModDepth(), 0.75f, 0.01f);
    ASSERT_EQ (matrix().getRows().size(), 1u);
    EXPECT_NEAR (matrix().getRows()[0]->getDepth(), 0.75f, 0.01f);
    EXPECT_FLOAT_EQ (processor.getParameters().getParameter (ids::filter[0].cutoff)->getValue(),
                     processor.getParameters().getParameter (ids::filter[0].cutoff)->getDefaultValue())
        << "the ring drag leaves the knob's own value alone";
}

TEST_F (ModulationEditing, TheKnobMenuListsTheSourcesAndTheRoutesToRemove)
{
    // One route: assign, and one remove entry, no "Remove all".
    ASSERT_TRUE (processor.createRouteFromDrop ("LFO1", ids::filter[0].cutoff));
    auto one = wiring().buildModMenu (ids::filter[0].cutoff);
    auto lines = describe (one.menu);
    EXPECT_EQ (lines[0], "[Filter 1 Cutoff]");
    EXPECT_EQ (lines[1], "> Assign modulation");
    EXPECT_EQ (lines[2], "2000 LFO 1");
    EXPECT_EQ (lines[2 + numModulationSources - 1], "2025 NOTE");
    EXPECT_EQ (lines[2 + numModulationSources], "---");
    EXPECT_EQ (lines[3 + numModulationSources], "1 Remove  LFO 1   (depth 0.50)");
    EXPECT_EQ (lines.size(), 4 + numModulationSources);
    EXPECT_EQ (one.routePositions, std::vector<int> { 0 });

    // Two routes to the knob among others: both listed with their depths, then "Remove all".
    ASSERT_TRUE (processor.createRouteFromDrop ("VEL", ids::osc[0].level));
    ASSERT_TRUE (processor.createRouteFromDrop ("MAC3", ids::filter[0].cutoff));
    processor.setRouteDepth (2, 0.75f);
    const auto two = wiring().buildModMenu (ids::filter[0].cutoff);
    lines = describe (two.menu);
    EXPECT_EQ (lines.size(), 7 + numModulationSources);
    EXPECT_EQ (lines[3 + numModulationSources], "1 Remove  LFO 1   (depth 0.50)");
    EXPECT_EQ (lines[4 + numModulationSources], "2 Remove  MACRO 3   (depth 0.75)");
    EXPECT_EQ (lines[5 + numModulationSources], "---");
    EXPECT_EQ (lines[6 + numModulationSources], "999 Remove all");
    EXPECT_EQ (two.routePositions, (std::vector<int> { 0, 2 }));

    // Both reach the ring: 0.5 + 0.75 clamps to a full arc.
    editor->timerCallback();
    EXPECT_FLOAT_EQ (cutoffKnob->getModDepth(), 1.0f);

    // A parameter without a destination has no menu at all.
    EXPECT_TRUE (wiring().buildModMenu (ids::masterGain).isEmpty());
}

TEST_F (ModulationEditing, TheKnobMenusChoicesChangeTheRoutes)
{
    const juce::String cutoff = ids::filter[0].cutoff;
    ASSERT_TRUE (processor.createRouteFromDrop ("LFO1", cutoff));
    ASSERT_TRUE (processor.createRouteFromDrop ("VEL", ids::osc[0].level));
    ASSERT_TRUE (processor.createRouteFromDrop ("MAC3", cutoff));
    const auto menu = wiring().buildModMenu (cutoff);

    // Dismissed, unknown above the sources, or a remove entry the menu never had: nothing.
    for (const int result : { 0, 2026, 5000, 3, -1 })
    {
        wiring().handleModMenuResult (cutoff, result, menu.routePositions);
        EXPECT_EQ (routes().size(), 3u) << result;
    }

    // "Remove" 2 takes the MAC3 route, the one the menu showed second.
    wiring().handleModMenuResult (cutoff, 2, menu.routePositions);
    ASSERT_EQ (routes().size(), 2u);
    EXPECT_EQ (routes()[1].sourceKey, "VEL");
    ASSERT_EQ (matrix().getRows().size(), 2u);

    // Assigning a source from the sub-menu: BEND is source 4.
    wiring().handleModMenuResult (cutoff, 2004, menu.routePositions);
    ASSERT_EQ (routes().size(), 3u);
    EXPECT_EQ (routes()[2].sourceKey, "BEND");
    EXPECT_EQ (routes()[2].destinationKey, "F1_CUTOFF");

    // "Remove all" from a fresh menu takes both cutoff routes and leaves the other.
    const auto fresh = wiring().buildModMenu (cutoff);
    wiring().handleModMenuResult (cutoff, ModulationWiring::removeAllItem, fresh.routePositions);
    ASSERT_EQ (routes().size(), 1u);
    EXPECT_EQ (routes()[0].sourceKey, "VEL");
    EXPECT_FALSE (cutoffKnob->isRingEnabled());
    EXPECT_EQ (matrix().getRows().size(), 1u);
}

TEST_F (ModulationEditing, ARightClickOpensTheMenuAndADismissalChangesNothing)
{
    ASSERT_TRUE (processor.createRouteFromDrop ("LFO1", ids::filter[0].cutoff));
    const int windowsBefore = juce::Desktop::getInstance().getNumComponents();

    const auto centre = cutoffKnob->getLocalBounds().getCentre();
    mouse->press (*cutoffKnob, centre, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    mouse->release (*cutoffKnob, centre);
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return juce::Desktop::getInstance().getNumComponents() > windowsBefore; }))
        << "the menu opened";

    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    test::runMessageLoop (100);
    EXPECT_EQ (routes().size(), 1u);
}

TEST_F (ModulationEditing, TheMasterKnobRefusesSources)
{
    auto* master = editor->getHeaderMasterKnob();
    ASSERT_NE (master, nullptr);
    EXPECT_EQ (master->onModSourceDropped, nullptr);
    EXPECT_TRUE (master->getTooltip().isEmpty());

    dragChipOnto ("LFO1", *master);
    EXPECT_TRUE (routes().empty());
    EXPECT_FALSE (master->isRingEnabled());

    // The knob that can be modulated is in the wired list, the master knobs are not.
    const auto& wired = wiring().getModTargetKnobs();
    EXPECT_EQ (std::count (wired.begin(), wired.end(), cutoffKnob.get()), 1);
    EXPECT_EQ (std::count (wired.begin(), wired.end(), master), 0);
}

TEST_F (ModulationEditing, ALoadedSoundBringsItsRoutesToTheRowsAndRings)
{
    // A sound with two routes, one of them to the cutoff, saved as a host would.
    ASSERT_TRUE (processor.createRouteFromDrop ("ENV2", ids::osc[1].level));
    ASSERT_TRUE (processor.createRouteFromDrop ("MAC1", ids::filter[0].cutoff));
    juce::MemoryBlock stored;
    processor.getStateInformation (stored);
    processor.removeRoutes ({ 0, 1 });

    ASSERT_TRUE (processor.createRouteFromDrop ("LFO1", ids::osc[0].level));
    editor->selectTab (HalvoSynthAudioProcessorEditor::matrixTab);
    editor->timerCallback();
    ASSERT_EQ (matrix().getRows().size(), 1u);
    ASSERT_FALSE (cutoffKnob->isRingEnabled());

    processor.setStateInformation (stored.getData(), (int) stored.getSize());
    editor->timerCallback();
    ASSERT_EQ (matrix().getRows().size(), 2u);
    EXPECT_EQ (matrix().getRows()[0]->getSourceText(), "ENV 2");
    EXPECT_EQ (matrix().getRows()[1]->getDestText(), "Filter 1 Cutoff");
    EXPECT_TRUE (cutoffKnob->isRingEnabled());

    // The rows now stand for the loaded routes: removing the first removes ENV 2's.
    auto& first = *matrix().getRows()[0];
    first.mouseDown (test::mouseEventAt (first, first.getRemoveArea().getCentre().toFloat()));
    ASSERT_EQ (routes().size(), 1u);
    EXPECT_EQ (routes()[0].sourceKey, "MAC1");

    // Rows are rebuilt for a replaced sound even while the MATRIX tab is hidden.
    editor->selectTab (HalvoSynthAudioProcessorEditor::oscTab);
    processor.setStateInformation (stored.getData(), (int) stored.getSize());
    editor->timerCallback();
    EXPECT_EQ (matrix().getRows().size(), 2u);
}

TEST_F (ModulationEditing, TheMatrixTabWithThreeRoutesIsDrawnAtBothSizes)
{
    ASSERT_TRUE (processor.createRouteFromDrop ("LFO1", ids::filter[0].cutoff));
    ASSERT_TRUE (processor.createRouteFromDrop ("MAC2", ids::osc[1].wtPos));
    ASSERT_TRUE (processor.createRouteFromDrop ("VEL", ids::osc[0].level));
    processor.setRouteDepth (1, -0.6f);
    editor->selectTab (HalvoSynthAudioProcessorEditor::matrixTab);

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("editor-screenshots");
    ASSERT_TRUE (folder.createDirectory());
    cutoffKnob->setVisible (false);   // the test's own knob is no part of the window

    for (const auto& [width, height] : { std::pair { 1280, 800 }, std::pair { 1000, 650 } })
    {
        editor->setSize (width, height);
        editor->timerCallback();
        const auto image = test::renderComponent (*editor);

        const auto file = folder.getChildFile ("editor-" + juce::String (width) + "x" + juce::String (height) + "-matrix-3-routes.png");
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));

        // Every row and every chip lies inside the window and can be seen.
        ASSERT_EQ (matrix().getRows().size(), 3u);
        for (const auto& row : matrix().getRows())
        {
            const auto area = editor->getLocalArea (row.get(), row->getLocalBounds());
            EXPECT_TRUE (editor->getLocalBounds().contains (area)) << area.toString();
            EXPECT_TRUE (editor->getLocalArea (&matrix().getRowViewport(), matrix().getRowViewport().getLocalBounds()).contains (area));
        }
        for (const auto& chip : matrix().getChips())
            EXPECT_TRUE (matrix().getLocalBounds().contains (chip->getBounds())) << chip->getSourceKey();
    }
}

} // namespace halvo
