#pragma once

#include "modulation/ModulationNames.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace halvo
{

/** A small draggable tag that stands for one modulation source, captioned with the source's
    label ("LFO 1", "MACRO 3", "VELO").

    Dragging it inside the editor carries the source's key to whatever knob it is dropped on
    (the knob decides whether it takes it). The chip knows nothing of routes: it only starts
    the drag. The panels that show chips may change a chip's source at any time, as the LFO
    panel does when another LFO is selected. Key and caption both come from the modulation
    model, so a source has one name wherever a chip shows it. */
class ModSourceChip : public juce::Component,
                      public juce::SettableTooltipClient
{
public:
    static constexpr int gripWidth = 11;

    explicit ModSourceChip (ModulationSourceId source);

    void setSource (ModulationSourceId newSource);

    ModulationSourceId getSource() const noexcept     { return source; }
    const juce::String& getSourceKey() const noexcept { return sourceInfo (source).key; }
    const juce::String& getCaption() const noexcept   { return sourceInfo (source).label; }
    bool isHovered() const noexcept                   { return hovered; }

    /** The caption's font in a chip of the given height. */
    static juce::Font captionFont (int height);
    /** The narrowest width that shows the caption whole beside the grip at the given height:
        what a panel gives the chip. */
    int getWidthToFit (int height) const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    ModulationSourceId source;
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModSourceChip)
};

} // namespace halvo
