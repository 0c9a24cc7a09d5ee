#pragma once

#include "ui/panels/EditorPanel.h"
#include "ui/widgets/ModSourceChip.h"

namespace halvo
{

/** Velocity and note number as modulation sources: each has a small drawing of its response
    (a straight rise, from the lowest to the highest) and a chip to drag onto any knob. */
class VeloNotePanel final : public EditorPanel
{
public:
    static constexpr int headerHeight = 20;

    VeloNotePanel();
    ~VeloNotePanel() override;

    ModSourceChip& getVelocityChip() noexcept          { return velocityChip; }
    ModSourceChip& getNoteChip() noexcept              { return noteChip; }
    juce::Rectangle<int> getVelocityArea() const noexcept { return velocityArea; }
    juce::Rectangle<int> getNoteArea() const noexcept  { return noteArea; }

    /** A display with its label and a line rising from its foot at the left to its top at
        the right. */
    static void drawResponse (juce::Graphics&, juce::Rectangle<int> area, const juce::String& label);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Rectangle<int> velocityArea, noteArea;
    ModSourceChip velocityChip { modsource::velocity };
    ModSourceChip noteChip { modsource::note };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeloNotePanel)
};

} // namespace halvo
