/*
 * Keeps one pointer per destination to the range of its knob, so the audio thread moves a value
 * along knob travel by index, never by name.
 */
#include "modulation/ModulationRanges.h"

#include "modulation/ModulationNames.h"
#include "parameters/ParameterTravel.h"

namespace halvo
{

ModulationRanges::ModulationRanges (const RangeOf& rangeOf)
{
    // Destinations without a knob keep a null range, which makes apply return their base
    // unchanged.
    for (const auto& destination : modDestTable())
        if (destination.parameterId.isNotEmpty())
            ranges[(size_t) destination.id] = rangeOf (destination.parameterId);
}

float ModulationRanges::apply (ModulationDestination destination, float base, float offset) const noexcept
{
    const auto* range = ranges[(size_t) destination];
    return range != nullptr ? moveAlongRange (*range, base, offset) : base;
}

} // namespace halvo
