#include "engine/HalvoSynthAudioProcessor.h"
#include "modulation/ModulationNames.h"
#include "parameters/ParameterIds.h"
#include "support/EditorTestSupport.h"
#include "support/ProcessorTestHelpers.h"
#include "support/SignalAnalysis.h"
#include "ui/shell/HalvoSynthAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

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

    /** The editor shown in a window, with a knob of its own on the filter cutoff placed in the
        keyboard strip (so that it shows on every tab) and offered to the wiring as the panels
        offer theirs. */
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
            editor->addAndMakeVisible (*cutoffKnob);
            cutoffKnob->setBounds (600, 696, 100, 100);
            wiring().offerTarget (*cutoffKnob);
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

        /** Carries a chip to a control as a musician would: picks it up on the tab that shows it,
            rests on the control's tab until that opens when the control lies on another, and
            lets go on the control; `beforeLettingGo` runs while the chip is over it. */
        void carry (ModSourceChip& chip, juce::Component& control, int controlTab,
                    const std::function<void()>& beforeLettingGo = {})
        {
            ASSERT_TRUE (chip.isShowing()) << chip.getSourceKey();
            ASSERT_TRUE (test::runMessageLoopUntil ([this] { return ! editor->isDragAndDropActive(); }));
            // The window's own news from the display (the pointer found inside it, with no
            // button down) is taken in first: arriving while the chip rests on a tab, it would
            // let go of the chip.
            test::runMessageLoop (100);
            const auto start = chip.getLocalBounds().getCentre();
            mouse->press (chip, start);
            mouse->glide (chip, start.translated (6, 0), 3);
            ASSERT_TRUE (editor->isDragAndDropActive()) << "the chip was picked up";

            if (editor->getCurrentTab() != controlTab)
            {
                auto& tab = editor->getTabButton (controlTab);
                mouse->glide (tab, tab.getLocalBounds().getCentre());
                ASSERT_TRUE (test::runMessageLoopUntil ([&] { return editor->getCurrentTab() == controlTab; }, 3000))
                    << "the tab opens under the resting chip";
            }

            ASSERT_TRUE (control.isShowing());
            mouse->glide (control, control.getLocalBounds().getCentre());
            if (beforeLettingGo)
                beforeLettingGo();
            mouse->release (control, control.getLocalBounds().getCentre());
        }

        /** Half a second of a note from a freshly prepared processor, which the note then
            leaves silent again: the same sound gives the same samples. */
        std::vector<float> render()
        {
            processor.prepareToPlay (sampleRate, blockSize);
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, 48, 0.9f), 0);
            auto left = test::renderLeftChannel (processor, 50, blockSize, midi);

            juce::MidiBuffer off;
            off.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            test::renderLeftChannel (processor, 300, blockSize, off);
            return left;
        }

        /** How far one rendering is from another, relative to the first's level. */
        static double difference (const std::vector<float>& reference, const std::vector<float>& other)
        {
            std::vector<float> delta (reference.size());
            for (size_t i = 0; i < reference.size(); ++i)
                delta[i] = other[i] - reference[i];
            return test::rms (delta.data(), (int) delta.size()) / std::max (test::rms (reference.data(), (int) reference.size()), 1.0e-9);
        }

        /** Drops the chip on the knob through the mouse and checks what a musician would: the
            route, the ring, and a sound that moved. */
        void expectTheDropMovesTheSound (ModSourceChip& chip, HalvoKnob& knob, int knobTab)
        {
            const auto before = render();
            ASSERT_GT (test::rms (before.data(), (int) before.size()), 0.001) << "the sound is heard";
            const auto unchanged = difference (before, render());
            ASSERT_LT (unchanged, 0.02) << "the same sound renders (nearly) the same";

            carry (chip, knob, knobTab);

            const auto* destination = findDestByApvtsId (knob.getParamId());
            ASSERT_NE (destination, nullptr);
            ASSERT_EQ (routes().size(), 1u);
            EXPECT_EQ (routes()[0].sourceKey, chip.getSourceKey());
            EXPECT_EQ (routes()[0].destinationKey, destination->key);
            EXPECT_TRUE (knob.isRingEnabled());
            EXPECT_FLOAT_EQ (knob.getModDepth(), 0.5f);
            EXPECT_FALSE (wiring().getNotice().isVisible());

            EXPECT_GT (difference (before, render()), std::max (0.05, 5.0 * unchanged)) << chip.getCaption() << " moves " << destination->label;
        }

        /** Every knob of the window, depth first. */
        std::vector<HalvoKnob*> knobsOfTheWindow()
        {
            std::vector<HalvoKnob*> knobs;
            std::function<void (juce::Component&)> visit = [&] (juce::Component& parent)
            {
                for (auto* child : parent.getChildren())
                {
                    if (auto* knob = dynamic_cast<HalvoKnob*> (child))
                        knobs.push_back (knob);
                    visit (*child);
                }
            };
            visit (*editor);
            return knobs;
        }

        HalvoKnob& rackKnob (int module, int index) { return *editor->getFxRackPanel().getRow (module).knobs[(size_t) index]; }
        static constexpr int reverb = 6;
        static constexpr int reverbMix = 3;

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
    const int last = numModulationSources - 1;
    EXPECT_EQ (lines[2 + (size_t) last], juce::String (2000 + last) + " " + sourceInfo (ModulationSourceId (last)).label);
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
    EXPECT_TRUE (wiring().buildModMenu (ids::globalTranspose).isEmpty());
}

TEST_F (ModulationEditing, TheKnobMenusChoicesChangeTheRoutes)
{
    const juce::String cutoff = ids::filter[0].cutoff;
    ASSERT_TRUE (processor.createRouteFromDrop ("LFO1", cutoff));
    ASSERT_TRUE (processor.createRouteFromDrop ("VEL", ids::osc[0].level));
    ASSERT_TRUE (processor.createRouteFromDrop ("MAC3", cutoff));
    const auto menu = wiring().buildModMenu (cutoff);

    // Dismissed, unknown above the sources, or a remove entry the menu never had: nothing.
    for (const int result : { 0, 2000 + numModulationSources, 5000, 3, -1 })
    {
        wiring().handleModMenuResult (cutoff, result, menu.routePositions);
        EXPECT_EQ (routes().size(), 3u) << result;
    }

    // "Remove" 2 takes the MAC3 route, the one the menu showed second.
    wiring().handleModMenuResult (cutoff, 2, menu.routePositions);
    ASSERT_EQ (routes().size(), 2u);
    EXPECT_EQ (routes()[1].sourceKey, "VEL");
    ASSERT_EQ (matrix().getRows().size(), 2u);

    // Assigning a source from the sub-menu.
    wiring().handleModMenuResult (cutoff, ModulationWiring::assignItemBase + (int) modsource::bend, menu.routePositions);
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

TEST_F (ModulationEditing, TheMasterKnobTakesAnLfoButNoPerNoteSourceAndWholeStepsTakeNothing)
{
    auto* master = editor->getHeaderMasterKnob();
    ASSERT_NE (master, nullptr);
    EXPECT_TRUE (master->getTooltip().isNotEmpty());

    dragChipOnto ("LFO1", *master);
    ASSERT_EQ (routes().size(), 1u);
    EXPECT_EQ (routes()[0].destinationKey, ids::masterGain);
    EXPECT_TRUE (master->isRingEnabled());

    // Velocity has a value per note: the master gain acts once on the whole sound.
    dragChipOnto ("VEL", *master);
    EXPECT_EQ (routes().size(), 1u);
    EXPECT_TRUE (wiring().getNotice().isVisible());
    EXPECT_EQ (wiring().getNotice().getText(), "VELO plays per note: it cannot move Master Gain, which acts on the whole sound.");

    // A knob of whole steps has no destination: it takes no chips and says nothing of them.
    auto* transpose = editor->getGlobalPanel().getTransposeKnob();
    ASSERT_NE (transpose, nullptr);
    EXPECT_EQ (transpose->getModulationHandlers().sourceDropped, nullptr);
    EXPECT_TRUE (transpose->getTooltip().isEmpty());
    EXPECT_FALSE (transpose->isInterestedInDragSource ({ juce::var ("MODSRC:LFO1"), nullptr, {} }));

    const auto targets = wiring().getTargets();
    EXPECT_EQ (std::count (targets.begin(), targets.end(), master), 1);
    EXPECT_EQ (std::count (targets.begin(), targets.end(), transpose), 0);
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

//==============================================================================
TEST_F (ModulationEditing, AnLfoChipCarriedToTheWarpKnobMovesTheSound)
{
    setParameter (processor, ids::osc[0].warpMode, 1.0f);   // Bend
    setParameter (processor, ids::osc[0].warpAmt, 0.3f);
    setParameter (processor, ids::lfo[0].rate, 3.0f);
    auto& chip = editor->getLfoPanel().getSourceChip();
    ASSERT_EQ (chip.getSourceKey(), "LFO1");

    expectTheDropMovesTheSound (chip, *editor->getOscPanel (0).warpKnob, HalvoSynthAudioProcessorEditor::oscTab);
}

TEST_F (ModulationEditing, AnLfoChipCarriedToTheGlobalTabsDetuneKnobMovesTheSound)
{
    setParameter (processor, ids::unisonCount, 4.0f);
    setParameter (processor, ids::unisonDetune, 10.0f);
    setParameter (processor, ids::lfo[0].rate, 3.0f);
    auto* detune = editor->getVoicingArpPanel().getDetuneKnob();
    ASSERT_NE (detune, nullptr);

    expectTheDropMovesTheSound (editor->getLfoPanel().getSourceChip(), *detune, HalvoSynthAudioProcessorEditor::globalTab);
}

TEST_F (ModulationEditing, AMacroChipDroppedOnTheAttackKnobMovesTheSound)
{
    setParameter (processor, ids::macro[0], 1.0f);
    auto* attack = editor->getEnvelopePanel().getAttackKnob();
    ASSERT_NE (attack, nullptr);
    ASSERT_EQ (attack->getParamId(), juce::String (ids::env[0].attack));

    expectTheDropMovesTheSound (editor->getMacroPanel().getChip (0), *attack, HalvoSynthAudioProcessorEditor::oscTab);
}

TEST_F (ModulationEditing, AnLfoChipCarriedToTheReverbsMixKnobMovesTheSound)
{
    setParameter (processor, ids::rackRevOn, 1.0f);
    setParameter (processor, ids::rackRevSize, 0.6f);
    setParameter (processor, ids::lfo[0].rate, 3.0f);

    expectTheDropMovesTheSound (editor->getLfoPanel().getSourceChip(), rackKnob (reverb, reverbMix),
                                HalvoSynthAudioProcessorEditor::fxTab);
}

TEST_F (ModulationEditing, APerNoteChipOnTheReverbsMixMakesNoRouteAndTheKnobSaysWhy)
{
    // ENV 2 is picked up from the envelope panel, with its tab clicked first.
    auto& envelopes = editor->getEnvelopePanel();
    mouse->press (envelopes.getTab (1), { 5, 5 });
    mouse->release (envelopes.getTab (1), { 5, 5 });
    auto& envelopeChip = envelopes.getSourceChip();
    ASSERT_EQ (envelopeChip.getSourceKey(), "ENV2");
    auto& mix = rackKnob (reverb, reverbMix);

    bool refusedWhileOver = false;
    carry (envelopeChip, mix, HalvoSynthAudioProcessorEditor::fxTab, [&] { refusedWhileOver = mix.isDropRefused(); });
    EXPECT_TRUE (refusedWhileOver) << "the hover already shows the refusal";

    EXPECT_TRUE (routes().empty());
    EXPECT_FALSE (mix.isRingEnabled());
    editor->timerCallback();
    EXPECT_TRUE (matrix().getRows().empty());

    // The message, beside the knob, in front of the rack.
    const auto& notice = wiring().getNotice();
    ASSERT_TRUE (notice.isVisible());
    EXPECT_EQ (notice.getText(), "ENV 2 plays per note: it cannot move Reverb Mix, which acts on the whole sound.");
    const auto knobArea = editor->getLocalArea (&mix, mix.getLocalBounds());
    EXPECT_TRUE (editor->getLocalBounds().contains (notice.getBounds()));
    EXPECT_TRUE (notice.getY() > knobArea.getBottom() || notice.getBottom() < knobArea.getY()) << notice.getBounds().toString();
    EXPECT_LT (std::min (std::abs (notice.getY() - knobArea.getBottom()), std::abs (knobArea.getY() - notice.getBottom())), 12);
    EXPECT_GT (editor->getIndexOfChildComponent (&notice), editor->getIndexOfChildComponent (&editor->getFxRackPanel()));

    // The same knob takes an LFO from the matrix's palette, and the message makes way.
    editor->selectTab (HalvoSynthAudioProcessorEditor::matrixTab);
    carry (chip ("LFO3"), mix, HalvoSynthAudioProcessorEditor::fxTab);
    ASSERT_EQ (routes().size(), 1u);
    EXPECT_EQ (routes()[0].sourceKey, "LFO3");
    EXPECT_FALSE (notice.isVisible());
}

TEST_F (ModulationEditing, TheMenuOfAKnobThatActsOnTheWholeSoundOffersOnlyTheWholeInstrumentsSources)
{
    juce::StringArray offered;
    const auto menu = wiring().buildModMenu (ids::rackRevMix);
    for (juce::PopupMenu::MenuItemIterator it (menu.menu, true); it.next();)
        if (it.getItem().itemID >= ModulationWiring::assignItemBase)
            offered.add (modSourceTable()[(size_t) (it.getItem().itemID - ModulationWiring::assignItemBase)].key);

    juce::StringArray expected;
    for (const auto& source : modSourceTable())
        if (source.scope == ModulationScope::global)
            expected.add (source.key);
    EXPECT_EQ (offered, expected);
    EXPECT_EQ (offered.size(), numLfos + numMacros + numControllerSources);

    // A refused choice arriving anyway (from an older menu) makes no route either.
    wiring().handleModMenuResult (ids::rackRevMix, ModulationWiring::assignItemBase + (int) modsource::velocity, menu.routePositions);
    EXPECT_TRUE (routes().empty());
    EXPECT_TRUE (wiring().getNotice().isVisible());
}

TEST_F (ModulationEditing, SwitchingLfosKeepsTheKnobsAndTheirRingsFollowTheLfoShown)
{
    auto& lfos = editor->getLfoPanel();
    auto* const rate = lfos.getRateKnob();
    auto* const phase = lfos.getPhaseKnob();
    ASSERT_TRUE (processor.createRouteFromDrop ("MAC1", ids::lfo[1].rate));
    editor->timerCallback();
    EXPECT_FALSE (rate->isRingEnabled()) << "LFO 1's rate has no route";

    const auto clickTab = [&] (int index)
    {
        mouse->press (lfos.getTab (index), { 5, 5 });
        mouse->release (lfos.getTab (index), { 5, 5 });
    };

    // LFO 2: the same knobs, and the ring shows at once, before any tick.
    clickTab (1);
    ASSERT_EQ (lfos.getRateKnob(), rate);
    ASSERT_EQ (lfos.getPhaseKnob(), phase);
    EXPECT_TRUE (rate->isRingEnabled());
    EXPECT_FLOAT_EQ (rate->getModDepth(), 0.5f);
    EXPECT_FALSE (phase->isRingEnabled());

    // A chip dropped on the knob now reaches LFO 2's rate, and the menu names it.
    carry (editor->getMacroPanel().getChip (1), *rate, HalvoSynthAudioProcessorEditor::oscTab);
    ASSERT_EQ (routes().size(), 2u);
    EXPECT_EQ (routes()[1].sourceKey, "MAC2");
    EXPECT_EQ (routes()[1].destinationKey, "LFO2_RATE");
    EXPECT_FLOAT_EQ (rate->getModDepth(), 1.0f);

    // Back on LFO 1 the ring is gone again; each knob is still one target.
    clickTab (0);
    EXPECT_FALSE (rate->isRingEnabled());
    EXPECT_FLOAT_EQ (rate->getModDepth(), 0.0f);
    const auto targets = wiring().getTargets();
    EXPECT_EQ (std::count (targets.begin(), targets.end(), rate), 1);
    EXPECT_EQ (std::count (targets.begin(), targets.end(), phase), 1);
}

TEST_F (ModulationEditing, EveryKnobWithADestinationIsOneTargetAndNoOtherKnobIs)
{
    const auto check = [this] (const char* when)
    {
        const auto knobs = knobsOfTheWindow();
        const auto targets = wiring().getTargets();
        int withDestination = 0, without = 0;
        for (auto* knob : knobs)
        {
            const auto& id = knob->getParamId();
            const bool hasDestination = findDestByApvtsId (id) != nullptr;
            auto& parameter = knob->getParameter();
            const bool stepped = dynamic_cast<juce::AudioParameterBool*> (&parameter) != nullptr
                                 || dynamic_cast<juce::AudioParameterChoice*> (&parameter) != nullptr
                                 || dynamic_cast<juce::AudioParameterInt*> (&parameter) != nullptr;
            EXPECT_FALSE (stepped && hasDestination) << id << " " << when;

            ++(hasDestination ? withDestination : without);
            EXPECT_EQ (std::count (targets.begin(), targets.end(), knob), hasDestination ? 1 : 0) << id << " " << when;
            EXPECT_EQ (knob->getModulationHandlers().sourceDropped != nullptr, hasDestination) << id << " " << when;
        }

        EXPECT_EQ ((int) targets.size(), withDestination) << "no target but the window's knobs " << when;
        EXPECT_GE (withDestination, 50) << when;
        EXPECT_GE (without, 10) << "macros, whole steps: " << when;
    };

    check ("as built");
    editor->getLfoPanel().selectLfo (6);
    editor->getEnvelopePanel().selectEnvelope (3);
    check ("after LFO 7 and ENV 4 were selected");
}

TEST_F (ModulationEditing, ScreenshotsShowTheRingsOfTheRackAndTheTagsOfTheMatrix)
{
    setParameter (processor, ids::rackRevOn, 1.0f);
    setParameter (processor, ids::rackDistOn, 1.0f);
    ASSERT_TRUE (processor.createRouteFromDrop ("LFO1", ids::rackRevMix));
    ASSERT_TRUE (processor.createRouteFromDrop ("MAC2", ids::rackDistMix));
    ASSERT_TRUE (processor.createRouteFromDrop ("ENV2", ids::osc[0].warpAmt));
    ASSERT_TRUE (processor.createRouteFromDrop ("LFO4", ids::masterGain));
    processor.setRouteDepth (1, -0.7f);
    cutoffKnob->setVisible (false);   // the test's own knob is no part of the window

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("editor-screenshots");
    ASSERT_TRUE (folder.createDirectory());
    const auto save = [&folder] (const juce::Image& image, const juce::String& name)
    {
        const auto file = folder.getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
    };
    const auto amberPixels = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (const auto p = image.getPixelAt (x, y);
                    p.getRed() > 120 && p.getGreen() * 5 < p.getRed() * 4 && p.getBlue() + 90 < p.getRed())
                    ++count;
        return count;
    };

    for (const auto& [width, height] : { std::pair { 1280, 800 }, std::pair { 1000, 650 } })
    {
        const auto size = juce::String (width) + "x" + juce::String (height);
        editor->setSize (width, height);

        editor->selectTab (HalvoSynthAudioProcessorEditor::fxTab);
        editor->timerCallback();
        auto image = test::renderComponent (*editor);
        save (image, "editor-" + size + "-fx-modulated.png");

        // The reverb's and the distortion's mix wear their rings in amber; an unrouted knob of
        // the same size shows only its gold.
        auto& quiet = rackKnob (reverb, 0);
        const int quietPixels = amberPixels (image, editor->getLocalArea (&quiet, quiet.getLocalBounds()));
        EXPECT_LT (quietPixels, 5) << size;
        for (auto* knob : { &rackKnob (reverb, reverbMix), &rackKnob (2, 1) })
        {
            EXPECT_TRUE (knob->isRingEnabled()) << size;
            EXPECT_GT (amberPixels (image, editor->getLocalArea (knob, knob->getLocalBounds())), quietPixels + 20)
                << size << " " << knob->getParamId();
        }

        editor->selectTab (HalvoSynthAudioProcessorEditor::matrixTab);
        editor->timerCallback();
        image = test::renderComponent (*editor);
        save (image, "editor-" + size + "-matrix-whole-sound.png");

        // Rows 1, 2 and 4 act on the whole sound and show their tag; row 3 (a voice's warp) not.
        ASSERT_EQ (matrix().getRows().size(), 4u);
        for (size_t i = 0; i < 4; ++i)
        {
            const auto& row = *matrix().getRows()[i];
            EXPECT_EQ (row.actsOnWholeSound(), i != 2) << size << " row " << i;
            if (auto* tag = dynamic_cast<juce::Component*> (row.getWholeSoundTag()))
                EXPECT_GT (amberPixels (image, editor->getLocalArea (tag, tag->getLocalBounds())), 20) << size << " row " << i;
        }
    }
}

} // namespace halvo
