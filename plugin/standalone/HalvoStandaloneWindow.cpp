#include "standalone/HalvoStandaloneWindow.h"

namespace halvo
{

namespace
{
    // Where the framework's standalone holder keeps whether its input is muted.
    constexpr const char* muteInputKey = "shouldMuteInput";

    juce::Colour windowBackground()
    {
        return juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    }
} // namespace

HalvoStandaloneWindow::HalvoStandaloneWindow (const juce::String& title, juce::PropertySet* settings)
    : juce::StandaloneFilterWindow (title, windowBackground(), settings, false, {}, nullptr,
                                    juce::Array<PluginInOuts> { PluginInOuts { inputChannels, outputChannels } })
{
    // Unmuted before anything is played, and kept so when the framework reads its settings
    // again; the settings dialog then offers no mute switch.
    if (auto* stored = pluginHolder->settings.get())
        stored->setValue (muteInputKey, false);
    pluginHolder->getMuteInputValue().setValue (false);
    pluginHolder->processorHasPotentialFeedbackLoop = false;

    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            button->setWantsKeyboardFocus (false);
}

juce::AudioProcessorEditor* HalvoStandaloneWindow::getEditor() const
{
    auto* processor = getAudioProcessor();
    return processor != nullptr ? processor->getActiveEditor() : nullptr;
}

juce::Button* HalvoStandaloneWindow::getOptionsButton() const
{
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == "Options")
            return button;
    return nullptr;
}

void HalvoStandaloneWindow::focusGained (FocusChangeType)
{
    handKeysToEditor();
}

void HalvoStandaloneWindow::handKeysToEditor()
{
    if (auto* editor = getEditor(); editor != nullptr && editor->isShowing() && ! editor->hasKeyboardFocus (true))
        editor->grabKeyboardFocus();
}

} // namespace halvo
