// Sample-wise curves over whole buffers in vector lanes. Highway compiles this file once per
// instruction set and picks the best the CPU has at run time.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dsp/VectorMath.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/contrib/math/math-inl.h>
#include <hwy/highway.h>

#include "dsp/VectorMath.h"

HWY_BEFORE_NAMESPACE();
namespace halvo::HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

// Highway's dispatch tables take plain function types, hence no noexcept.
void Saturate (float* samples, int count, float drive, float normaliser, float mix)
{
    const hn::ScalableTag<float> d;
    const int width = (int) hn::Lanes (d);
    const auto driveV = hn::Set (d, drive);
    const auto normaliserV = hn::Set (d, normaliser);
    const auto mixV = hn::Set (d, mix);

    int i = 0;
    for (; i + width <= count; i += width)
    {
        const auto x = hn::LoadU (d, samples + i);
        const auto shaped = hn::Mul (hn::Tanh (d, hn::Mul (driveV, x)), normaliserV);
        hn::StoreU (hn::MulAdd (hn::Sub (shaped, x), mixV, x), d, samples + i);
    }

    // The tail goes through the same vector curve, one lane at a time.
    const hn::CappedTag<float, 1> one;
    for (; i < count; ++i)
    {
        const auto x = hn::LoadU (one, samples + i);
        const auto shaped = hn::Mul (hn::Tanh (one, hn::Mul (hn::Set (one, drive), x)), hn::Set (one, normaliser));
        hn::StoreU (hn::MulAdd (hn::Sub (shaped, x), hn::Set (one, mix), x), one, samples + i);
    }
}

} // namespace halvo::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace halvo
{
HWY_EXPORT (Saturate);

namespace vectormath
{
    void saturate (float* samples, int count, float drive, float normaliser, float mix) noexcept
    {
        HWY_DYNAMIC_DISPATCH (Saturate) (samples, count, drive, normaliser, mix);
    }
} // namespace vectormath
} // namespace halvo
#endif
