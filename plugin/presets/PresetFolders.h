#pragma once

#include <juce_core/juce_core.h>

namespace halvo
{

/** The folder the factory presets are read from: the first of the candidates that is an
    existing directory. A build run from the source tree uses the tree's own presets/ folder;
    an installed standalone uses the presets/ folder beside its executable. When none exists
    the first candidate is returned anyway, and scanning it simply finds nothing. */
juce::File findFactoryPresetFolder();

/** The candidate rule on its own: the first existing directory of the list, else the first
    entry (an empty File for an empty list). */
juce::File firstExistingFolder (const juce::Array<juce::File>& candidates);

/** Where user presets are saved: the per-user application-data folder, then
    "HALVO Audio/HALVO Synthesiser/Presets". Not created here; the first save creates it. */
juce::File userPresetFolder();

} // namespace halvo
