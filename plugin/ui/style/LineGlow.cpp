#include "ui/style/LineGlow.h"

namespace halvo
{

void LineGlow::draw (juce::Graphics& g, const juce::Path& line, float thickness, int radius, juce::Colour colour, float strength)
{
    if (line.isEmpty() || radius <= 0 || strength <= 0.0f)
        return;

    if (line != renderedLine || thickness != renderedThickness || radius != renderedRadius)
        render (line, thickness, radius);

    if (! image.isValid())
        return;

    // A single-channel image is drawn as a mask in the current colour.
    g.setColour (colour.withMultipliedAlpha (juce::jlimit (0.0f, 1.0f, strength)));
    g.drawImageAt (image, origin.x, origin.y, true);
}

void LineGlow::render (const juce::Path& line, float thickness, int radius)
{
    renderedLine = line;
    renderedThickness = thickness;
    renderedRadius = radius;
    ++renderCount;

    juce::Path stroke;
    juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (stroke, line);

    const auto area = stroke.getBounds().getSmallestIntegerContainer().expanded (radius + 1);
    if (area.getWidth() <= 2 || area.getHeight() <= 2)
    {
        image = {};
        return;
    }

    image = juce::Image (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);
    origin = area.getPosition();
    stroke.applyTransform (juce::AffineTransform::translation ((float) -origin.x, (float) -origin.y));
    juce::Graphics g (image);
    juce::DropShadow (juce::Colours::white, radius, {}).drawForPath (g, stroke);
}

} // namespace halvo
