#pragma once

#include "modulation/ModulationTypes.h"

#include <juce_core/juce_core.h>

#include <array>

namespace halvo
{

/** A modulation source as the user and the saved state know it. `key` is what routes and
    drag descriptions store ("LFO1", "VEL"); `label` is only ever shown ("LFO 1", "VELO"). */
struct ModSourceInfo
{
    int id;
    juce::String key;
    juce::String label;
    bool bipolar;
    ModulationScope scope;
};

/** A modulation destination. `parameterId` names the knob that shows the destination's ring
    and accepts source drops; it is empty for destinations that have no knob of their own.
    Destinations added after the first forty-nine take their parameter's ID as their key. */
struct ModDestInfo
{
    int id;
    juce::String key;
    juce::String label;
    juce::String parameterId;
    ModulationScope scope;
};

/** Every source, indexed by its ModulationSourceId. Built once from the family counts; the
    first call allocates, so the processor makes it before any audio runs. */
const std::array<ModSourceInfo, numModulationSources>& modSourceTable();

/** Every destination, indexed by its ModulationDestination. Built once, as the sources. */
const std::array<ModDestInfo, numModulationDestinations>& modDestTable();

const ModSourceInfo& sourceInfo (ModulationSourceId id);
const ModDestInfo& destInfo (ModulationDestination id);

/** The source whose key is exactly `key` (case matters), or nullptr. */
const ModSourceInfo* findSourceByName (const juce::String& key);

/** The destination whose key is exactly `key` (case matters), or nullptr. */
const ModDestInfo* findDestByName (const juce::String& key);

/** The destination that belongs to the knob of `parameterId`, or nullptr. An empty ID finds
    nothing, so destinations without a knob are never matched. */
const ModDestInfo* findDestByApvtsId (const juce::String& parameterId);

/** Whether a route from the source can move the destination: a source with one value per
    note cannot move what acts on the whole instrument. */
constexpr bool canModulate (ModulationScope source, ModulationScope destination) noexcept
{
    return source == ModulationScope::global || destination == ModulationScope::voice;
}

bool canModulate (const ModSourceInfo& source, const ModDestInfo& destination) noexcept;

} // namespace halvo
