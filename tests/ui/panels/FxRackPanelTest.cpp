/*
 * Tests the FX rack panel: its seven cards, their move arrows and on switches, the knobs they
 * offer as modulation targets, and their fit at the smallest, default and largest window. The
 * fixture wires the panel's move callback to the processor's moveRackSlot and its order source to
 * getRackOrder. Clicking an arrow therefore changes the processor, and the cards follow the order
 * read back from it. An order that reaches the processor any other way, such as a restored state,
 * shows only after the panel's next refresh.
 */
#include "engine/HalvoSynthAudioProcessor.h"
#include "modulation/ModulationNames.h"
#include "parameters/ParameterIds.h"
#include "support/EditorTestSupport.h"
#include "support/UsableControls.h"
#include "ui/panels/FxRackPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace halvo
{
namespace
{
    // Module indices in the default rack order; an Order lists these indices by position, so the
    // identity order is 0 to 6.
    enum Module { eq, comp, distort, saturate, chorus, delay, reverb };

    /** The rack panel on a processor's parameters and rack order, shown on the desktop so that
        the mouse clicks its arrows. */
    struct RackPanelFixture : public ::testing::Test
    {
        HalvoSynthAudioProcessor processor;
        // Declared after processor, so the processor exists when the callbacks that capture it are
        // built.
        FxRackPanel panel { processor.getParameters(),
                            [this] (int from, int to) { processor.moveRackSlot (from, to); },
                            [this] { return processor.getRackOrder(); } };
        test::DesktopMouse mouse { panel };

        void SetUp() override { panel.setSize (1260, 620); }

        // Presses and releases at the button's centre, one full click.
        void click (juce::Button& button)
        {
            const auto centre = button.getLocalBounds().getCentre();
            mouse.press (button, centre);
            mouse.release (button, centre);
        }
    };
} // namespace

TEST_F (RackPanelFixture, MovingTheReverbUpSwapsItWithTheDelayOnScreenAndInTheProcessor)
{
    test::ShownOnDesktop shown (panel);
    // Card titles are the position plus one, two spaces, then the name: reverb at position 6 reads
    // "7  REVERB".
    EXPECT_EQ (FxRackPanel::cardTitle (panel.getRow (reverb)), "7  REVERB");
    EXPECT_EQ (FxRackPanel::cardTitle (panel.getRow (distort)), "3  DISTORT");
    const auto lastCard = panel.getRow (reverb).bounds;
    const auto sixthCard = panel.getRow (delay).bounds;

    // Reverb moves up from position 6 and swaps with delay at 5, giving the order 0,1,2,3,4,6,5;
    // the two cards trade bounds, and the full-width last card now holds delay with its down
    // arrow.
    click (*panel.getRow (reverb).upButton);

    const FxRackPanel::Order swapped { 0, 1, 2, 3, 4, 6, 5 };
    EXPECT_EQ (processor.getRackOrder(), swapped);
    EXPECT_EQ (FxRackPanel::cardTitle (panel.getRow (reverb)), "6  REVERB");
    EXPECT_EQ (FxRackPanel::cardTitle (panel.getRow (delay)), "7  DELAY");
    EXPECT_EQ (panel.getRow (reverb).bounds, sixthCard);
    EXPECT_EQ (panel.getRow (delay).bounds, lastCard) << "the delay is now the full-width card";
    EXPECT_TRUE (lastCard.contains (panel.getRow (delay).downButton->getBounds()));
}

TEST_F (RackPanelFixture, TheEndsOfTheChainDoNotMoveFurther)
{
    test::ShownOnDesktop shown (panel);
    const FxRackPanel::Order identity { 0, 1, 2, 3, 4, 5, 6 };
    struct Case { Module module; bool up; };
    // Up on the first module and down on the last both leave the order unchanged.
    for (const auto c : { Case { eq, true }, Case { reverb, false } })
    {
        const auto& row = panel.getRow (c.module);
        click (c.up ? *row.upButton : *row.downButton);
        EXPECT_EQ (processor.getRackOrder(), identity) << row.title;
    }

    // From the middle both ways, and back: the chain of moves is what the cards show.
    click (*panel.getRow (saturate).downButton);
    // Saturate down swaps positions 3 and 4; the next click moves it back, then comp up swaps
    // positions 0 and 1.
    EXPECT_EQ (processor.getRackOrder(), (FxRackPanel::Order { 0, 1, 2, 4, 3, 5, 6 }));
    click (*panel.getRow (saturate).upButton);
    click (*panel.getRow (comp).upButton);
    EXPECT_EQ (processor.getRackOrder(), (FxRackPanel::Order { 1, 0, 2, 3, 4, 5, 6 }));
    EXPECT_EQ (panel.getRow (comp).position, 0);
    EXPECT_EQ (panel.getRow (eq).position, 1);
}

TEST_F (RackPanelFixture, AnOrderRestoredElsewhereShowsAtTheNextRefresh)
{
    HalvoSynthAudioProcessor other;
    // Moves reverb from position 6 to 0 in a second processor, whose saved state then carries that
    // order into this one.
    other.moveRackSlot (6, 0);   // the reverb first
    juce::MemoryBlock state;
    other.getStateInformation (state);
    processor.setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_EQ (panel.getRow (reverb).position, 6) << "nothing changes before the tick";
    panel.refresh();
    EXPECT_EQ (panel.getRow (reverb).position, 0);
    EXPECT_EQ (FxRackPanel::cardTitle (panel.getRow (reverb)), "1  REVERB");
    // Position 0 is the top-left card, at (14, 48) in the 1260 by 620 panel.
    EXPECT_EQ (panel.getRow (reverb).bounds.getPosition(), juce::Point<int> (14, 48));
}

TEST_F (RackPanelFixture, TheSwitchTurnsTheModuleOnAndLightsItsCard)
{
    test::ShownOnDesktop shown (panel);
    auto* enabled = processor.getParameters().getRawParameterValue (ids::rackChorOn);
    ASSERT_LT (enabled->load(), 0.5f);
    const auto& row = panel.getRow (chorus);
    const auto titlePoint = row.bounds.getTopLeft() + juce::Point<int> (12, 14);
    // Counts pixels in a 30 by 11 box at the card's title whose red exceeds blue by more than 40,
    // which gold does and grey does not.
    const auto goldIn = [&]
    {
        // The brightest red in the title's first letters: gold when on, grey when off.
        const auto image = test::renderComponent (panel);
        int gold = 0;
        for (int y = titlePoint.y - 5; y <= titlePoint.y + 5; ++y)
            for (int x = titlePoint.x; x < titlePoint.x + 30; ++x)
                if (const auto p = image.getPixelAt (x, y); p.getRed() > p.getBlue() + 40)
                    ++gold;
        return gold;
    };
    EXPECT_EQ (goldIn(), 0);

    click (*row.onButton);
    EXPECT_GT (enabled->load(), 0.5f);
    EXPECT_GT (goldIn(), 3);

    // A second click turns the module off again.
    click (*row.onButton);
    EXPECT_LT (enabled->load(), 0.5f);
}

TEST (FxRackPanel, CardsHoldTheirControlsWithUnitsAndOnlyTheDistortionHasAMode)
{
    HalvoSynthAudioProcessor processor;
    // Built without move or order callbacks; only the contents of the cards are read.
    FxRackPanel panel (processor.getParameters(), {}, {});
    const struct { Module module; const char* title; int knobs; const char* firstSuffix; } cards[] = {
        { eq, "EQ", 4, " dB" }, { comp, "COMP", 5, " dB" }, { distort, "DISTORT", 2, "" }, { saturate, "SATURATE", 2, "" },
        { chorus, "CHORUS", 4, " Hz" }, { delay, "DELAY", 3, " ms" }, { reverb, "REVERB", 4, "" },
    };
    for (const auto& card : cards)
    {
        const auto& row = panel.getRow (card.module);
        EXPECT_EQ (row.title, card.title);
        ASSERT_EQ ((int) row.knobs.size(), card.knobs) << card.title;
        // Each card's first knob carries that card's unit, or none.
        EXPECT_EQ (row.knobs.front()->getSuffix(), card.firstSuffix) << card.title;
        EXPECT_EQ (row.modeBox != nullptr, card.module == distort) << card.title;
    }
    // The distortion mode box offers four modes.
    EXPECT_EQ (panel.getRow (distort).modeBox->getNumItems(), 4);
}

TEST (FxRackPanel, EveryKnobIsOfferedAsATargetThatActsOnTheWholeSound)
{
    HalvoSynthAudioProcessor processor;
    std::vector<ModulationTarget*> offered;
    // The fourth argument is called with each knob as the panel offers it as a modulation target.
    FxRackPanel panel (processor.getParameters(), {}, {}, [&offered] (ModulationTarget& target) { offered.push_back (&target); });

    size_t knobs = 0;
    for (int module = 0; module < FxRackPanel::numModules; ++module)
        for (const auto& knob : panel.getRow (module).knobs)
        {
            ++knobs;
            // Each knob is offered exactly once, its parameter id names a modulation destination,
            // and that destination acts globally.
            EXPECT_EQ (std::count (offered.begin(), offered.end(), knob.get()), 1) << knob->getParamId();
            const auto* destination = findDestByApvtsId (knob->getParamId());
            ASSERT_NE (destination, nullptr) << knob->getParamId();
            EXPECT_EQ (destination->scope, ModulationScope::global) << knob->getParamId();
        }
    EXPECT_EQ (offered.size(), knobs);
    // The offered knobs must match the rack's list of continuous knob ids in count.
    EXPECT_EQ (knobs, ids::rackKnobs.size()) << "every continuous knob of the rack";
}

TEST (FxRackPanel, EveryControlCanBeSeenAndPressedAtEveryWindowSize)
{
    // The body the FX tab gets at the smallest, the default and the largest window.
    HalvoSynthAudioProcessor processor;
    FxRackPanel panel (processor.getParameters(), {}, {});
    // Body sizes for the smallest, default and largest window.
    for (const auto size : { juce::Point<int> (980, 470), juce::Point<int> (1260, 620), juce::Point<int> (1900, 1068) })
    {
        panel.setSize (size.x, size.y);
        const auto where = size.toString();
        test::expectUsable (panel, where);
        for (int module = 0; module < FxRackPanel::numModules; ++module)
        {
            const auto& row = panel.getRow (module);
            // Each card's switch and arrows lie inside the card and stand at least 16 pixels tall;
            // its knobs lie inside the card too.
            for (juce::Component* control : { (juce::Component*) row.onButton.get(), (juce::Component*) row.upButton.get(),
                                              (juce::Component*) row.downButton.get() })
            {
                EXPECT_TRUE (row.bounds.contains (control->getBounds())) << where << " " << row.title;
                EXPECT_GE (control->getHeight(), 16) << where << " " << row.title;
            }
            for (const auto& knob : row.knobs)
                EXPECT_TRUE (row.bounds.contains (knob->getBounds())) << where << " " << row.title;
        }
        EXPECT_GE (panel.getRow (distort).modeBox->getHeight(), 18) << where;
    }
}

} // namespace halvo
