/*
 * Implements the shared drawing helpers; each leaves its colour (and text also its font) set on
 * the Graphics for whatever the caller draws next.
 */
#include "ui/style/Drawing.h"

namespace halvo::drawing
{

void fillFramed (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour fill,
                 juce::Colour outline, float thickness)
{
    // The fill goes first so the outline is stroked over its edge.
    g.setColour (fill);
    g.fillRoundedRectangle (area, corner);
    g.setColour (outline);
    g.drawRoundedRectangle (area, corner, thickness);
}

void text (juce::Graphics& g, const juce::String& words, juce::Rectangle<int> area, juce::Colour colour,
           juce::Font font, juce::Justification justification, bool ellipsis)
{
    g.setColour (colour);
    g.setFont (font);
    g.drawText (words, area, justification, ellipsis);
}

} // namespace halvo::drawing
