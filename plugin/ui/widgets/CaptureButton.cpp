/*
 * Draws and animates the round record button. setState picks what is shown and resets the phase.
 * advanceAnimation, called from outside on each tick, moves the phase through a slow idle cycle or
 * a faster recording cycle and decides when to repaint. paint turns state, phase and hover into a
 * glow, a dark rim, a gradient body, a symbol and an inner ring. Presses go straight to onClick
 * except while unavailable.
 */
#include "ui/widgets/CaptureButton.h"

#include "ui/style/Drawing.h"
#include "ui/widgets/CapturePalette.h"

#include <algorithm>
#include <cmath>

namespace halvo
{

namespace
{
    // Cycles of the glow per second: an idle breath takes 2.5 s, a recording pulse 1 s.
    constexpr float kIdleCyclesPerSecond = 0.4f;
    constexpr float kRecordingCyclesPerSecond = 1.0f;

    // Draws nothing for a zero or negative diameter, so callers can pass sizes derived from a
    // small button without checking them.
    void fillDisc (juce::Graphics& g, juce::Point<float> centre, float diameter)
    {
        if (diameter > 0.0f)
            g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
    }

    /** Each channel moved towards white or black by a factor; the alpha is kept. */
    juce::Colour lighten (juce::Colour c, float factor)
    {
        // Each channel's distance from white is divided by the factor: 198 with 1.18 becomes 255 −
        // 57 / 1.18 ≈ 207.
        const auto channel = [factor] (juce::uint8 v) { return (juce::uint8) juce::roundToInt (255.0f - (255.0f - (float) v) / factor); };
        return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
    }

    juce::Colour darken (juce::Colour c, float factor)
    {
        // Each channel is divided by the factor: 198 with 1.35 becomes about 147.
        const auto channel = [factor] (juce::uint8 v) { return (juce::uint8) juce::roundToInt ((float) v / factor); };
        return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
    }
} // namespace

CaptureButton::CaptureButton()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void CaptureButton::setState (State newState)
{
    // Setting the current state again does nothing, so a running animation is not restarted.
    if (state == newState)
        return;

    state = newState;
    phase = 0.0f;
    repaint();
}

void CaptureButton::advanceAnimation (float dtSeconds)
{
    if (state == idle)
    {
        phase += kIdleCyclesPerSecond * dtSeconds;
        // blink flips on every idle step, whatever dtSeconds is.
        blink = ! blink;
    }
    else if (state == recording)
    {
        phase += kRecordingCyclesPerSecond * dtSeconds;
    }
    else
    {
        // Captured and unavailable have no animation: phase and blink stay as they are and nothing
        // is repainted.
        return;
    }

    // Keeps phase in [0, 1): 0.9 + 0.4 × 0.5 = 1.1 wraps to about 0.1.
    phase -= std::floor (phase);

    // The idle glow moves so slowly that half the frames are enough.
    if (state == recording || ! blink)
        repaint();
}

void CaptureButton::mouseDown (const juce::MouseEvent&)
{
    // Fires on press rather than release, for any mouse button.
    if (state != unavailable && onClick != nullptr)
        onClick();
}

void CaptureButton::mouseEnter (const juce::MouseEvent&)
{
    // Hover changes the glow and body colour, so it repaints at once; the tick does not repaint in
    // the still states.
    hovered = true;
    repaint();
}

void CaptureButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void CaptureButton::paint (juce::Graphics& g)
{
    // This leaves 4 px on every side for the glow; a button 8 px or smaller draws nothing.
    const float d = (float) std::min (getWidth(), getHeight()) - 8.0f;
    if (d <= 0.0f)
        return;

    const auto centre = getLocalBounds().toFloat().getCentre();
    // glow runs from 0.5 up to 1, down to 0 and back over one cycle, since phase starts at 0.
    const float glow = 0.5f + 0.5f * std::sin (juce::MathConstants<float>::twoPi * phase);

    // Glow behind the rim.
    switch (state)
    {
        case idle:
            // Idle breathes the halo's alpha between 0.18 and 0.30 and its diameter from d + 6 to
            // d + 9; hover fixes only the alpha, at 0.4.
            g.setColour (CapturePalette::accentGold.withAlpha (hovered ? 0.4f : 0.18f + 0.12f * glow));
            fillDisc (g, centre, d + 6.0f + 3.0f * glow);
            break;
        case recording:
            // Recording pulses more strongly: alpha 0.18 to 0.36, diameter d + 6 to d + 14.
            g.setColour (CapturePalette::recordingRed.withAlpha (0.18f + 0.18f * glow));
            fillDisc (g, centre, d + 6.0f + 8.0f * glow);
            break;
        case captured:
            if (hovered)
            {
                g.setColour (drawing::withAlphaByte (CapturePalette::accentGoldBright, 0x4C));
                fillDisc (g, centre, d + 6.0f);
            }
            break;
        case unavailable:
            break;
    }

    g.setColour (CapturePalette::backgroundBlack);
    // A black ring 2 px wide separates the body from the glow.
    fillDisc (g, centre, d + 4.0f);

    // Body, lit from the upper left.
    const auto base = state == recording     ? CapturePalette::recordingRed
                    : state == unavailable   ? drawing::withAlphaByte (CapturePalette::accentGoldDim, 0x66)
                    : hovered                ? CapturePalette::accentGoldBright
                                             : CapturePalette::accentGold;
    // Radial gradient: the lightened colour a quarter diameter up-left of the centre, the darkened
    // one towards the lower right.
    g.setGradientFill (juce::ColourGradient (lighten (base, 1.18f), centre.x - 0.25f * d, centre.y - 0.25f * d,
                                             darken (base, 1.35f), centre.x + 0.35f * d, centre.y + 0.35f * d, true));
    fillDisc (g, centre, d);

    // Symbol.
    switch (state)
    {
        case captured:
        {
            // The tick scales with the body (e = 22% of d), and its stroke is never thinner than 3
            // px.
            const float e = 0.22f * d;
            juce::Path tick;
            tick.startNewSubPath (centre.x - 0.9f * e, centre.y);
            tick.lineTo (centre.x - 0.15f * e, centre.y + 0.7f * e);
            tick.lineTo (centre.x + e, centre.y - 0.7f * e);
            g.setColour (drawing::withAlphaByte (CapturePalette::backgroundBlack, 0xD9));
            g.strokePath (tick, juce::PathStrokeType (std::max (0.05f * d, 3.0f), juce::PathStrokeType::curved,
                                                      juce::PathStrokeType::rounded));
            break;
        }
        case recording:
            g.setColour (CapturePalette::white);
            // A square 30% of d wide with 2 px corners.
            g.fillRoundedRectangle (juce::Rectangle<float> (0.3f * d, 0.3f * d).withCentre (centre), 2.0f);
            break;
        case idle:
        case unavailable:
            // Idle shows a near-opaque dark dot, unavailable a faint one.
            g.setColour (drawing::withAlphaByte (CapturePalette::backgroundBlack, state == idle ? 0xD9 : 0x59));
            fillDisc (g, centre, 0.3f * d);
            break;
    }

    // A faint inner ring gives the body an edge.
    if (d > 6.0f)
    {
        // This ring is only drawn when d > 6, so its diameter d − 6 is always positive.
        g.setColour (drawing::withAlphaByte (CapturePalette::white, 0x1A));
        g.drawEllipse (juce::Rectangle<float> (d - 6.0f, d - 6.0f).withCentre (centre), 1.0f);
    }
}

} // namespace halvo
