/*
 * Paints an oscillator's wavetable cycle over a gradient background and a grid, or only the
 * placeholder title when there is no cycle of at least two points. A cycle is drawn as a
 * translucent fill down to the centre line under a stroked gold line. While activity is above the
 * threshold, a glow and a playhead dot are added, and the position readout goes in the corner. The
 * paths and their stroked outlines are rebuilt only when points or the bounds differ from the
 * copies kept at the last rebuild, so repaints that only move the playhead reuse them.
 */
#include "ui/widgets/WavetableScope.h"

#include "ui/style/Brand.h"
#include "ui/style/Drawing.h"

#include <algorithm>
#include <cmath>

namespace halvo
{

namespace
{
    using drawing::withAlphaByte;

    constexpr float kCorner = 3.0f;
    constexpr float kPlotInset = 6.0f;
    constexpr float kAmplitudeScale = 0.46f;
    constexpr float kActiveThreshold = 0.01f;
    constexpr float kPlayheadDiameter = 4.8f;

    const juce::Colour kBackgroundTop { 0xFF0A0A0A };
    const juce::Colour kBackgroundBottom { 0xFF050505 };

    // Non-finite values become 0 before clamping, so a NaN point is drawn on the centre line
    // rather than breaking the path.
    float clampedSample (float value) noexcept
    {
        return juce::jlimit (-1.0f, 1.0f, std::isfinite (value) ? value : 0.0f);
    }

    // The rows run from x 4 to w - 4 and need w > 8; the columns need h > 8. Example with w 200, h
    // 80: rows at y 40, 20 and 60, each 192 wide, and columns at x 66 and 133.
    void paintGrid (juce::Graphics& g, int w, int h)
    {
        if (w - 4 > 4)
        {
            g.setColour (withAlphaByte (brand::separator, 0x99));
            g.fillRect (4, h / 2, w - 8, 1);
            g.setColour (withAlphaByte (brand::separatorSoft, 0x80));
            g.fillRect (4, h / 4, w - 8, 1);
            g.fillRect (4, (3 * h) / 4, w - 8, 1);
        }

        if (h - 4 > 4)
        {
            g.setColour (withAlphaByte (brand::separatorSoft, 0x80));
            g.fillRect ((int) std::floor (0.333f * (float) w), 4, 1, h - 8);
            g.fillRect ((int) std::floor (0.666f * (float) w), 4, 1, h - 8);
        }
    }

    void paintOutline (juce::Graphics& g, juce::Rectangle<float> area)
    {
        g.setColour (brand::separator);
        g.drawRoundedRectangle (area.reduced (0.5f), kCorner, 1.0f);
    }
} // namespace

WavetableScope::WavetableScope()
{
    setInterceptsMouseClicks (false, false);
    points.reserve ((size_t) numPoints);
    // A line through every point, and the same outline closed along the centre for the fill.
    linePath.preallocateSpace (3 * numPoints);
    // The fill holds the same points as the line plus the two closing segments along the centre.
    fillPath.preallocateSpace (3 * numPoints + 8);
}

// paint calls this only with at least two points, so n - 1 is never zero. The points are spread
// evenly from left to left + width, which equals right. The fill then returns along the centre
// line and closes.
void WavetableScope::buildPaths (float left, float width, float centreY, float amplitude, float right)
{
    linePath.clear();
    fillPath.clear();

    const auto n = (int) points.size();
    for (int i = 0; i < n; ++i)
    {
        const float x = left + (float) i * width / (float) (n - 1);
        const float y = centreY - clampedSample (points[(size_t) i]) * amplitude;
        if (i == 0)
        {
            linePath.startNewSubPath (x, y);
            fillPath.startNewSubPath (x, y);
        }
        else
        {
            linePath.lineTo (x, y);
            fillPath.lineTo (x, y);
        }
    }

    fillPath.lineTo (right, centreY);
    fillPath.lineTo (left, centreY);
    fillPath.closeSubPath();
}

void WavetableScope::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const auto area = getLocalBounds().toFloat();

    g.setGradientFill (juce::ColourGradient (kBackgroundTop, 0.0f, 0.0f, kBackgroundBottom, 0.0f, (float) h, false));
    g.fillRoundedRectangle (area, kCorner);

    paintGrid (g, w, h);

    // With fewer than two points there is no line to draw, so only the title and the border are
    // shown.
    if (! hasData || points.size() < 2)
    {
        g.setColour (withAlphaByte (brand::textGreyDim, 0xB2));
        g.setFont (brand::font (10.0f, true));
        g.drawText (placeholderTitle, getLocalBounds(), juce::Justification::centred, false);
        paintOutline (g, area);
        return;
    }

    // Example with h 80: plotHeight is 68, centreY 40 and amplitude 31.28. A sample of 1 lands at
    // y 8.72, just inside the 6-pixel inset.
    const float plotWidth = (float) w - 2.0f * kPlotInset;
    const float plotHeight = (float) h - 2.0f * kPlotInset;
    const float centreY = kPlotInset + 0.5f * plotHeight;
    const float amplitude = kAmplitudeScale * plotHeight;
    // Comparing the whole vector on each paint is cheaper than stroking two outlines again.
    if (points != pointsDrawn || getLocalBounds() != boundsDrawn)
    {
        buildPaths (kPlotInset, plotWidth, centreY, amplitude, (float) w - kPlotInset);
        juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (lineOutline, linePath);
        juce::PathStrokeType (3.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (glowOutline, linePath);
        pointsDrawn = points;
        boundsDrawn = getLocalBounds();
    }

    g.setGradientFill (juce::ColourGradient (withAlphaByte (brand::accentGold, 0x29), 0.0f, kPlotInset,
                                             withAlphaByte (brand::accentGold, 0x05), 0.0f, (float) h - kPlotInset, false));
    g.fillPath (fillPath);

    const bool active = activity > kActiveThreshold;

    if (active)
    {
        // Example: an activity of 0.4 gives a glow alpha of 0.2, and any activity from 1 up is
        // capped at 0.5.
        g.setColour (brand::accentGoldBright.withAlpha (std::min (0.5f, 0.5f * activity)));
        g.fillPath (glowOutline);
    }

    g.setColour (brand::accentGoldBright);
    g.fillPath (lineOutline);

    if (active)
    {
        const auto n = (int) points.size();
        const float where = juce::jlimit (0.0f, 1.0f, phase);
        // The dot's x uses the exact phase, while its height comes from the nearest point.
        // Example: phase 0.25 with 512 points gives k = round(127.75) = 128.
        const int k = juce::jlimit (0, n - 1, juce::roundToInt (where * (float) (n - 1)));
        const float x = kPlotInset + where * plotWidth;

        // This holds only when h > 12, which is when plotHeight is positive.
        if (h - 6 > 6)
        {
            g.setColour (withAlphaByte (brand::accentGold, 0x59));
            g.fillRect (juce::Rectangle<float> (x, kPlotInset, 1.0f, plotHeight));
        }

        g.setColour (withAlphaByte (juce::Colours::white, 0xE6));
        g.fillEllipse (juce::Rectangle<float> (kPlayheadDiameter, kPlayheadDiameter)
                           .withCentre ({ x, centreY - clampedSample (points[(size_t) k]) * amplitude }));
    }

    g.setColour (withAlphaByte (brand::accentGold, 0xD9));
    g.setFont (brand::font (8.5f, true));
    // Example: a wtPos of 0.42 reads "WT 42%". The max calls keep the box from getting a negative
    // size on a tiny scope.
    g.drawText ("WT " + juce::String (juce::roundToInt (wtPos * 100.0f)) + "%", juce::Rectangle<int> (6, 4, std::max (0, w - 12), std::max (0, h - 8)),
                juce::Justification::topRight, false);

    paintOutline (g, area);
}

} // namespace halvo
