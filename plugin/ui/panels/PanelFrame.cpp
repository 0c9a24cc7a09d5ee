/*
 * Paints the frame shared by several panels. paintPlain draws only the filled, outlined rounded
 * body. paint draws the body, then lays the header fill over it, clipped to the header height. It
 * then adds the separator, and finally the outline, dot and title, so the outline sits on top of
 * both fills.
 */
#include "ui/panels/PanelFrame.h"

#include "ui/style/Brand.h"
#include "ui/style/Drawing.h"

namespace halvo::PanelFrame
{

void paintPlain (juce::Graphics& g, juce::Rectangle<int> bounds)
{
    // Insetting by half a pixel keeps the 1-pixel stroke inside `bounds` instead of half outside
    // it.
    drawing::fillFramed (g, bounds.toFloat().reduced (0.5f), 6.0f, juce::Colour (0xFF181818),
                         drawing::withAlphaByte (brand::accentGoldDim, 0x8C), 1.0f);
}

void paint (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title,
            juce::Rectangle<int> titleArea, const Style& style)
{
    const int w = bounds.getWidth();
    // For a 15-pixel-tall panel, hh is 15, so the header fill covers the whole body.
    const int hh = headerHeightFor (bounds.getHeight());
    const auto body = bounds.toFloat();

    g.setColour (juce::Colour (0xFF181818));
    g.fillRoundedRectangle (body, 6.0f);

    // The header keeps the body's rounded top corners; the outline goes over both.
    {
        const juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (0, 0, w, hh);
        g.setColour (brand::panelHeader);
        g.fillRoundedRectangle (body, 6.0f);
    }
    // The separator runs from x = 1 for w - 2 pixels, skipping the outline's columns; it needs w >
    // 2, so a 3-pixel-wide panel gets a 1-pixel line.
    if (w - 1 > 1)
    {
        g.setColour (brand::separatorSoft);
        g.fillRect (1, hh, w - 2, 1);
    }

    g.setColour (style.outline);
    // Insetting by half the stroke keeps it inside the body: a thickness of 1.2 insets by 0.6.
    g.drawRoundedRectangle (body.reduced (0.5f * style.outlineThickness), 6.0f, style.outlineThickness);

    g.setColour (style.dot);
    // The dot is centred on the header with integer halving: with hh = 22 it spans y 8..14.
    g.fillEllipse (8.0f, (float) (hh / 2 - 3), 6.0f, 6.0f);

    g.setColour (style.title);
    g.setFont (brand::font (10.5f, true));
    g.drawFittedText (title, titleArea, juce::Justification::centredLeft, 1, style.minimumTitleScale);
}

} // namespace halvo::PanelFrame
