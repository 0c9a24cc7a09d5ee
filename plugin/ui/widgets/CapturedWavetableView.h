#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace halvo
{

/** The small strip under the record button that shows the single cycle the voice plays,
    made from the captured sound.

    A new cycle is drawn from left to right: advanceReveal, called from the window's
    animation tick, moves a cursor across it, bright behind the cursor and faint ahead. */
class CapturedWavetableView : public juce::Component
{
public:
    /** The number of points the cycle is drawn with. */
    static constexpr int numPoints = 256;

    CapturedWavetableView();

    /** Shows a cycle of the given length (at least numPoints samples), scaled so that its
        largest point reaches full height, and starts revealing it. A null pointer or a
        shorter cycle clears the view. */
    void showCycle (const float* cycle, int length);
    void clear();

    /** Moves the reveal on by dtSeconds; a cycle is fully shown after 0.625 seconds. */
    void advanceReveal (float dtSeconds);

    bool hasData() const noexcept                    { return hasCycle; }
    float getReveal() const noexcept                 { return reveal; }
    const std::vector<float>& getPoints() const noexcept { return points; }

    /** The title for a view of the given width: the long one is exchanged for a short one
        when it could not be read even squeezed. */
    static juce::String titleText (bool withData, float width);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void rebuildPath();

    std::vector<float> points;
    juce::Path cyclePath;
    bool hasCycle = false;
    float reveal = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CapturedWavetableView)
};

} // namespace halvo
