#pragma once

#include "modulation/LfoCustomShapes.h"

#include <utility>
#include <vector>

namespace halvo::tools
{

/** A user route of a designed sound: a source chip dropped on a knob, then set to a depth. */
struct DesignedRoute
{
    const char* sourceKey;
    const char* parameterId;
    float depth;
};

/** A drawn shape for one LFO (numbered 1..10). */
struct DesignedLfoShape
{
    int lfoNumber;
    std::vector<LfoPoint> points;
    bool active;
};

/** One shipped sound beyond the factory programs. Values are in each parameter's own units
    and are applied over the defaults. */
struct DesignedSound
{
    const char* name;
    std::vector<const char*> tags;
    std::vector<std::pair<const char*, float>> values;
    std::vector<DesignedRoute> routes;
    std::vector<DesignedLfoShape> lfoShapes;
};

const std::vector<DesignedSound>& designedSounds();

/** The browser tags of the factory program at index (0..11). */
std::vector<const char*> factoryProgramTags (int programIndex);

} // namespace halvo::tools
