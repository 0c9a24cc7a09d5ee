#pragma once

#include <algorithm>
#include <cmath>

namespace halvo::fastmath
{

/** tanh through a single exp: within 2e-7 of the exact value (the library's tanhf is within
    1e-7) at less than half its cost, for a drive that runs on every voice's every sample. Past
    |x| = 9, tanh is 1 to within float's precision; a NaN stays a NaN. */
inline float tanh (float x) noexcept
{
    const float e = std::exp (2.0f * std::clamp (x, -9.0f, 9.0f));
    return (e - 1.0f) / (e + 1.0f);
}

} // namespace halvo::fastmath
