#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace halvo
{

/** Modulation of a knob's value measured in the knob's own travel: an offset of 0.25 moves the
    value as far as a quarter turn of the knob would, whatever the knob's unit or curve (a
    logarithmic time, a frequency, a plain 0..1 mix), and the result stays inside the range. */
inline float moveAlongRange (const juce::NormalisableRange<float>& range, float base, float offset) noexcept
{
    if (offset == 0.0f || ! std::isfinite (offset))
        return base;

    const float start = std::clamp (base, range.start, range.end);
    const float position = std::clamp (range.convertTo0to1 (start) + offset, 0.0f, 1.0f);
    return range.convertFrom0to1 (position);
}

} // namespace halvo
