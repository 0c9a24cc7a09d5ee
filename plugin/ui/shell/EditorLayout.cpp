/*
 * Computes every rectangle of the editor from its size. compute takes a fixed header from the top
 * and the keyboard strip from the bottom, then splits the middle into an upper band of 64% and a
 * lower band. layOutTopBar, layOutUpperArea and layOutLowerArea fill the panel rectangles of each
 * band. The last two read upperArea and lowerArea, so they must run after those are set. The
 * enlarged mixer, preset browser and global top area are overlay rectangles that are not carved
 * out of the bands.
 */
#include "ui/shell/EditorLayout.h"

#include "ui/panels/GlobalPanel.h"

namespace halvo
{
namespace
{
    using Rect = juce::Rectangle<int>;

    /** A rectangle of the given size centred on another's centre. */
    Rect centredIn (Rect area, int width, int height)
    {
        return area.withSizeKeepingCentre (width, height);
    }
} // namespace

EditorLayout EditorLayout::compute (int width, int height)
{
    EditorLayout layout;
    // Negative sizes are clamped to zero before any carving.
    auto bounds = Rect (0, 0, std::max (0, width), std::max (0, height));

    layout.headerArea = bounds.removeFromTop (headerHeight);
    layout.layOutTopBar (layout.headerArea);

    layout.keyboardArea = bounds.removeFromBottom (keyboardHeight);
    layout.keyboardPanel = layout.keyboardArea.reduced (10, 8);

    // The middle band: the sound panels take the upper two thirds, the modulation row the rest.
    const int middleHeight = bounds.getHeight();
    layout.bodyArea = bounds.reduced (10, 8);
    // GlobalPanel lays out in body coordinates, so its voicing area is shifted by the body's
    // origin into editor coordinates.
    layout.globalTopArea = GlobalPanel::computeLayout (layout.bodyArea.getWidth(), layout.bodyArea.getHeight())
                               .voicingArea.translated (layout.bodyArea.getX(), layout.bodyArea.getY());
    // The enlarged mixer is inset 90 pixels on each side, starts at y = 100, and is 88 pixels
    // shorter than the middle band.
    layout.enlargedMixerPanel = Rect (90, 100, width - 180, middleHeight - 88);
    // For example, a middle band of 500 gives 320 to the upper area and 180 to the lower one.
    layout.upperArea = bounds.removeFromTop (juce::roundToInt (middleHeight * 0.64));
    layout.lowerArea = bounds;

    layout.layOutUpperArea();
    layout.layOutLowerArea();

    // Over the body only: the keyboard strip stays in sight and playable while browsing, so
    // that a sound can be tried as soon as it is loaded.
    layout.presetBrowser = Rect (40, 80, std::max (0, width - 80),
                                 std::max (0, layout.keyboardArea.getY() - 8 - 80));
    return layout;
}

void EditorLayout::layOutTopBar (Rect header)
{
    auto row = header.reduced (10, 10);
    const int rowHeight = row.getHeight();

    // The removals run from the left, 210 for the logo and then 332 for the tabs. The right block
    // takes 164. The browse button takes 66, and the preset box gets what remains in between.
    row.removeFromLeft (210);   // the logo, painted from the header itself

    auto tabRegion = row.removeFromLeft (332).reduced (6, 2);
    // Integer division can leave up to numTabs - 1 pixels unused at the right of the tab region.
    const int tabWidth = tabRegion.getWidth() / numTabs;
    for (auto& tab : tabButtons)
        tab = tabRegion.removeFromLeft (tabWidth).reduced (3, 0);

    auto rightBlock = row.removeFromRight (164);
    masterReadoutArea = rightBlock.removeFromRight (66);
    const int knobSide = std::min (rowHeight, 34);
    // The master knob is square, at most 34 pixels and the row height, and centred in a 38 pixel
    // slot.
    headerMasterKnob = centredIn (rightBlock.removeFromRight (38), knobSide, knobSide);
    rightBlock.removeFromRight (6);
    // The readout, knob, gap and meter use 120 of the block's 164 pixels, leaving 44 pixels at its
    // left as spacing.
    levelMeterArea = rightBlock.removeFromRight (10).reduced (0, 7);

    browseButton = row.removeFromRight (66).reduced (4, 2);

    presetBoxArea = row.reduced (10, 4);
    auto presetBox = presetBoxArea;
    prevPresetButton = presetBox.removeFromLeft (30).reduced (1, 0);
    // The previous and next buttons take 30 pixels at each end of the preset box, and the name
    // label fills the space between them.
    nextPresetButton = presetBox.removeFromRight (30).reduced (1, 0);
    presetNameLabel = presetBox.reduced (8, 0);
}

void EditorLayout::layOutUpperArea()
{
    auto area = upperArea.reduced (10, 8);
    const int width = area.getWidth();

    auto oscRow = area.removeFromTop (juce::roundToInt (area.getHeight() * 0.66));
    const int oscWidth = width / 3;
    oscPanels[0] = oscRow.removeFromLeft (oscWidth).reduced (4, 0);
    oscPanels[1] = oscRow.removeFromLeft (oscWidth).reduced (4, 0);
    // The third oscillator takes the remainder, so an inner width that does not divide by 3 loses
    // no pixels.
    oscPanels[2] = oscRow.reduced (4, 0);

    area.removeFromTop (8);
    auto row = area;
    const int rowTop = row.getY();

    // For example, a width of 1200 gives sources 100 pixels wide. Below 936 the width stays at 78,
    // and above 1392 it stays at 116.
    const int sourceWidth = juce::jlimit (78, 116, width / 12);
    subPanel = row.removeFromLeft (sourceWidth).reduced (4, 0);
    noisePanel = row.removeFromLeft (sourceWidth).reduced (4, 0);
    // Each of these clamps works on what is left of the row at that point: the mixer takes a
    // fifth, then the capture area takes a quarter of the rest, and the filters get the remainder.
    mixerPanel = row.removeFromLeft (juce::jlimit (150, 230, row.getWidth() / 5)).reduced (4, 0);
    captureArea = row.removeFromRight (juce::jlimit (210, 280, row.getWidth() / 4)).reduced (4, 0);

    auto filters = row.reduced (4, 0);
    const int filtersX = filters.getX();
    const int filtersWidth = filters.getWidth();
    // The top strip is kept clear for the routing box and its label, capped at the row height.
    filters.removeFromTop (std::min (row.getHeight(), 22));   // the routing header
    filterPanels[0] = filters.removeFromLeft (filtersWidth / 2).reduced (3, 0);
    filterPanels[1] = filters.reduced (3, 0);

    // The routing box sits centred over both filters and narrows with them.
    const int inner = filtersWidth - 6;
    // Worked examples: an inner of 160 gives 90, 200 gives 120, and 260 gives 150. The pieces meet
    // at 170 and 230, so the width never jumps.
    const int boxWidth = inner < 170 ? 90 : (inner < 230 ? inner - 80 : 150);
    filterRoutingBox = Rect (filtersX + 3 + inner / 2 - boxWidth / 2, rowTop + 1, boxWidth, 18);
    // The label runs from the filters' left edge to 4 pixels before the box, and its width never
    // goes negative.
    routeLabelArea = Rect::leftTopRightBottom (filtersX + 5, filterRoutingBox.getY(),
                                               std::max (filtersX + 5, filterRoutingBox.getX() - 4),
                                               filterRoutingBox.getBottom());
}

void EditorLayout::layOutLowerArea()
{
    auto row = lowerArea.reduced (10, 6);
    const int width = row.getWidth();

    // Each share is a fraction of the full row width, not of what remains. For example, 1000 gives
    // 150, 280 and 390, and velocity and note get the last 180.
    macroPanel = row.removeFromLeft (juce::roundToInt (width * 0.15)).reduced (4, 0);
    envelopePanel = row.removeFromLeft (juce::roundToInt (width * 0.28)).reduced (4, 0);
    lfoPanel = row.removeFromLeft (juce::roundToInt (width * 0.39)).reduced (4, 0);
    veloNotePanel = row.reduced (4, 0);
}

} // namespace halvo
