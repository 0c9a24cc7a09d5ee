#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace halvo
{

/** A small draggable tag that stands for one modulation source ("LFO 1", "MAC 3", "VELO").

    Dragging it inside the editor carries the source's key to whatever knob it is dropped on
    (the knob decides whether it takes it). The chip knows nothing of routes: it only starts
    the drag. The panels that show chips may change a chip's source at any time, as the LFO
    panel does when another LFO is selected. */
class ModSourceChip : public juce::Component,
                      public juce::SettableTooltipClient
{
public:
    ModSourceChip (juce::String sourceKey, juce::String caption);

    void setSource (const juce::String& newSourceKey, const juce::String& newCaption);

    const juce::String& getSourceKey() const noexcept { return sourceKey; }
    const juce::String& getCaption() const noexcept   { return caption; }
    bool isHovered() const noexcept                   { return hovered; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    juce::String sourceKey;
    juce::String caption;
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModSourceChip)
};

} // namespace halvo
