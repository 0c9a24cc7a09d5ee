#pragma once

#include "parameters/ParameterIds.h"
#include "ui/panels/EditorPanel.h"
#include "ui/widgets/HalvoKnob.h"
#include "ui/widgets/ModSourceChip.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

namespace halvo
{

/** The eight macros of the modulation row: a knob for each, named for what the factory sounds
    use it for, and under it the chip, captioned with the macro's label, that drags the macro
    onto any knob as a modulation source. The macro knobs themselves are no destinations, so
    they take no chips. */
class MacroPanel final : public EditorPanel
{
public:
    static constexpr int headerHeight = 20;

    explicit MacroPanel (juce::AudioProcessorValueTreeState& parameters, ModulationTargetRegistry modulationTargets = {});
    ~MacroPanel() override;

    /** "SUB", "GRAIN", "NOISE", "FM", "SHAPER", "GPD", "WHOOSH", "DELAY" for macros 1 to 8. */
    static const juce::String& macroName (int index);

    /** Absent when the tree has no such macro. */
    HalvoKnob* getKnob (int index) const noexcept         { return knobs[(size_t) index].get(); }
    ModSourceChip& getChip (int index) noexcept           { return *chips[(size_t) index]; }

    /** Where knob and chip of each macro go in a panel of the given size. Four columns of two
        rows while a column keeps a knob with a readable dial, else two columns of four rows. */
    struct Layout
    {
        std::array<juce::Rectangle<int>, numMacros> knobs, chips;
        int columns = 4;
    };

    static Layout computeLayout (int width, int height);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    std::array<std::unique_ptr<HalvoKnob>, numMacros> knobs;
    std::array<std::unique_ptr<ModSourceChip>, numMacros> chips;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacroPanel)
};

} // namespace halvo
