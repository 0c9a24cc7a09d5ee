/*
 * Draws a filter's response as a gold curve on a dark rounded display, with fixed frequency grid
 * lines, a 0 dB line, a translucent fill under the curve and a cutoff marker. Painting reads the
 * public points, activity, enabled and cutoff fields that the owning panel sets. It turns
 * frequency into x with xForFrequency and level into height with heightFor.
 */
#include "ui/widgets/FilterResponseCurve.h"

#include "ui/style/Brand.h"
#include "ui/style/Drawing.h"

#include <algorithm>
#include <cmath>

namespace halvo
{

namespace
{
    using drawing::withAlphaByte;

    constexpr float log10Of20Hz = 1.30103f;
    constexpr float decades = 3.0f;   // 20 Hz to 20 kHz

    /** How high a level sits, 0 at the bottom of the display to 1 at its top. */
    float heightFor (float levelDb)
    {
        if (levelDb < FilterResponseCurve::bottomDb)
            return 0.0f;

        const float range = FilterResponseCurve::topDb - FilterResponseCurve::bottomDb;
        return juce::jlimit (0.0f, 1.0f, (std::min (levelDb, FilterResponseCurve::topDb) - FilterResponseCurve::bottomDb) / range);
    }
} // namespace

int FilterResponseCurve::xForFrequency (float hz, int width)
{
    // For 1000 Hz on a 300-pixel display, log10 gives 3; minus 1.30103 leaves 1.699, a third of
    // that is 0.566, and times 300 it rounds to 170. Frequencies below 20 Hz give a negative x.
    return juce::roundToInt ((float) width * (std::log10 (hz) - log10Of20Hz) / decades);
}

void FilterResponseCurve::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto fw = (float) w, fh = (float) h;

    g.setColour (brand::displayBg);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);

    // Drawn only when the display is taller than 4 pixels, so that the lines' height of h - 4 is
    // positive.
    if (h - 2 > 2)
    {
        g.setColour (withAlphaByte (brand::separator, 0xB2));
        for (const float hz : { 50.0f, 100.0f, 500.0f, 1000.0f, 5000.0f, 10000.0f })
            g.fillRect (xForFrequency (hz, w), 2, 1, h - 4);
    }

    if (w - 2 > 2)
    {
        // 0 dB is a third of the way down: 18 dB above it, 36 below.
        g.setColour (brand::separatorSoft);
        g.fillRect (2, juce::roundToInt (fh / 3.0f), w - 4, 1);
    }

    if (points.empty())
    {
        g.setColour (withAlphaByte (brand::textGreyDim, 0x80));
        g.setFont (brand::font (8.5f));
        g.drawText ("RESPONSE", getLocalBounds(), juce::Justification::centred, false);
        return;
    }

    const auto count = points.size();
    // A single point gets a step of 0 and sits at x 0, which avoids dividing by zero.
    const float step = count > 1 ? fw / (float) (count - 1) : 0.0f;
    line.clear();
    fill.clear();
    for (size_t i = 0; i < count; ++i)
    {
        // A level of 0 dB gives a height of 36/54, about 0.667, so y lands a third of the way
        // down, on the 0 dB line.
        const juce::Point<float> point { (float) i * step, fh * (1.0f - heightFor (points[i])) };
        if (i == 0)
        {
            line.startNewSubPath (point);
            fill.startNewSubPath (point);
        }
        else
        {
            line.lineTo (point);
            fill.lineTo (point);
        }
    }

    // The fill continues the curve down to the bottom corners.
    fill.lineTo (fw, fh);
    fill.lineTo (0.0f, fh);
    fill.closeSubPath();

    const float glow = juce::jlimit (0.0f, 1.0f, activity);
    g.setColour (brand::accentGold.withAlpha (0.1f + 0.1f * glow));
    g.fillPath (fill);

    g.setColour (enabled ? brand::accentGold.interpolatedWith (brand::accentGoldBright, glow) : brand::textGrey);
    g.strokePath (line, juce::PathStrokeType (1.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    if (h - 2 > 2)
    {
        g.setColour (withAlphaByte (brand::accentGoldBright, 0x73));
        // The cutoff is clamped to the display's frequency range so that the marker stays inside
        // it.
        g.fillRect (xForFrequency (juce::jlimit (20.0f, 20000.0f, cutoff), w), 2, 1, h - 4);
    }
}

} // namespace halvo
