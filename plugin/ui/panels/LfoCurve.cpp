/*
 * Evaluates LFO shapes as values over a phase of 0 to 1: presetValue for the built-in shapes,
 * customValue for a user curve of nodes joined by straight lines, and seedFromPreset to turn a
 * built-in shape into evenly spaced nodes that customValue can then follow.
 */
#include "ui/panels/LfoCurve.h"

#include "modulation/LFO.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace halvo::LfoCurve
{

float presetValue (int shapeIndex, float phase) noexcept
{
    // The cycle's end stays its end (a saw ends at +1), anything beyond wraps round.
    const float p = (phase >= 0.0f && phase <= 1.0f) ? phase : phase - std::floor (phase);
    const int shape = juce::jlimit (0, numPresetShapes - 1, shapeIndex);
    // Sample-and-hold returns a fixed pattern of eight alternating steps of +-0.5 per cycle rather
    // than asking LFO::shapeValue: 0.1 gives 0.5, 0.2 gives -0.5.
    if (shape == LFO::sampleAndHold)
        return std::fmod (8.0f * p, 2.0f) < 1.0f ? 0.5f : -0.5f;
    return LFO::shapeValue (shape, (double) p);
}

std::vector<LfoPoint> sortedByX (std::vector<LfoPoint> nodes)
{
    // Stable, so nodes sharing an x keep their given order, which decides a step's two sides.
    std::stable_sort (nodes.begin(), nodes.end(), [] (const LfoPoint& a, const LfoPoint& b) { return a.x < b.x; });
    return nodes;
}

float customValue (const std::vector<LfoPoint>& nodes, float phase)
{
    if (nodes.empty())
        return 0.0f;

    const auto sorted = sortedByX (nodes);
    if (phase <= sorted.front().x)
        return sorted.front().y;
    if (phase >= sorted.back().x)
        return sorted.back().y;

    // The first segment that reaches past the phase; at a step the later node's side wins.
    for (size_t i = 1; i < sorted.size(); ++i)
    {
        const auto& a = sorted[i - 1];
        const auto& b = sorted[i];
        if (phase < b.x)
        {
            // Guards against division by zero for nodes sharing an x; from (0.2, 0) to (0.6, 1),
            // phase 0.3 gives 0.25.
            const float width = std::max (b.x - a.x, 1.0e-6f);
            return a.y + (b.y - a.y) * juce::jlimit (0.0f, 1.0f, (phase - a.x) / width);
        }
    }
    return sorted.back().y;
}

std::vector<LfoPoint> seedFromPreset (int shapeIndex)
{
    std::vector<LfoPoint> nodes;
    nodes.reserve ((size_t) seedNodeCount);
    for (int i = 0; i < seedNodeCount; ++i)
    {
        // x runs from 0 to 1 inclusive; each y is clamped to -1..1.
        const float x = (float) i / (float) (seedNodeCount - 1);
        nodes.push_back ({ x, juce::jlimit (-1.0f, 1.0f, presetValue (shapeIndex, x)) });
    }
    return nodes;
}

} // namespace halvo::LfoCurve
