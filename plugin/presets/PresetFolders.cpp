#include "presets/PresetFolders.h"

namespace halvo
{

juce::File firstExistingFolder (const juce::Array<juce::File>& candidates)
{
    for (const auto& candidate : candidates)
        if (candidate.isDirectory())
            return candidate;

    return candidates.isEmpty() ? juce::File() : candidates.getFirst();
}

juce::File findFactoryPresetFolder()
{
    juce::Array<juce::File> candidates;

   #ifdef HALVO_SOURCE_PRESETS_DIR
    // Lets a build that was never installed find the presets it was built with.
    candidates.add (juce::File (juce::String (juce::CharPointer_UTF8 (HALVO_SOURCE_PRESETS_DIR))));
   #endif

    candidates.add (juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("presets"));

    return firstExistingFolder (candidates);
}

juce::File userPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("HALVO Audio")
        .getChildFile ("HALVO Synthesiser")
        .getChildFile ("Presets");
}

} // namespace halvo
