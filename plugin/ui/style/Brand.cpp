/*
 * Builds the brand typeface at a pixel height, bold or plain.
 */
#include "ui/style/Brand.h"

namespace halvo::brand
{

juce::Font font (float size, bool bold)
{
    return juce::Font ("Inter", size, bold ? juce::Font::bold : juce::Font::plain);
}

} // namespace halvo::brand
