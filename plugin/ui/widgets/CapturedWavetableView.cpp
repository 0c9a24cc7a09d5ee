/*
 * Shows one captured cycle as a line in a framed strip and animates its reveal. showCycle samples
 * the input down to numPoints values, scales them by their largest magnitude and rebuilds a cached
 * path. resized rebuilds that path for the new size, and paint only strokes it, clipped at the
 * reveal cursor. Each advanceReveal call moves the reveal on until it reaches 1; from then on
 * paint draws the whole line bright with no cursor.
 */
#include "ui/widgets/CapturedWavetableView.h"

#include "ui/style/Brand.h"
#include "ui/style/Drawing.h"

#include <algorithm>
#include <cmath>

namespace halvo
{

namespace
{
    // 1 / 1.6 = 0.625 s for a full reveal.
    constexpr float kRevealPerSecond = 1.6f;
    constexpr float kTitleHeight = 12.0f;
    constexpr float kTitleMinimumScale = 0.7f;
    constexpr float kPlotLeft = 6.0f;
    constexpr float kPlotTop = 14.0f;
    constexpr float kAmplitudeScale = 0.45f;

    const juce::String longTitle { "CAPTURED SOUND  ->  SYNTH VOICE" };
    const juce::String shortTitle { "SYNTH VOICE" };
    const juce::String emptyTitle { "CAPTURED VOICE" };

    juce::Font titleFont()
    {
        return brand::font (8.5f, true);
    }

    /** The plot's width and height in a view of the given size. */
    float plotWidth (int width)   { return std::max (0.0f, (float) width - 12.0f); }
    // The plot is inset 6 px on each side, 14 px at the top and 4 px at the bottom.
    float plotHeight (int height) { return std::max (0.0f, (float) height - 18.0f); }
} // namespace

CapturedWavetableView::CapturedWavetableView() = default;

void CapturedWavetableView::showCycle (const float* cycle, int length)
{
    if (cycle == nullptr || length < numPoints)
    {
        clear();
        return;
    }

    points.resize ((size_t) numPoints);
    // The peak starts just above zero so a silent cycle divides safely and stays flat at 0.
    float peak = 0.000001f;
    for (int i = 0; i < numPoints; ++i)
    {
        // The index i × length / numPoints is computed in 64 bits; with length 1024 every fourth
        // sample is taken, starting at index 0.
        const auto value = cycle[(juce::int64) i * length / numPoints];
        points[(size_t) i] = value;
        peak = std::max (peak, std::abs (value));
    }

    // Afterwards the largest magnitude is exactly 1 unless the cycle is silent; a peak of 0.5
    // doubles every point.
    for (auto& p : points)
        p /= peak;

    hasCycle = true;
    // A new cycle always restarts the reveal from the left.
    reveal = 0.0f;
    rebuildPath();
    repaint();
}

void CapturedWavetableView::clear()
{
    hasCycle = false;
    points.clear();
    reveal = 0.0f;
    rebuildPath();
    repaint();
}

void CapturedWavetableView::advanceReveal (float dtSeconds)
{
    // Stops changing and repainting once fully revealed, and never runs while empty.
    if (! hasCycle || reveal >= 1.0f)
        return;

    reveal = std::min (1.0f, reveal + kRevealPerSecond * dtSeconds);
    repaint();
}

// The long title is chosen when its natural width times 0.7 is under the width, that is, when
// drawFittedText could squeeze it to fit; otherwise the short one is used.
juce::String CapturedWavetableView::titleText (bool withData, float width)
{
    if (! withData)
        return emptyTitle;

    // The same test the text layout makes before it squeezes a line.
    return titleFont().getStringWidthFloat (longTitle) * kTitleMinimumScale < width ? longTitle : shortTitle;
}

void CapturedWavetableView::resized()
{
    // The path is laid out in pixels, so every size change needs it rebuilt.
    rebuildPath();
}

void CapturedWavetableView::rebuildPath()
{
    cyclePath.clear();

    const auto n = (int) points.size();
    // A single point makes no line; a cleared view also ends here with an empty path.
    if (n < 2)
        return;

    const float a = plotWidth (getWidth());
    const float h = plotHeight (getHeight());
    // y0 is the plot's vertical middle; a value of ±1 reaches 45% of the plot height from it, so
    // in a 60 px view (42 px plot) the peaks lie 18.9 px above and below y 35.
    const float y0 = kPlotTop + 0.5f * h;

    // Reserves space up front so the loop does not keep growing the path.
    cyclePath.preallocateSpace (3 * n);
    for (int i = 0; i < n; ++i)
    {
        // The points are spread so the first sits at x 6 and the last at 6 plus the plot width.
        const juce::Point<float> p (kPlotLeft + (float) i * a / (float) (n - 1), y0 - points[(size_t) i] * kAmplitudeScale * h);
        if (i == 0)
            cyclePath.startNewSubPath (p);
        else
            cyclePath.lineTo (p);
    }
}

void CapturedWavetableView::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const auto bounds = getLocalBounds().toFloat();

    // The frame turns gold-tinted once a cycle is shown.
    drawing::fillFramed (g, bounds.reduced (0.5f), 3.0f, brand::displayBg,
                         hasCycle ? drawing::withAlphaByte (brand::accentGoldDim, 0x8C) : brand::separator, 1.0f);

    g.setColour (drawing::withAlphaByte (brand::accentGold, hasCycle ? 0xEB : 0x52));
    g.setFont (titleFont());
    // The title gets the top 12 px (less in a shorter view), on one line, and may narrow to 70% of
    // its width.
    g.drawFittedText (titleText (hasCycle, (float) w), { 0, 0, w, (int) std::min (kTitleHeight, (float) h) },
                      juce::Justification::centred, 1, kTitleMinimumScale);

    if (! hasCycle || points.size() < 2)
        return;

    const float a = plotWidth (w);
    const float plotH = plotHeight (h);
    const float y0 = kPlotTop + 0.5f * plotH;

    g.setColour (drawing::withAlphaByte (brand::accentGoldDim, 0x33));
    // A faint zero line through the cycle's centre, spanning the plot.
    g.drawHorizontalLine ((int) y0, 8.0f, a + 4.0f);

    // Behind the cursor the cycle is drawn bright; ahead of it, faint.
    const int plotRight = (int) (kPlotLeft + a);
    // Once fully revealed the cursor sits at the plot's right edge so rounding leaves nothing
    // faint; at width 112 the plot is 100 px, and a reveal of 0.5 puts the cursor at x 56.
    const int cursorX = reveal >= 1.0f ? plotRight : (int) std::floor (kPlotLeft + reveal * a);
    {
        const juce::Graphics::ScopedSaveState saved (g);
        // The whole path is stroked, clipped to the left of the cursor.
        g.reduceClipRegion (juce::Rectangle<int>::leftTopRightBottom ((int) kPlotLeft, 0, cursorX, h));
        g.setColour (brand::accentGoldBright);
        g.strokePath (cyclePath, juce::PathStrokeType (1.7f));
    }

    if (reveal < 1.0f)
    {
        {
            const juce::Graphics::ScopedSaveState saved (g);
            // The faint stroke covers the rest of the plot, from the cursor to the right edge.
            g.reduceClipRegion (juce::Rectangle<int>::leftTopRightBottom (cursorX, 0, plotRight, h));
            g.setColour (drawing::withAlphaByte (brand::accentGoldDim, 0x73));
            g.strokePath (cyclePath, juce::PathStrokeType (1.0f));
        }

        g.setColour (drawing::withAlphaByte (brand::accentGoldBright, 0xD9));
        // A 1 px cursor as tall as the plot, shown only while the reveal is running.
        g.fillRect ((float) cursorX, kPlotTop, 1.0f, plotH);
    }
}

} // namespace halvo
