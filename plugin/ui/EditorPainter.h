#pragma once

#include "ui/EditorLayout.h"

#include <juce_graphics/juce_graphics.h>

namespace halvo
{

/** The surfaces the editor window draws itself, below its child components: the top bar, the
    frames of the MIX and GLOBAL tabs, the capture card and the keyboard strip. Each takes the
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
    void paintLevelMeter (juce::Graphics&, juce::Rectangle<int> meterArea, float level);

    /** "MASTER" over the gain: "-6.0 dB", "0.50 dB". */
    juce::String masterReadoutText (float gainDb);

    void paintMixTabFrame (juce::Graphics&, const EditorLayout&);
    void paintGlobalTabFrame (juce::Graphics&, const EditorLayout&);

    struct CaptureCard
    {
        bool fileDragOver = false;
        /** The confidence label's bounds: the three dots hang under it. */
        juce::Rectangle<int> confidenceLabel;
        bool captureValid = false;
        float confidence = 0.0f;
    };

    void paintOscTabSurfaces (juce::Graphics&, const EditorLayout&, const CaptureCard&);
    void paintKeyboardStrip (juce::Graphics&, const EditorLayout&);
} // namespace EditorPainter

} // namespace halvo
