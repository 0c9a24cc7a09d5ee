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

    // A glow has no detail to lose: it is blurred at half size, which is several times
    // quicker, then enlarged once into the image every paint copies.
    const int blurRadius = std::max (1, juce::roundToInt ((float) radius * scale));
    juce::Image small (juce::Image::SingleChannel, juce::roundToInt ((float) area.getWidth() * scale) + 1,
                       juce::roundToInt ((float) area.getHeight() * scale) + 1, true);
    origin = area.getPosition();
    stroke.applyTransform (juce::AffineTransform::translation ((float) -origin.x, (float) -origin.y).scaled (scale));
    {
        juce::Graphics g (small);
        juce::DropShadow (juce::Colours::white, blurRadius, {}).drawForPath (g, stroke);
    }

    image = juce::Image (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.drawImageTransformed (small, juce::AffineTransform::scale (1.0f / scale), true);
}

} // namespace halvo
