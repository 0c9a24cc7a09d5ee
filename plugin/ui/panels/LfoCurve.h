#pragma once

#include "modulation/LfoCustomShapes.h"

#include <vector>

namespace halvo::LfoCurve
{

/** What the LFO panel draws: the built-in shapes and a drawn shape as values -1 to 1 over one
    cycle. */

inline constexpr int numPresetShapes = 6;
inline constexpr int seedNodeCount = 9;

/** The built-in shape of a choice index (clamped to 0..5) at a cycle position (0..1, where 1
    is the cycle's end; beyond that it wraps): sine, triangle, saw, square, ramp down, and for sample-and-hold, whose values are
    random, a stepped stand-in of +-0.5 in eight steps. */
float presetValue (int shapeIndex, float phase) noexcept;

/** A drawn shape at a cycle position: straight segments between the nodes sorted by x, flat
    before the first and after the last, the one node's value everywhere; 0 without nodes.
    Two nodes at the same x make a vertical step. */
float customValue (const std::vector<LfoPoint>& nodes, float phase);

/** The nodes sorted by x, keeping the order of nodes at the same x. */
std::vector<LfoPoint> sortedByX (std::vector<LfoPoint> nodes);

/** Nine nodes at x = 0, 1/8, ..., 1 on a built-in shape, so that a drawing begins where the
    shape was and does not jump. */
std::vector<LfoPoint> seedFromPreset (int shapeIndex);

} // namespace halvo::LfoCurve
