#pragma once

#include "parameters/ParameterIds.h"
#include "ui/panels/EditorPanel.h"
#include "ui/widgets/FilterResponseCurve.h"
#include "ui/widgets/HalvoKnob.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

namespace halvo
{

/** The panel of one filter: its response curve, the mode and slope boxes, the cutoff,
    resonance, drive, mix and key-track knobs, and for a filter that can be switched off, its
    ON button in the header.

    The curve is computed here from the parameters on each tick, and only when one of them (or
    the processor's rate) moved far enough to change it. */
class FilterPanel final : public EditorPanel
{
public:
    FilterPanel (juce::AudioProcessorValueTreeState& parameters, const ids::FilterIds& filterIds, juce::String title,
                 ModulationTargetRegistry modulationTargets = {});
    ~FilterPanel() override;

    /** The processor's sample rate; 44100 is taken while it gives none. */
    std::function<double()> readSampleRate;
    /** The synth's output level, 0 to about 1: the curve glows with it. */
    std::function<float()> readOutputPeak;

    FilterResponseCurve& getCurve() noexcept      { return curve; }
    juce::ComboBox& getModeBox() noexcept         { return modeBox; }
    juce::ComboBox& getSlopeBox() noexcept        { return slopeBox; }
    /** Absent for a filter that is always on. */
    juce::TextButton* getOnButton() noexcept      { return onButton.get(); }

    /** Absent when the parameter is. */
    HalvoKnob* getCutoffKnob() const noexcept     { return cutoffKnob.get(); }
    HalvoKnob* getResonanceKnob() const noexcept  { return resonanceKnob.get(); }
    HalvoKnob* getDriveKnob() const noexcept      { return driveKnob.get(); }
    HalvoKnob* getMixKnob() const noexcept        { return mixKnob.get(); }
    HalvoKnob* getKeyTrackKnob() const noexcept   { return keyTrackKnob.get(); }
    /** Cutoff, resonance, drive, mix and key track, null where absent. */
    std::array<HalvoKnob*, 5> getKnobs() const noexcept;

    const juce::String& getTitle() const noexcept { return title; }

    /** Where everything goes in a panel of the given size, in the panel's own coordinates.

        The panel is small (212 by 70 in the smallest window) and a knob needs 32 by 50 for a
        readable dial with its caption and value. A short panel puts the boxes and the ON button
        in the header beside the title, and the curve beside one row of knobs; the knobs reach
        up into the header strip when the body is not tall enough for them. With more height
        the curve goes across the top with the knobs under it, and a tall panel moves the boxes
        out of the header into a row of their own between the two. */
    struct Layout
    {
        enum class Arrangement { curveBesideKnobs, curveOverKnobs, boxesUnderCurve };

        juce::Rectangle<int> title, curve, modeBox, slopeBox, onButton;
        juce::Rectangle<int> cutoffKnob, resonanceKnob, driveKnob, mixKnob, keyTrackKnob;
        Arrangement arrangement = Arrangement::curveBesideKnobs;
    };

    static Layout computeLayout (int width, int height, bool hasOnButton);
    const Layout& getLayout() const noexcept { return layout; }

    /** Recomputes the curve when a parameter it is drawn from, the switch or the sample rate
        changed by more than a visible amount since it was last computed, and repaints it. */
    void refreshCurve();

    void refresh() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    bool isFilterEnabled() const;

    const juce::String title;

    std::atomic<float>* enabledValue = nullptr;
    std::atomic<float>* modeValue = nullptr;
    std::atomic<float>* slopeValue = nullptr;
    std::atomic<float>* cutoffValue = nullptr;
    std::atomic<float>* resonanceValue = nullptr;
    std::atomic<float>* driveValue = nullptr;

    FilterResponseCurve curve;
    juce::ComboBox modeBox, slopeBox;
    std::unique_ptr<juce::ComboBoxParameterAttachment> modeAttachment, slopeAttachment;
    std::unique_ptr<juce::TextButton> onButton;
    std::unique_ptr<juce::ButtonParameterAttachment> onAttachment;
    std::unique_ptr<HalvoKnob> cutoffKnob, resonanceKnob, driveKnob, mixKnob, keyTrackKnob;

    Layout layout;
    bool frameShowsEnabled = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterPanel)
};

} // namespace halvo
