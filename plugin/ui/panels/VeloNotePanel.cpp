/*
 * Shows the velocity and note sources side by side. Each side has an area with a drawn rising
 * response and a draggable chip at its foot. resized splits the width under the header and moves
 * each chip to the bottom of its area. It then trims the chip and a 2 pixel gap from the stored
 * areas, so paint draws the responses only above the chips. The header text is built from the two
 * chips' captions.
 */
#include "ui/panels/VeloNotePanel.h"

#include "ui/style/Brand.h"
#include "ui/style/Drawing.h"

namespace halvo
{

VeloNotePanel::VeloNotePanel()
{
    addAndMakeVisible (velocityChip);
    addAndMakeVisible (noteChip);
}

VeloNotePanel::~VeloNotePanel() = default;

void VeloNotePanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // The header is clamped to the panel height, so a very short panel gives areas of zero height
    // instead of negative ones.
    const int header = std::min (h, headerHeight);
    const int columns = std::max (0, w - 12);
    // Worked example with w = 200: columns is 188 and half is 94, so velocity gets x 8 with width
    // 90, and note gets x 102 with width 90.
    const int half = columns / 2;
    const int areaHeight = std::max (0, h - header - 12);

    velocityArea = { 8, header + 6, std::max (0, half - 4), areaHeight };
    noteArea = { half + 8, header + 6, std::max (0, columns - half - 4), areaHeight };

    // Each chip takes the foot of its area.
    velocityChip.setBounds (velocityArea.removeFromBottom (std::min (12, velocityArea.getHeight())));
    noteChip.setBounds (noteArea.removeFromBottom (std::min (12, noteArea.getHeight())));
    // The gap is trimmed only after the chip is placed, so it separates the drawing from the chip.
    velocityArea.removeFromBottom (std::min (2, velocityArea.getHeight()));
    noteArea.removeFromBottom (std::min (2, noteArea.getHeight()));
}

void VeloNotePanel::paint (juce::Graphics& g)
{
    drawing::fillFramed (g, getLocalBounds().toFloat(), 6.0f, brand::panelDark, brand::separator, 1.0f);
    const auto& velocity = velocityChip.getCaption();
    const auto& note = noteChip.getCaption();
    // Both captions share the header line, separated by spaces.
    drawing::text (g, velocity + "     " + note, { 10, 0, std::max (0, getWidth() - 10), std::min (getHeight(), headerHeight) },
                   brand::accentGold, brand::font (10.0f, true), juce::Justification::centredLeft);
    drawResponse (g, velocityArea, velocity);
    drawResponse (g, noteArea, note);
}

void VeloNotePanel::drawResponse (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& label)
{
    drawing::fillFramed (g, area.toFloat(), 3.0f, brand::displayBg, brand::separator, 1.0f);

    // A band of up to a third of the height, capped at 10 pixels, is kept free above the plot for
    // the label.
    const int band = std::min (10, area.getHeight() / 3);
    const auto plot = area.toFloat().withTrimmedTop ((float) band).reduced (5.0f, 6.0f);
    if (! plot.isEmpty())
    {
        g.setColour (brand::accentGoldBright);
        g.drawLine ({ plot.getBottomLeft(), plot.getTopRight() }, 1.8f);
    }

    // The label is capped at 9 pixels high and never gets a negative size.
    drawing::text (g, label, { area.getX() + 4, area.getY() + 2, std::max (0, area.getWidth() - 8), std::max (0, std::min (area.getHeight() - 4, 9)) },
                   brand::textGreyDim, brand::font (7.5f, true), juce::Justification::topLeft);
}

} // namespace halvo
