// The processor's editor is built here, on the editor's side, so that the engine's own
// sources never include anything of the user interface.

#include "engine/HalvoSynthAudioProcessor.h"
#include "ui/shell/HalvoSynthAudioProcessorEditor.h"

namespace halvo
{

juce::AudioProcessorEditor* HalvoSynthAudioProcessor::createEditor()
{
    return new HalvoSynthAudioProcessorEditor (*this);
}

} // namespace halvo
