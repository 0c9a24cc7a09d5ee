/*
 * Draws a small card for a single-control source: a framed header, a display with the source's
 * waveform, and a level knob bound to a parameter. computeLayout is static and pure, and resized
 * applies it and keeps the display rectangle for painting. refresh runs once per tick. It smooths
 * the output peak into activity, advances the sub's playhead phase, steps the noise counter, and
 * then repaints. paintDisplay rebuilds the member trace through makeTrace on each paint, and
 * activity decides whether the glow and the playhead appear.
 */
#include "ui/panels/SourceMiniPanel.h"

#include "ui/panels/PanelFrame.h"
#include "ui/style/Brand.h"
#include "ui/style/Drawing.h"
#include "ui/widgets/ControlBinding.h"

#include <cmath>

namespace halvo
{

namespace
{
    using Rect = juce::Rectangle<int>;
    using drawing::withAlphaByte;

    // With both ends included, the 129 points make 128 segments, and the first and last points sit
    // at angles 0 and two pi.
    constexpr int subPoints = 129;    // one cycle, both ends included
    constexpr int noisePoints = 97;
} // namespace

SourceMiniPanel::SourceMiniPanel (juce::AudioProcessorValueTreeState& parameters, const char* levelParameterId,
                                  juce::String titleText, Kind sourceKind, ModulationTargetRegistry modulationTargets)
    : EditorPanel (std::move (modulationTargets)), kind (sourceKind), title (std::move (titleText))
{
    // The factory returns null when the tree lacks the parameter, so every later use of the knob
    // is guarded.
    levelKnob = ControlBinding::makeKnob (parameters, levelParameterId, "LEVEL");
    if (levelKnob != nullptr)
        addAndMakeVisible (*levelKnob);
    offerModulationTarget (levelKnob.get());

    // A marker and two coordinates per point: the trace never grows its storage after this.
    trace.preallocateSpace (3 * std::max (subPoints, noisePoints));
}

SourceMiniPanel::~SourceMiniPanel() = default;

//==============================================================================
SourceMiniPanel::Layout SourceMiniPanel::computeLayout (int width, int height)
{
    // Worked example with top at 30 and height 120: available is 86, knobHeight is min(86,
    // jlimit(50, 64, 76)) = 64, and the display gets 22. With available at 40, jlimit gives 50,
    // the min cuts it to 40, and the display gets 0.
    constexpr int gap = 2, bottomMargin = 2, smallestDisplay = 10;
    constexpr int shortestKnob = 50, tallestKnob = 64, widestKnob = 76;

    // Negative sizes are clamped to zero, so every rectangle built below has a non-negative width
    // and height.
    const int w = std::max (0, width), h = std::max (0, height);
    const int top = PanelFrame::headerHeightFor (h) + 6;
    // This leaves an 8 pixel margin on each side, which is why the display starts at x = 8.
    const int inner = std::max (0, w - 16);

    // The knob first, as tall as the display's smallest height allows; the display takes the rest.
    const int available = std::max (0, h - top - gap - bottomMargin);
    const int knobHeight = std::min (available, juce::jlimit (shortestKnob, tallestKnob, available - smallestDisplay));
    const int displayHeight = std::max (0, available - knobHeight);
    const int knobWidth = std::min (inner, widestKnob);

    Layout l;
    l.displayArea = Rect (8, top, inner, displayHeight);
    // The knob is centred horizontally and sits under the display after the gap. Its width is
    // capped at 76 and at the inner width.
    l.levelKnob = Rect ((w - knobWidth) / 2, top + displayHeight + gap, knobWidth, knobHeight);
    return l;
}

void SourceMiniPanel::resized()
{
    // The display rectangle is stored for paintDisplay. The knob exists only when its parameter
    // does.
    const auto l = computeLayout (getWidth(), getHeight());
    displayArea = l.displayArea;
    if (levelKnob != nullptr)
        levelKnob->setBounds (l.levelKnob);
}

//==============================================================================
void SourceMiniPanel::refresh()
{
    const float dt = secondsSincePreviousRefresh();
    // Activity moves 35% of the way towards the new level on each tick, so a sudden peak shows
    // over a few ticks. Without a peak reader the target is the level for zero.
    activity += (animationLevel (readOutputPeak != nullptr ? readOutputPeak() : 0.0f) - activity) * 0.35f;
    // The playhead speed is 0.15 cycles per unit of dt, plus 1.6 per unit of activity.
    phase += (1.6f * activity + 0.15f) * dt;
    // Wrapping keeps phase in [0, 1). For example, 1.3 becomes 0.3.
    phase -= std::floor (phase);

    if (kind == Kind::noise)
        ++noiseCounter;

    repaint();
}

//==============================================================================
void SourceMiniPanel::makeTrace (juce::Path& path, Kind traceKind, uint32_t counter, juce::Rectangle<float> display)
{
    // The path is cleared first, so each call starts a fresh path and never appends to an old
    // trace.
    path.clear();

    // The trace is inset by 5 pixels on each side, and its peaks reach 0.42 of the height from the
    // middle, which leaves 8% of the height free at the top and the bottom.
    const float x0 = display.getX() + 5.0f;
    const float span = display.getWidth() - 10.0f;
    const float cy = display.getY() + 0.5f * display.getHeight();
    const float amplitude = 0.42f * display.getHeight();

    const auto addPoint = [&path] (int index, float x, float y)
    {
        // The first point opens the subpath and each later point adds a line segment.
        if (index == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    };

    if (traceKind == Kind::noise)
    {
        // A 48-bit linear congruential sequence seeded from the counter: the same stretch of
        // noise for the same counter, a different one on every tick.
        constexpr uint64_t mask48 = (uint64_t { 1 } << 48) - 1;
        constexpr float largest = 1.0f - 1.0f / 8388608.0f;   // 1 - 2^-23
        // The seed depends only on the counter, so repeated paints between ticks draw the
        // identical stretch of noise.
        uint64_t state = (uint32_t) (counter * 2654435761u + 1u);

        for (int i = 0; i < noisePoints; ++i)
        {
            state = (state * 25214903917ull + 11ull) & mask48;
            // The top 32 of the 48 state bits are scaled to [0, 1). The clamp stops float rounding
            // from producing exactly 1. As an example, r = 0.75 puts the point half an amplitude
            // above the middle.
            const auto r = std::min ((float) ((double) (uint32_t) (state >> 16) / 4294967296.0), largest);
            addPoint (i, x0 + (float) i * span / (float) (noisePoints - 1), cy - (2.0f * r - 1.0f) * amplitude);
        }
        return;
    }

    for (int i = 0; i < subPoints; ++i)
    {
        // Because screen y grows downward, subtracting the sine makes the trace rise first. At i =
        // 32 the angle is pi/2, which puts the point at the top, cy - amplitude.
        const auto angle = juce::MathConstants<float>::twoPi * (float) i / (float) (subPoints - 1);
        addPoint (i, x0 + (float) i * span / (float) (subPoints - 1), cy - std::sin (angle) * amplitude);
    }
}

void SourceMiniPanel::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const int hh = PanelFrame::headerHeightFor (h);

    PanelFrame::Style style;
    style.outlineThickness = 1.1f;
    style.outline = withAlphaByte (brand::accentGoldDim, 0x8C);
    style.dot = brand::accentGoldBright;
    style.title = brand::accentGold;
    // The title starts at x = 22, inside the header.
    PanelFrame::paint (g, getLocalBounds(), title, Rect (22, 0, w - 22, hh), style);

    // The label naming the colour of sound appears only when the card is wider than 96 pixels.
    if (w > 96)
        drawing::text (g, kind == Kind::sub ? "SINE" : "WHITE", Rect (0, 0, w - 8, hh), brand::textGreyDim,
                       brand::font (9.0f), juce::Justification::centredRight);

    paintDisplay (g);
}

void SourceMiniPanel::paintDisplay (juce::Graphics& g)
{
    // A display under 4 pixels in either direction is skipped. This happens, for example, when
    // computeLayout gave the whole height to the knob.
    if (displayArea.getWidth() < 4 || displayArea.getHeight() < 4)
        return;

    const auto d = displayArea.toFloat();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF0A0A0A), d.getX(), d.getY(),
                                             juce::Colour (0xFF050505), d.getX(), d.getBottom(), false));
    g.fillRoundedRectangle (d, 3.0f);

    const int lineLength = displayArea.getWidth() - 10;
    if (lineLength > 0)
    {
        g.setColour (withAlphaByte (brand::separator, 0x99));
        // The 1 pixel centre line uses the same 5 pixel inset as the trace.
        g.fillRect (displayArea.getX() + 5, displayArea.getY() + displayArea.getHeight() / 2, lineLength, 1);
    }

    makeTrace (trace, kind, noiseCounter, d);
    const bool sounding = activity > 0.01f;

    if (sounding)
    {
        // The glow's alpha is half the activity, capped at 0.5. For example, an activity of 0.4
        // gives an alpha of 0.2.
        g.setColour (brand::accentGoldBright.withAlpha (std::min (0.5f, 0.5f * activity)));
        g.strokePath (trace, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    g.setColour (brand::accentGoldBright);
    g.strokePath (trace, juce::PathStrokeType (1.4f));

    // The playhead uses the same x mapping as the trace, so a phase of 0.25 sits on the sine's
    // peak.
    if (kind == Kind::sub && sounding)
    {
        const float span = d.getWidth() - 10.0f;
        g.setColour (withAlphaByte (brand::accentGold, 0x59));
        g.fillRect (juce::Rectangle<float> (d.getX() + 5.0f + phase * span, d.getY() + 3.0f, 1.0f, d.getHeight() - 6.0f));
    }

    // The outline is drawn last, over the trace's ends.
    g.setColour (brand::separator);
    g.drawRoundedRectangle (d, 3.0f, 1.0f);
}

} // namespace halvo
