#include "entry/HalvoSynthPlugin.h"

#include "ui/shell/HalvoSynthAudioProcessorEditor.h"

namespace halvo
{

bool HalvoSynthPlugin::hasEditor() const { return true; }

juce::AudioProcessorEditor* HalvoSynthPlugin::createEditor()
{
    return new HalvoSynthAudioProcessorEditor (*this);
}

} // namespace halvo

// What the plug-in wrappers and the standalone holder call to make the processor (declared by
// juce_audio_processors).
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new halvo::HalvoSynthPlugin();
}
