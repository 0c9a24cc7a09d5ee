/*
 * Each effect knob is looked up once, at construction, as a global modulation destination. After
 * that, every block copies those destinations' sums from the global matrix into the effects' knob
 * travel. The master gain is moved by its own sum through the modulation ranges.
 */
#include "engine/EffectModulation.h"

#include "modulation/ModulationNames.h"

namespace halvo
{

EffectModulation::EffectModulation()
{
    for (int k = 0; k < EffectsSection::numKnobs; ++k)
    {
        const auto* destination = findDestByApvtsId (EffectsSection::knobId (k));
        jassert (destination != nullptr); // every continuous effect knob is a destination
        // A knob without a destination keeps -1, and applyTo then leaves its travel at zero.
        knobDestinations[(size_t) k] = destination != nullptr ? destination->id : -1;
    }
}

void EffectModulation::applyTo (EffectsSection& effects, const ModulationMatrix& globalSums) const noexcept
{
    EffectsSection::KnobTravel travel {};
    for (size_t k = 0; k < travel.size(); ++k)
        if (knobDestinations[k] >= 0)
            travel[k] = globalSums.getSum (knobDestinations[k]);

    effects.setKnobTravel (travel);
}

float EffectModulation::masterGainDb (float knobValue, const ModulationMatrix& globalSums, const ModulationRanges& ranges) const noexcept
{
    // The master gain is not an effect knob, so its sum goes through ModulationRanges with the
    // knob's value instead of into the travel array.
    const auto destination = moddest::globalSingle (moddest::GlobalSingle::masterGain);
    return ranges.apply (destination, knobValue, globalSums.getSum (destination));
}

} // namespace halvo
