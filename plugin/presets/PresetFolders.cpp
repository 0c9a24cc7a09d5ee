#include "presets/PresetFolders.h"

#include <dlfcn.h>
#include <sys/auxv.h>

namespace halvo
{

namespace
{
    /** The program the system started, whatever name or link it was started by. */
    juce::File runningExecutable()
    {
        const auto resolved = juce::File ("/proc/self/exe").getLinkedTarget();
        if (resolved.getFullPathName() != "/proc/self/exe")
            return resolved;

        return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    }

    /** Whether an address lies in the main program rather than in a library it loaded: the
        program's own headers, which the system tells every process, lie in the same object. */
    bool isInMainProgram (const void* address)
    {
        const auto* programHeaders = reinterpret_cast<const void*> (getauxval (AT_PHDR));
        Dl_info here {}, program {};
        return programHeaders != nullptr
            && dladdr (address, &here) != 0
            && dladdr (programHeaders, &program) != 0
            && here.dli_fbase == program.dli_fbase;
    }

    juce::File compiledInFolder (const char* path)
    {
        return path != nullptr && path[0] == '/' ? juce::File (juce::String (juce::CharPointer_UTF8 (path))) : juce::File();
    }
} // namespace

juce::File firstExistingFolder (const juce::Array<juce::File>& candidates)
{
    for (const auto& candidate : candidates)
        if (candidate.isDirectory())
            return candidate;

    return candidates.isEmpty() ? juce::File() : candidates.getFirst();
}

juce::File ownBinaryFile()
{
    const auto* code = reinterpret_cast<const void*> (&ownBinaryFile);

    // A plug-in's library: hosts load it by its full path, which the dynamic linker keeps.
    Dl_info info {};
    if (! isInMainProgram (code) && dladdr (code, &info) != 0 && info.dli_fname != nullptr && info.dli_fname[0] == '/')
        return juce::File (juce::String (juce::CharPointer_UTF8 (info.dli_fname)));

    return runningExecutable();
}

juce::Array<juce::File> presetFoldersBesideBinary (const juce::File& binary)
{
    const auto folder = binary.getParentDirectory();
    return { binary.getSiblingFile ("presets"),
             folder.getSiblingFile ("Resources").getChildFile ("presets"),
             folder.getSiblingFile ("share").getChildFile ("halvo-synthesizer").getChildFile ("presets") };
}

juce::Array<juce::File> factoryPresetCandidates (const juce::File& binary, const juce::File& buildTree,
                                                 const juce::File& sourcePresets)
{
    juce::Array<juce::File> candidates;
    if (buildTree != juce::File() && sourcePresets != juce::File() && binary.isAChildOf (buildTree))
        candidates.add (sourcePresets);

    candidates.addArray (presetFoldersBesideBinary (binary));
    return candidates;
}

juce::File findFactoryPresetFolder()
{
   #if defined (HALVO_BUILD_TREE_DIR) && defined (HALVO_SOURCE_PRESETS_DIR)
    const auto buildTree = compiledInFolder (HALVO_BUILD_TREE_DIR);
    const auto sourcePresets = compiledInFolder (HALVO_SOURCE_PRESETS_DIR);
   #else
    const auto buildTree = compiledInFolder (nullptr);
    const auto sourcePresets = compiledInFolder (nullptr);
   #endif

    // Beside the binary that holds this code: the standalone's executable, or the plug-in's
    // own library inside its bundle (inside a host the executable is the host's).
    return firstExistingFolder (factoryPresetCandidates (ownBinaryFile(), buildTree, sourcePresets));
}

juce::File userPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("HALVO Audio")
        .getChildFile ("HALVO Synthesiser")
        .getChildFile ("Presets");
}

} // namespace halvo
