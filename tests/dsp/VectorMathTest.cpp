// The buffer-wide soft clip must match the library's tanh sample for sample, whole vectors and
// the tail alike, and touch nothing past the samples it was given.

#include "dsp/VectorMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

TEST (VectorMath, SaturateMatchesTheLibraryTanhForEveryLengthAndDrive)
{
    struct Setting { float drive, mix; };
    for (const auto setting : { Setting { 1.0f, 1.0f }, Setting { 3.0f, 0.15f }, Setting { 24.0f, 0.5f } })
        for (int count = 0; count <= 37; ++count)
        {
            // Quiet, loud and far past full scale, both signs; the guard sample must stay.
            std::vector<float> samples ((size_t) count + 1);
            for (int i = 0; i <= count; ++i)
                samples[(size_t) i] = (i % 2 == 0 ? 1.0f : -1.0f) * 0.013f * (float) (i * i);
            const auto input = samples;

            const float normaliser = 1.0f / std::tanh (setting.drive);
            halvo::vectormath::saturate (samples.data(), count, setting.drive, normaliser, setting.mix);

            for (int i = 0; i < count; ++i)
            {
                const float x = input[(size_t) i];
                const float expected = x + (std::tanh (setting.drive * x) * normaliser - x) * setting.mix;
                ASSERT_NEAR (samples[(size_t) i], expected, 1.0e-6f * std::max (1.0f, std::abs (x)))
                    << "drive " << setting.drive << ", " << count << " samples, sample " << i;
            }
            EXPECT_EQ (samples[(size_t) count], input[(size_t) count]) << count << " samples";
        }
}

} // namespace
