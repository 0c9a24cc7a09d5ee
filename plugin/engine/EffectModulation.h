#pragma once

#include "fx/EffectsSection.h"
#include "modulation/ModulationMatrix.h"
#include "modulation/ModulationRanges.h"

#include <array>

namespace halvo
{

/** Carries the global modulation to what runs after the voices: the knobs of the fixed effects
    and the rack, and the master gain. The destinations are found once, by the knobs' IDs;
    each block the sums of the global matrix become the effects' knob travel. */
class EffectModulation
{
public:
    EffectModulation();

    /** Hands this block's sums to the effects. Audio thread. */
    void applyTo (EffectsSection& effects, const ModulationMatrix& globalSums) const noexcept;

    /** The master gain in dB moved by its sum. Audio thread. */
    float masterGainDb (float knobValue, const ModulationMatrix& globalSums, const ModulationRanges& ranges) const noexcept;

private:
    std::array<int, EffectsSection::numKnobs> knobDestinations {};  // -1 for a knob without one
};

} // namespace halvo
