#pragma once

// The framework's standalone holder makes the processor through createPluginFilter, which
// juce_audio_processors declares and the plug-in defines (entry/HalvoSynthPlugin.cpp).
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace halvo
{

/** The standalone application's window: the framework's standalone window (the Options menu,
    the audio and MIDI settings, the processor played through the chosen device) set up for
    this synthesizer.

    - Its audio input is on from the start and never muted: the capture card records the
      processor's own input (in_1/in_2 on JACK), and the processor never passes its input on to
      its output, so there is no feedback loop to guard against.
    - The editor keeps the keyboard focus, so that space records and the computer keys play:
      the window's own Options button never takes it, and whenever the window itself is given
      the focus (back from the audio settings, a menu, another application) it hands it on. */
class HalvoStandaloneWindow final : public juce::StandaloneFilterWindow
{
public:
    /** The processor's capture input and its output, both stereo. */
    static constexpr short inputChannels = 2, outputChannels = 2;

    /** settings: where the framework keeps the devices, the window's place and the sound (not
        owned; may be null, and nothing is then kept). */
    HalvoStandaloneWindow (const juce::String& title, juce::PropertySet* settings);

    /** The editor shown in the window, if any. */
    juce::AudioProcessorEditor* getEditor() const;
    /** The framework's "Options" button in the title bar. */
    juce::Button* getOptionsButton() const;

    void focusGained (FocusChangeType) override;

private:
    void handKeysToEditor();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvoStandaloneWindow)
};

} // namespace halvo
