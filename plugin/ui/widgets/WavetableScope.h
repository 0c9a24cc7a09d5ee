#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace halvo
{

/** The picture of an oscillator's wavetable: the cycle at the current morph position in
    gold over a dark grid, with the position's readout in the corner.

    While the synthesizer sounds, a glow follows the line and a playhead runs along the cycle;
    the oscillator panel drives both through activity and phase from the window's tick. The
    panel fills the points; the scope only draws them. It takes no mouse clicks, so a drag that
    starts on it reaches nothing. */
class WavetableScope : public juce::Component
{
public:
    /** The number of points a filled scope holds. */
    static constexpr int numPoints = 512;

    WavetableScope();

    /** The cycle, values nominally in -1..1 (drawn clamped); numPoints of them once filled. */
    std::vector<float> points;
    /** The morph position, 0..1, shown as a percentage. */
    float wtPos = 0.0f;
    /** How much the synthesizer sounds, from 0 (still): above 0.01 the line glows and the
        playhead shows. */
    float activity = 0.0f;
    /** Where the playhead is along the cycle, 0..1. */
    float phase = 0.0f;
    /** Whether points holds a cycle; without one the placeholder title is shown. */
    bool hasData = false;
    /** Shown while the scope has no cycle, e.g. "OSC B WAVETABLE". */
    juce::String placeholderTitle { "OSC A WAVETABLE" };

    void paint (juce::Graphics&) override;

private:
    void buildPaths (float left, float width, float centreY, float amplitude, float right);

    // Rebuilt on every paint into the same storage, so a paint allocates nothing for them.
    juce::Path linePath, fillPath;
    // The outlines of the line and its glow, stroked once per drawn cycle and size rather than
    // on every repaint: the playhead moves every tick while the cycle stays.
    juce::Path lineOutline, glowOutline;
    std::vector<float> pointsDrawn;
    juce::Rectangle<int> boundsDrawn;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavetableScope)
};

} // namespace halvo
