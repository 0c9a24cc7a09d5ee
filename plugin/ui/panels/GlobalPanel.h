#pragma once

#include "ui/panels/EditorPanel.h"
#include "ui/widgets/HalvoKnob.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace halvo
{

/** The GLOBAL tab's body: its frame and title, the performance information box and the
    transpose and master knobs. The upper part (voicingArea) is left for the voicing and
    arpeggiator controls. */
class GlobalPanel final : public EditorPanel
{
public:
    explicit GlobalPanel (juce::AudioProcessorValueTreeState& parameters, ModulationTargetRegistry modulationTargets = {});
    ~GlobalPanel() override;

    /** Absent when the parameter is. */
    HalvoKnob* getTransposeKnob() const noexcept { return transposeKnob.get(); }
    HalvoKnob* getMasterKnob() const noexcept    { return masterKnob.get(); }

    /** The panel's regions for its size, in its own coordinates. */
    struct Layout
    {
        juce::Rectangle<int> voicingArea, performanceInfoArea, transposeKnob, bendKnob, masterKnob;
    };

    static Layout computeLayout (int width, int height);
    const Layout& getLayout() const noexcept { return layout; }

    void paint (juce::Graphics&) override;
    void resized() override;
    /** The bend readout follows the bend range. */
    void refresh() override;

private:
    std::unique_ptr<HalvoKnob> transposeKnob, bendKnob, masterKnob;
    juce::RangedAudioParameter* bendRange = nullptr;
    int shownBendRange = -1;

    int currentBendRange() const;
    Layout layout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalPanel)
};

} // namespace halvo
