#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace halvo::test
{

/** Stands in for a component's image cache to count the repaints the component asks for.
    It draws nothing, so a component that carries it is not rendered. */
struct RepaintCounter final : public juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override                          { ++count; return false; }
    bool invalidate (const juce::Rectangle<int>&) override { ++count; return false; }
    void releaseResources() override {}
    int count = 0;
};

/** Counts from now on. Repaints are only asked for while the component is visible. */
inline RepaintCounter& countRepaints (juce::Component& component)
{
    component.setVisible (true);
    auto* counter = new RepaintCounter();
    component.setCachedComponentImage (counter);  // the component owns it
    counter->count = 0;                           // installing it repaints
    return *counter;
}

} // namespace halvo::test
