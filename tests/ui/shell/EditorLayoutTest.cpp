/*
 * Checks EditorLayout::compute, which turns a window width and height into named rectangles for
 * every part of the editor. One test pins each rectangle at the default 1280 by 800 size. A second
 * sweeps the four corner sizes and the default, checking that no region gets a negative size and
 * that the header, upper, lower and keyboard bands stack without gaps. A third narrows the width
 * and checks the second-row slot widths and the centred routing box. allRegions collects every
 * field, including the array entries, so the sweep covers all of them.
 */
#include "ui/shell/EditorLayout.h"

#include <gtest/gtest.h>

namespace halvo
{
namespace
{
    using Rect = juce::Rectangle<int>;

    // Pairs a rectangle with a name so that a failed expectation names the region that broke.
    struct NamedRect
    {
        const char* name;
        Rect bounds;
    };

    /** Every rectangle the layout computes, by name. */
    std::vector<NamedRect> allRegions (const EditorLayout& l)
    {
        // A region added to EditorLayout is only covered by the size sweep once it is listed here.
        std::vector<NamedRect> regions {
            { "headerArea", l.headerArea }, { "presetBoxArea", l.presetBoxArea },
            { "prevPresetButton", l.prevPresetButton }, { "nextPresetButton", l.nextPresetButton },
            { "presetNameLabel", l.presetNameLabel }, { "browseButton", l.browseButton },
            { "levelMeterArea", l.levelMeterArea }, { "headerMasterKnob", l.headerMasterKnob },
            { "masterReadoutArea", l.masterReadoutArea }, { "upperArea", l.upperArea }, { "lowerArea", l.lowerArea },
            { "keyboardArea", l.keyboardArea }, { "keyboardPanel", l.keyboardPanel }, { "bodyArea", l.bodyArea },
            { "subPanel", l.subPanel }, { "noisePanel", l.noisePanel }, { "mixerPanel", l.mixerPanel },
            { "filterRoutingBox", l.filterRoutingBox }, { "routeLabelArea", l.routeLabelArea },
            { "captureArea", l.captureArea }, { "macroPanel", l.macroPanel }, { "envelopePanel", l.envelopePanel },
            { "lfoPanel", l.lfoPanel }, { "veloNotePanel", l.veloNotePanel }, { "enlargedMixerPanel", l.enlargedMixerPanel },
            { "presetBrowser", l.presetBrowser } };

        // Array entries share one name per kind, so a failure message gives the kind but not the
        // index.
        for (size_t i = 0; i < l.tabButtons.size(); ++i)
            regions.push_back ({ "tabButton", l.tabButtons[i] });
        for (size_t i = 0; i < l.oscPanels.size(); ++i)
            regions.push_back ({ "oscPanel", l.oscPanels[i] });
        for (size_t i = 0; i < l.filterPanels.size(); ++i)
            regions.push_back ({ "filterPanel", l.filterPanels[i] });
        return regions;
    }
} // namespace

TEST (EditorLayout, DefaultSizeGivesTheReferenceRectangles)
{
    // 1280 by 800 is the size the processor's createEditor opens at, as the editor tests check.
    const auto l = EditorLayout::compute (1280, 800);

    // The bands add up to the height: header 56, upper 56 to 463 (407), lower 463 to 692 (229),
    // keyboard 692 to 800 (108), so 56 + 407 + 229 + 108 = 800.
    const NamedRect expected[] = {
        { "headerArea", { 0, 0, 1280, 56 } },
        { "presetBoxArea", { 562, 14, 468, 28 } },
        { "prevPresetButton", { 563, 14, 28, 28 } },
        { "nextPresetButton", { 1001, 14, 28, 28 } },
        { "presetNameLabel", { 600, 14, 392, 28 } },
        { "browseButton", { 1044, 12, 58, 32 } },
        { "levelMeterArea", { 1150, 17, 10, 22 } },
        { "headerMasterKnob", { 1168, 11, 34, 34 } },
        { "masterReadoutArea", { 1204, 10, 66, 36 } },
        { "upperArea", { 0, 56, 1280, 407 } },
        { "lowerArea", { 0, 463, 1280, 229 } },
        { "keyboardArea", { 0, 692, 1280, 108 } },
        { "keyboardPanel", { 10, 700, 1260, 92 } },
        { "bodyArea", { 10, 64, 1260, 620 } },
        { "oscPanel A", { 14, 64, 412, 258 } },
        { "oscPanel B", { 434, 64, 412, 258 } },
        { "oscPanel C", { 854, 64, 412, 258 } },
        { "subPanel", { 14, 330, 97, 125 } },
        { "noisePanel", { 119, 330, 97, 125 } },
        { "mixerPanel", { 224, 330, 202, 125 } },
        { "filterPanel 1", { 437, 352, 305, 103 } },
        { "filterPanel 2", { 748, 352, 305, 103 } },
        { "filterRoutingBox", { 670, 331, 150, 18 } },
        { "captureArea", { 1064, 330, 202, 125 } },
        { "macroPanel", { 14, 469, 181, 217 } },
        { "envelopePanel", { 203, 469, 345, 217 } },
        { "lfoPanel", { 556, 469, 483, 217 } },
        { "veloNotePanel", { 1047, 469, 219, 217 } },
        { "enlargedMixerPanel", { 90, 100, 1100, 548 } },
        { "presetBrowser", { 40, 80, 1200, 604 } },
        { "routeLabelArea", { 439, 331, 227, 18 } },
    };

    // Each entry must sit at the same index as its name in expected, because the loop pairs them
    // by position.
    const Rect actual[] = {
        l.headerArea, l.presetBoxArea, l.prevPresetButton, l.nextPresetButton, l.presetNameLabel, l.browseButton,
        l.levelMeterArea, l.headerMasterKnob, l.masterReadoutArea, l.upperArea, l.lowerArea, l.keyboardArea,
        l.keyboardPanel, l.bodyArea, l.oscPanels[0], l.oscPanels[1], l.oscPanels[2], l.subPanel, l.noisePanel,
        l.mixerPanel, l.filterPanels[0], l.filterPanels[1], l.filterRoutingBox, l.captureArea, l.macroPanel,
        l.envelopePanel, l.lfoPanel, l.veloNotePanel, l.enlargedMixerPanel, l.presetBrowser, l.routeLabelArea,
    };
    // Catches a count mismatch at compile time, but not two entries in the wrong order.
    static_assert (std::size (expected) == std::size (actual));

    for (size_t i = 0; i < std::size (expected); ++i)
        EXPECT_EQ (actual[i], expected[i].bounds) << expected[i].name;

    // Tabs are 58 wide with a 6-pixel gap, so each left edge is 64 past the one before: 229 + 58 +
    // 6 = 293.
    const int tabLefts[] = { 229, 293, 357, 421, 485 };
    // tabLefts holds one left edge for each of the five tab buttons.
    for (size_t i = 0; i < l.tabButtons.size(); ++i)
        EXPECT_EQ (l.tabButtons[i], Rect (tabLefts[i], 12, 58, 32)) << "tab " << i;
}

TEST (EditorLayout, EveryRegionKeepsANonNegativeSizeFromTheSmallestToTheLargestWindow)
{
    // 1000 by 650 and 1920 by 1248 are the smallest and largest sizes the editor's constrainer
    // allows, so these are the four corners plus the default.
    const std::pair<int, int> sizes[] = { { 1000, 650 }, { 1000, 1248 }, { 1920, 650 }, { 1280, 800 }, { 1920, 1248 } };

    for (const auto& [width, height] : sizes)
    {
        const auto l = EditorLayout::compute (width, height);
        for (const auto& region : allRegions (l))
        {
            EXPECT_GE (region.bounds.getWidth(), 0) << region.name << " at " << width << "x" << height;
            EXPECT_GE (region.bounds.getHeight(), 0) << region.name << " at " << width << "x" << height;
        }

        // The tab width stays fixed at 58 while the window grows or shrinks.
        for (const auto& tab : l.tabButtons)
            EXPECT_EQ (tab.getWidth(), 58) << width << "x" << height;

        // The bands stack without gaps and fill the window.
        EXPECT_EQ (l.upperArea.getY(), 56);
        // Each band starts where the one above it ends.
        EXPECT_EQ (l.lowerArea.getY(), l.upperArea.getBottom());
        EXPECT_EQ (l.keyboardArea.getY(), l.lowerArea.getBottom());
        // The keyboard band's bottom edge is the window's height, so no rows are left unused at
        // the bottom.
        EXPECT_EQ (l.keyboardArea.getBottom(), height);
    }

    // At the smallest size the preset box narrows to 188, from 468 at the default size.
    EXPECT_EQ (EditorLayout::compute (1000, 650).presetBoxArea.getWidth(), 188);
}

TEST (EditorLayout, SecondRowSlotsKeepTheirLimitsAsTheWindowNarrows)
{
    // Expected widths per window width. sourcePanel covers both the sub and the noise panel, which
    // are always equal.
    struct Case { int width; int sourcePanel; int mixerPanel; int captureArea; int routingBox; };
    // Widths 700 to 900 are narrower than the editor allows, so these cases probe compute itself
    // past the window limits. At 1280 the sub slot is 97 wide, and by 700 it has shrunk to 70.
    const Case cases[] = {
        // Sub and noise slots never drop below 78 (panels 70), the mixer's below 150, the
        // capture block's below 210; the routing box narrows over narrow filters.
        { 700, 70, 142, 202, 90 },
        { 760, 70, 142, 202, 130 },
        { 900, 70, 142, 202, 150 },
        { 1280, 97, 202, 202, 150 },
        { 1920, 108, 222, 272, 150 },
    };

    for (const auto& c : cases)
    {
        // The height stays at 800, so only the width drives these results.
        const auto l = EditorLayout::compute (c.width, 800);
        EXPECT_EQ (l.subPanel.getWidth(), c.sourcePanel) << c.width;
        EXPECT_EQ (l.noisePanel.getWidth(), c.sourcePanel) << c.width;
        EXPECT_EQ (l.mixerPanel.getWidth(), c.mixerPanel) << c.width;
        EXPECT_EQ (l.captureArea.getWidth(), c.captureArea) << c.width;
        EXPECT_EQ (l.filterRoutingBox.getWidth(), c.routingBox) << c.width;

        // The box stays centred over the two filters.
        const int filtersCentre = (l.filterPanels[0].getX() + l.filterPanels[1].getRight()) / 2;
        // A tolerance of 1 allows for integer halving in both centre calculations.
        EXPECT_NEAR (l.filterRoutingBox.getCentreX(), filtersCentre, 1) << c.width;
    }
}

} // namespace halvo
