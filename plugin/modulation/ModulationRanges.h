#pragma once

#include "modulation/ModulationTypes.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>

namespace halvo
{

/** The ranges of the knobs behind the destinations that are modulated in knob travel (every
    destination added after the first forty-nine). The processor builds it once from its
    parameters; the voices and the effects read it on the audio thread. */
class ModulationRanges
{
public:
    using RangeOf = std::function<const juce::NormalisableRange<float>* (const juce::String& parameterId)>;

    ModulationRanges() = default;

    /** Looks up the range of every destination that has a knob. */
    explicit ModulationRanges (const RangeOf& rangeOf);

    /** The base value moved by `offset` of the destination's knob travel; the base itself for a
        destination without a range. */
    float apply (ModulationDestination destination, float base, float offset) const noexcept;

    const juce::NormalisableRange<float>* rangeOf (ModulationDestination destination) const noexcept
    {
        return ranges[(size_t) destination];
    }

private:
    std::array<const juce::NormalisableRange<float>*, numModulationDestinations> ranges {};
};

} // namespace halvo
