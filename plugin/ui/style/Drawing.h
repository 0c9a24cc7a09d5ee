#pragma once

#include <juce_graphics/juce_graphics.h>

namespace halvo::drawing
{

/** The small drawing steps the editor's surfaces repeat. */

/** A rounded rectangle filled with one colour and outlined with another. */
void fillFramed (juce::Graphics&, juce::Rectangle<float> area, float corner, juce::Colour fill,
                 juce::Colour outline, float thickness);

/** One line of text in a colour and font, cut off (or ended with an ellipsis) when too long. */
void text (juce::Graphics&, const juce::String& words, juce::Rectangle<int> area, juce::Colour colour,
           juce::Font font, juce::Justification justification, bool ellipsis = false);

/** A colour with its alpha byte replaced, as the brand's translucent shades are given. */
inline juce::Colour withAlphaByte (juce::Colour colour, int alpha)
{
    return colour.withAlpha ((juce::uint8) alpha);
}

} // namespace halvo::drawing
