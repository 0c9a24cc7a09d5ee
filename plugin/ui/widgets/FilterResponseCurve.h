#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace halvo
{

/** The small display of a filter panel: the filter's level over frequency, 20 Hz to 20 kHz on
    a logarithmic axis and -36 to +18 dB upwards, with a few frequency lines, the 0 dB line and
    a marker at the cutoff.

    The panel computes the levels and keeps here the inputs they were computed from, so it can
    tell when they need computing again; the display only draws them. Without levels (a filter
    switched off) it shows a placeholder word instead of a curve. */
class FilterResponseCurve final : public juce::Component
{
public:
    FilterResponseCurve() = default;

    /** Evenly spaced in log frequency from 20 Hz to 20 kHz, in dB; empty when nothing is drawn. */
    std::vector<float> points;

    /** What the points were computed from. They start at values no filter has, so that the
        first comparison always finds a change. */
    int mode = -1;
    bool twoStage = false;
    float cutoff = -1.0f;
    float resonance = -1.0f;
    float drive = -1.0f;
    double sampleRate = -1.0;
    bool enabled = false;

    /** How much sound leaves the synth, smoothed, 0 to 1 (more is taken as 1): the curve glows
        with it. */
    float activity = 0.0f;

    /** The lowest and highest level of the vertical axis, in dB. */
    static constexpr float bottomDb = -36.0f;
    static constexpr float topDb = 18.0f;

    /** Where a frequency falls across a display of the given width (not limited to it). */
    static int xForFrequency (float hz, int width);

    void paint (juce::Graphics&) override;

private:
    juce::Path line, fill;   // kept so that painting reuses their storage

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterResponseCurve)
};

} // namespace halvo
