#pragma once

#include "ui/panels/EditorPanel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

namespace halvo
{

/** The levels of the five sources side by side as faders: oscillators A, B and C, the sub
    and the noise.

    The same panel is shown small on the OSC tab and enlarged over the MIX tab (the window
    moves it), so it lays itself out for any size from about 150 by 90 up to the whole tab.
    A press on a column sets its fader to the pointer's height and a drag moves it; the press,
    the drag and the release are one change gesture for the host. A press on a fader's label
    sets it to 0. */
class MixerPanel final : public EditorPanel
{
public:
    static constexpr int numFaders = 5;

    struct Fader
    {
        juce::String label;
        juce::RangedAudioParameter* parameter = nullptr;   // null when the tree has none
        std::unique_ptr<juce::ParameterAttachment> attachment;
        juce::Rectangle<int> bounds;                        // the whole column, label included
        float value = 0.0f;                                 // the parameter's real value
    };

    explicit MixerPanel (juce::AudioProcessorValueTreeState& parameters);
    ~MixerPanel() override;

    const std::array<Fader, numFaders>& getFaders() const noexcept { return faders; }

    /** The columns of the faders, left to right, in a panel of the given size. */
    static std::array<juce::Rectangle<int>, numFaders> computeLayout (int width, int height);

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    Fader* faderAt (juce::Point<int> position);
    void drag (const juce::MouseEvent&);
    void endGesture();
    void paintFader (juce::Graphics&, const Fader&) const;

    std::array<Fader, numFaders> faders;
    Fader* pressedFader = nullptr;   // the fader whose change gesture is open

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixerPanel)
};

} // namespace halvo
