/*
 * Tests the macro panel and the velocity and note panel. For the macro panel, each macro's knob
 * and chip must be bound to that macro's parameter and source, and the layout must stay usable at
 * the window's sizes. For the velocity and note panel, the chips must carry the right sources, and
 * both displays must draw a rising line. Each test builds its own processor and panel.
 */
#include "engine/HalvoSynthAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "support/EditorTestSupport.h"
#include "support/PixelChecks.h"
#include "support/UsableControls.h"
#include "ui/panels/MacroPanel.h"
#include "ui/panels/VeloNotePanel.h"
#include "ui/style/Brand.h"

#include <gtest/gtest.h>

namespace halvo
{

TEST (MacroPanel, EachMacroHasItsNamedKnobAndItsChip)
{
    HalvoSynthAudioProcessor processor;
    MacroPanel panel (processor.getParameters());

    // The expected knob labels, in macro order.
    const char* const names[] = { "SUB", "GRAIN", "NOISE", "FM", "SHAPER", "GPD", "WHOOSH", "DELAY" };
    for (int i = 0; i < numMacros; ++i)
    {
        auto* knob = panel.getKnob (i);
        ASSERT_NE (knob, nullptr) << i;
        EXPECT_EQ (knob->getLabel(), names[i]);
        // Pointer identity: the knob holds the tree's own parameter for ids::macro[i].
        EXPECT_EQ (&knob->getParameter(), processor.getParameters().getParameter (ids::macro[(size_t) i]));
        // Source keys and captions number the macros from 1, so index 0 is MAC1 and MACRO 1.
        EXPECT_EQ (panel.getChip (i).getSourceKey(), "MAC" + juce::String (i + 1));
        EXPECT_EQ (panel.getChip (i).getCaption(), "MACRO " + juce::String (i + 1)) << "the macro's one label";
    }
}

TEST (MacroPanel, EveryKnobAndChipCanBeSeenAtThePanelsSizes)
{
    // The sizes the window gives the panel, from its smallest to its largest, and a narrow one.
    const struct { int width, height; } sizes[] = { { 139, 163 }, { 181, 217 }, { 280, 376 }, { 120, 300 } };
    HalvoSynthAudioProcessor processor;
    MacroPanel panel (processor.getParameters());
    for (const auto& size : sizes)
    {
        panel.setSize (size.width, size.height);
        test::expectUsable (panel, juce::String (size.width) + "x" + juce::String (size.height));
    }
    // The layout uses four columns at the smallest size and drops to two at the narrow one.
    EXPECT_EQ (MacroPanel::computeLayout (139, 163).columns, 4);
    EXPECT_EQ (MacroPanel::computeLayout (120, 300).columns, 2);
}

TEST (VeloNotePanel, ItsChipsAreTheVelocityAndNoteSourcesAndItsDisplaysRise)
{
    VeloNotePanel panel;
    panel.setSize (219, 217);
    EXPECT_EQ (panel.getVelocityChip().getSourceKey(), "VEL");
    EXPECT_EQ (panel.getVelocityChip().getCaption(), "VELO");
    EXPECT_EQ (panel.getNoteChip().getSourceKey(), "NOTE");
    test::expectUsable (panel, "219x217");

    // The rising line: bright near the display's foot on the left and near its top on the right.
    const auto image = test::renderComponent (panel);
    for (const auto area : { panel.getVelocityArea(), panel.getNoteArea() })
    {
        // The plot is the area minus 10 pixels at the top, then 5 pixels in at each side and 6 at
        // the top and bottom.
        const auto plot = area.withTrimmedTop (10).reduced (5, 6).toFloat();
        for (const float t : { 0.1f, 0.5f, 0.9f })
        {
            // The point t of the way along the diagonal from the plot's bottom-left corner to its
            // top-right corner.
            const auto onLine = plot.getBottomLeft() + (plot.getTopRight() - plot.getBottomLeft()) * t;
            EXPECT_GT (image.getPixelAt (juce::roundToInt (onLine.x), juce::roundToInt (onLine.y)).getRed(), 80) << t;
        }
        // Three pixels in from the top-left corner is far from a rising line, so that pixel stays
        // dark.
        EXPECT_LT (image.getPixelAt ((int) plot.getX() + 3, (int) plot.getY() + 3).getRed(), 40) << "nothing at the top left";
    }
}

} // namespace halvo
