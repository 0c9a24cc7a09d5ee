#pragma once

#include <juce_graphics/juce_graphics.h>

namespace halvo
{

/** The soft glow under a drawn line (a blurred copy of its stroke), kept as an image.

    Blurring costs far more than drawing, and the displays that glow repaint on every tick
    while their line seldom changes; so the blur is made again only when the line or its
    thickness changes, and drawing it is one image draw at any strength. */
class LineGlow
{
public:
    /** Draws the glow of `line` stroked at `thickness`, blurred by `radius` pixels, in
        `colour` at `strength` (0 to 1, multiplying the colour's own alpha). */
    void draw (juce::Graphics&, const juce::Path& line, float thickness, int radius, juce::Colour colour, float strength);

    /** How many times the blur was made; for tests and benchmarks. */
    int getRenderCount() const noexcept { return renderCount; }

private:
    /** The glow is blurred at this fraction of its size. */
    static constexpr float scale = 0.5f;

    void render (const juce::Path& line, float thickness, int radius);

    juce::Path renderedLine;
    float renderedThickness = -1.0f;
    int renderedRadius = -1;
    juce::Image image;
    juce::Point<int> origin;
    int renderCount = 0;
};

} // namespace halvo
