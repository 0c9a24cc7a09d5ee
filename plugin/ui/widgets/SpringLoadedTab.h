#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace halvo
{

/** A tab button that also opens when a modulation source chip is held over it, so that a chip
    picked up on one tab can be carried to a knob on another: the tab clicks itself once the
    chip has rested on it for hoverMilliseconds. Passing over it on the way elsewhere does
    nothing, and a chip let go on it makes no route. */
class SpringLoadedTab final : public juce::TextButton,
                              public juce::DragAndDropTarget,
                              private juce::Timer
{
public:
    static constexpr int hoverMilliseconds = 400;

    SpringLoadedTab();
    ~SpringLoadedTab() override;

    bool isSourceHovering() const noexcept { return isTimerRunning(); }

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpringLoadedTab)
};

} // namespace halvo
