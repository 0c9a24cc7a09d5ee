#pragma once

#include "ui/shell/EditorLayout.h"

#include <juce_graphics/juce_graphics.h>

namespace halvo
{

/** The surfaces the editor window draws itself, below its panels: the top bar, the frame of
    the MIX tab, the capture card's glow and the keyboard strip. Each takes the
    regions the layout computed and the few values it shows, so it can be drawn (and checked)
    without a whole editor. */
namespace EditorPainter
{
    /** The header strip with the logo, the preset box, the level meter and the master readout. */
    void paintTopBar (juce::Graphics&, const EditorLayout&, const juce::Image& logo,
                      float levelMeterValue, float masterGainDb);

    /** The logo image used as an alpha mask and filled with the brand gold, or the text logo
        when the image is not valid. */
    void paintLogo (juce::Graphics&, juce::Rectangle<int> headerArea, const juce::Image& logo);

    /** The logo at the size paintLogo draws it, made once: masking with the full-size picture
        on every repaint costs more than the rest of the window together. */
    juce::Image scaleLogoForHeader (const juce::Image& logo);
    void paintLevelMeter (juce::Graphics&, juce::Rectangle<int> meterArea, float level);

    /** "MASTER" over the gain: "-6.0 dB", "0.50 dB". */
    juce::String masterReadoutText (float gainDb);

    void paintMixTabFrame (juce::Graphics&, const EditorLayout&);
    /** The OSC tab's surfaces under its panels: the filters' "ROUTE" caption, the capture
        card's glow (which reaches beyond the card) and the modulation row's background. */
    void paintOscTabSurfaces (juce::Graphics&, const EditorLayout&, const juce::Image& captureGlow);

    /** The glow around a capture card of that size, drawn captureGlowMargin beyond it on
        every side. Blurring it is the dearest thing the window draws, so the editor makes it
        once per card size. */
    juce::Image renderCaptureGlow (juce::Rectangle<int> card);
    inline constexpr int captureGlowMargin = 24;
    void paintKeyboardStrip (juce::Graphics&, const EditorLayout&);
} // namespace EditorPainter

} // namespace halvo
