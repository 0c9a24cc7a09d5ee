#pragma once

#include <juce_core/juce_core.h>

namespace halvo
{

/** The folder the factory presets are read from: the first of the candidates that is an
    existing directory. A build run from the source tree uses the tree's own presets/ folder;
    an installed standalone uses the presets/ folder beside its executable. When none exists
    the first candidate is returned anyway, and scanning it simply finds nothing.

    Found from the binary that holds this code (presetFoldersBesideBinary), which inside a
    host is the plug-in's library, not the host's executable. */
juce::File findFactoryPresetFolder();

/** The file of the binary this code was loaded from: the standalone's executable, or the
    plug-in's shared library inside a host. The executable when the system cannot tell. */
juce::File ownBinaryFile();

/** Where the presets may lie for a binary: presets/ beside it (the standalone in the build
    tree, an LV2 bundle), Resources/presets beside its folder (a VST3 bundle's Contents), then
    share/halvo-synthesizer/presets beside its folder (the installed standalone in bin/). */
juce::Array<juce::File> presetFoldersBesideBinary (const juce::File& binary);

/** The candidate rule on its own: the first existing directory of the list, else the first
    entry (an empty File for an empty list). */
juce::File firstExistingFolder (const juce::Array<juce::File>& candidates);

/** Where user presets are saved: the per-user application-data folder, then
    "HALVO Audio/HALVO Synthesiser/Presets". Not created here; the first save creates it. */
juce::File userPresetFolder();

} // namespace halvo
