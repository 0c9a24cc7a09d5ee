#pragma once

#include "parameters/ParameterIds.h"
#include "ui/panels/EditorPanel.h"
#include "ui/widgets/HalvoKnob.h"
#include "ui/widgets/WavetableScope.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace halvo
{

/** The panel of one wavetable oscillator (OSC A, B or C): the scope with the cycle it plays,
    the wavetable and warp mode boxes, and a row of knobs for its position, warp, FM (A only),
    level and pitch.

    The panel never sees the wavetables: the window lends it readCycle, which fills the cycle
    to draw for a table and a morph position. What the panel draws follows the parameters,
    read on each tick of the window while the panel shows; the scope's glow and playhead
    follow the processor's output level (readOutputPeak). */
class OscPanel final : public EditorPanel
{
public:
    OscPanel (juce::AudioProcessorValueTreeState& parameters, const ids::OscillatorIds& oscillatorIds, juce::String title,
              ModulationTargetRegistry modulationTargets = {});
    ~OscPanel() override;

    /** Fills `cycle` with WavetableScope::numPoints values of a table (0..19) at a morph
        position: value i is the table's cycle at sample position 4 i, at the lowest level.
        Returns false when it cannot. */
    std::function<bool (int table, float position, std::vector<float>& cycle)> readCycle;
    /** The processor's output peak over its last block. */
    std::function<float()> readOutputPeak;

    //==============================================================================
    WavetableScope scope;
    juce::ComboBox wavetableBox;
    /** Shown only when the oscillator has a warp mode parameter. */
    juce::ComboBox warpModeBox;
    /** Each knob exists only when its parameter does (B and C have no FM). */
    std::unique_ptr<HalvoKnob> wtPosKnob, warpKnob, fmKnob, levelKnob, octaveKnob, tuneKnob, fineKnob;

    /** The knobs that exist, in their order from left to right. */
    std::vector<HalvoKnob*> getKnobs() const;
    const juce::String& getTitle() const noexcept { return title; }

    //==============================================================================
    /** Where each control goes in a panel of the given size, in the panel's own coordinates:
        the scope under the header, a row for the two boxes, and the knobs in equal slots.
        The knob row keeps at least knobRowMinimum pixels (enough for a dial with its caption
        and value); the scope takes what is left of its share. */
    struct Layout
    {
        juce::Rectangle<int> scope, wavetableBox, warpModeBox;
        std::vector<juce::Rectangle<int>> knobs;
    };

    static constexpr int knobRowMinimum = 52;
    static constexpr int scopeMinimum = 40;
    static constexpr int selectorRowHeight = 20;

    static Layout computeLayout (int width, int height, int numKnobs, bool hasWarpBox);

    //==============================================================================
    /** Redraws the scope when the wavetable or the morph position moved enough to show. */
    void refreshScope();

    void refresh() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::String title;
    std::atomic<float>* wavetableValue = nullptr;
    std::atomic<float>* wtPosValue = nullptr;
    const int numTables;
    std::unique_ptr<juce::ComboBoxParameterAttachment> wavetableAttachment, warpModeAttachment;

    bool hasWarpMode = false;
    std::vector<float> cycle;   // what readCycle fills, kept between ticks
    int lastTable = -1;
    float lastPosition = -1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscPanel)
};

} // namespace halvo
