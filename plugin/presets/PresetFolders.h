#pragma once

#include <juce_core/juce_core.h>

namespace halvo
{

/** The folder the factory presets are read from: the first of the candidates that is an
    existing directory (factoryPresetCandidates for this binary). When none exists the first
    candidate is returned anyway, and scanning it simply finds nothing. */
juce::File findFactoryPresetFolder();

/** The file of the binary this code was loaded from: the standalone's executable, or the
    plug-in's shared library inside a host.

    The executable is the one the system started (/proc/self/exe), resolved through every
    symbolic link, however it was invoked: by a name found on the PATH, through a link in
    another folder, by a path relative to a folder it has since left. The dynamic linker's
    name for the main program is only what was typed, so it serves plug-in libraries alone,
    which hosts load by their full path. */
juce::File ownBinaryFile();

/** Where the presets may lie for a binary: presets/ beside it (the standalone in the build
    tree, an LV2 bundle), Resources/presets beside its folder (a VST3 bundle's Contents), then
    share/halvo-synthesizer/presets beside its folder (the installed standalone in bin/). */
juce::Array<juce::File> presetFoldersBesideBinary (const juce::File& binary);

/** The candidates for a binary, in order. A binary inside the build tree (the standalone,
    plug-ins, tests and tools as the build leaves them) looks in the source tree's presets/
    first, so that a freshly regenerated preset is heard without a rebuild; any other binary
    (an installed one, a copy carried elsewhere) looks only beside itself and never reads the
    checkout it was built from. An empty build tree or source folder adds nothing. */
juce::Array<juce::File> factoryPresetCandidates (const juce::File& binary, const juce::File& buildTree,
                                                 const juce::File& sourcePresets);

/** The candidate rule on its own: the first existing directory of the list, else the first
    entry (an empty File for an empty list). */
juce::File firstExistingFolder (const juce::Array<juce::File>& candidates);

/** Where user presets are saved: the per-user application-data folder, then
    "HALVO Audio/HALVO Synthesiser/Presets". Not created here; the first save creates it. */
juce::File userPresetFolder();

} // namespace halvo
