#pragma once

#include "ui/panels/EditorPanel.h"
#include "ui/widgets/HalvoKnob.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace halvo
{

/** The GLOBAL tab's playing controls: the arpeggiator on the left (ARP, HOLD, its mode and
    rate, octaves and gate) and the voicing on the right (MONO, LEGATO, unison voices, detune
    and width, glide). Every control is bound to its parameter; the knobs are offered to the
    modulation registry (detune, width and glide are destinations). */
class VoicingArpPanel final : public EditorPanel
{
public:
    explicit VoicingArpPanel (juce::AudioProcessorValueTreeState& parameters, ModulationTargetRegistry modulationTargets = {});
    ~VoicingArpPanel() override;

    juce::TextButton& getArpButton() noexcept     { return arpButton; }
    juce::TextButton& getHoldButton() noexcept    { return holdButton; }
    juce::TextButton& getMonoButton() noexcept    { return monoButton; }
    juce::TextButton& getLegatoButton() noexcept  { return legatoButton; }
    juce::ComboBox& getArpModeBox() noexcept      { return arpModeBox; }
    juce::ComboBox& getArpRateBox() noexcept      { return arpRateBox; }
    /** Absent when the parameter is. */
    HalvoKnob* getOctavesKnob() const noexcept    { return octavesKnob.get(); }
    HalvoKnob* getGateKnob() const noexcept       { return gateKnob.get(); }
    HalvoKnob* getVoicesKnob() const noexcept     { return voicesKnob.get(); }
    HalvoKnob* getDetuneKnob() const noexcept     { return detuneKnob.get(); }
    HalvoKnob* getWidthKnob() const noexcept      { return widthKnob.get(); }
    HalvoKnob* getGlideKnob() const noexcept      { return glideKnob.get(); }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void makeToggle (juce::TextButton&, const char* id, const juce::String& text);
    void makeChoice (juce::ComboBox&, const char* id);
    std::unique_ptr<HalvoKnob> makeKnob (const char* id, const juce::String& label, const juce::String& suffix);
    int titleHeight() const noexcept;

    juce::AudioProcessorValueTreeState& apvts;
    juce::TextButton arpButton, holdButton, monoButton, legatoButton;
    juce::ComboBox arpModeBox, arpRateBox;
    std::unique_ptr<HalvoKnob> octavesKnob, gateKnob, voicesKnob, detuneKnob, widthKnob, glideKnob;
    std::vector<std::unique_ptr<juce::ButtonParameterAttachment>> buttonAttachments;
    std::vector<std::unique_ptr<juce::ComboBoxParameterAttachment>> choiceAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoicingArpPanel)
};

} // namespace halvo
