#pragma once

#include "engine/HalvoSynthAudioProcessor.h"

namespace halvo
{

/** The synthesizer as the plug-in formats and the standalone application make it
    (createPluginFilter): the processor with its editor.

    The plug-in target compiles this on its own, above the engine and the editor libraries: the
    processor alone answers that it has no editor, so the tools and the engine's tests build it
    without linking anything of the user interface. */
class HalvoSynthPlugin final : public HalvoSynthAudioProcessor
{
public:
    HalvoSynthPlugin() = default;

    bool hasEditor() const override;
    juce::AudioProcessorEditor* createEditor() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvoSynthPlugin)
};

} // namespace halvo
