// The quick tanh stands in for the library's in the filters' drive: it must stay as close to the
// exact curve as the library is, everywhere a drive can push a sample.

#include "dsp/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

TEST (FastMath, TanhIsWithinTwoTenMillionthsOfTheExactCurve)
{
    double largest = 0.0;
    float at = 0.0f;
    for (float x = -40.0f; x <= 40.0f; x += 1.0e-4f)
    {
        const double error = std::abs ((double) halvo::fastmath::tanh (x) - std::tanh ((double) x));
        if (error > largest)
        {
            largest = error;
            at = x;
        }
    }
    EXPECT_LE (largest, 2.0e-7) << "at " << at;
}

TEST (FastMath, TanhKeepsItsLimitsAndPassesANaNThrough)
{
    constexpr float infinity = std::numeric_limits<float>::infinity();
    EXPECT_EQ (halvo::fastmath::tanh (infinity), 1.0f);
    EXPECT_EQ (halvo::fastmath::tanh (-infinity), -1.0f);
    EXPECT_EQ (halvo::fastmath::tanh (1.0e30f), 1.0f);
    EXPECT_EQ (halvo::fastmath::tanh (0.0f), 0.0f);
    EXPECT_TRUE (std::isnan (halvo::fastmath::tanh (std::numeric_limits<float>::quiet_NaN())));
}

} // namespace
