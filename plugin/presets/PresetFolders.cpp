#include "presets/PresetFolders.h"

#include <dlfcn.h>

namespace halvo
{

juce::File firstExistingFolder (const juce::Array<juce::File>& candidates)
{
    for (const auto& candidate : candidates)
        if (candidate.isDirectory())
            return candidate;

    return candidates.isEmpty() ? juce::File() : candidates.getFirst();
}

juce::File ownBinaryFile()
{
    Dl_info info {};
    if (dladdr (reinterpret_cast<const void*> (&ownBinaryFile), &info) != 0 && info.dli_fname != nullptr && info.dli_fname[0] == '/')
        return juce::File (juce::String (juce::CharPointer_UTF8 (info.dli_fname)));

    return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
}

juce::Array<juce::File> presetFoldersBesideBinary (const juce::File& binary)
{
    const auto folder = binary.getParentDirectory();
    return { binary.getSiblingFile ("presets"),
             folder.getSiblingFile ("Resources").getChildFile ("presets"),
             folder.getSiblingFile ("share").getChildFile ("halvo-synthesizer").getChildFile ("presets") };
}

juce::File findFactoryPresetFolder()
{
    juce::Array<juce::File> candidates;

   #ifdef HALVO_SOURCE_PRESETS_DIR
    // Lets a build that was never installed find the presets it was built with.
    candidates.add (juce::File (juce::String (juce::CharPointer_UTF8 (HALVO_SOURCE_PRESETS_DIR))));
   #endif

    // Beside the binary that holds this code: the standalone's executable, or the plug-in's
    // own library inside its bundle (inside a host the executable is the host's).
    candidates.addArray (presetFoldersBesideBinary (ownBinaryFile()));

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
