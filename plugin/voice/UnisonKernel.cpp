// The unison copies of an oscillator rendered in vector lanes. Highway compiles this file once
// per instruction set (SSSE3, SSE4, AVX2, AVX-512 ...) and picks the best the CPU has at run
// time, so a plain x86-64 gets the same result as a new one, only more slowly.
//
// Every step mirrors UnisonEngine's one-copy-at-a-time loop operation for operation, so the two
// differ only in rounding: phases move exactly as there; the reads may differ by an ulp where the
// compiler fuses a multiply and add, the sums by their order, and "Bend" by the vector pow.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "voice/UnisonKernel.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/contrib/math/math-inl.h>
#include <hwy/highway.h>

#include "voice/UnisonKernel.h"
#include "wavetable/Wavetable.h"

HWY_BEFORE_NAMESPACE();
namespace halvo::HWY_NAMESPACE
{
namespace hn = hwy::HWY_NAMESPACE;

namespace
{
    using FloatTag = hn::ScalableTag<float>;
    using IntTag = hn::RebindToSigned<FloatTag>;
    using FloatVec = hn::Vec<FloatTag>;

    // The warp modes, as UnisonEngine numbers them.
    enum : int
    {
        off = 0,
        bend = 1,
        pwm = 2,
        sync = 3,
        mirror = 4,
        fold = 5
    };

    /** The phase x in [0, 1) after the warp; the same formulas as the scalar warp. */
    template <int mode>
    struct Warp
    {
        FloatTag d;
        float amount;

        FloatVec operator() (FloatVec x) const noexcept
        {
            if constexpr (mode == bend)
            {
                // x^e as exp (e ln x); the logarithm is undefined at 0, where the power is 0.
                const auto exponent = hn::Set (d, 3.0f * amount + 1.0f);
                const auto power = hn::Exp (d, hn::Mul (exponent, hn::Log (d, x)));
                return hn::IfThenZeroElse (hn::Le (x, hn::Zero (d)), power);
            }
            else if constexpr (mode == pwm)
            {
                const float q = 0.5f - 0.45f * amount;
                const auto qv = hn::Set (d, q);
                const auto half = hn::Set (d, 0.5f);
                const auto early = hn::Div (hn::Mul (x, half), qv);
                const auto late = hn::Add (half, hn::Div (hn::Mul (hn::Sub (x, qv), half), hn::Set (d, 1.0f - q)));
                return hn::IfThenElse (hn::Lt (x, qv), early, late);
            }
            else if constexpr (mode == sync)
            {
                const auto stretched = hn::Mul (x, hn::Set (d, 3.0f * amount + 1.0f));
                return hn::Sub (stretched, hn::Floor (stretched));
            }
            else if constexpr (mode == mirror)
            {
                const auto t = hn::IfThenElse (hn::Le (x, hn::Set (d, 0.5f)), x, hn::Sub (hn::Set (d, 1.0f), x));
                return hn::Add (x, hn::Mul (hn::Sub (hn::Add (t, t), x), hn::Set (d, amount)));
            }
            else if constexpr (mode == fold)
            {
                const auto u = hn::Mul (x, hn::Set (d, 2.0f * amount + 1.0f));
                const auto distance = hn::Abs (hn::Sub (u, hn::Floor (hn::Add (u, hn::Set (d, 0.5f)))));
                return hn::Add (distance, distance);
            }
            else
            {
                return x;
            }
        }
    };

    /** Linear interpolation in one frame at each lane's level: index and fraction as the
        scalar read point, the guard sample making index 2047 safe. A sample and its neighbour
        are fetched together as one 64-bit element, which halves the gathers; a one-lane
        target reads them one by one. */
    struct FrameRead
    {
        FloatTag d;
        IntTag di;

        FloatVec operator() (const float* level0, hn::Vec<IntTag> index, FloatVec fraction) const noexcept
        {
            FloatVec current, next;
#if HWY_TARGET == HWY_SCALAR
            current = hn::GatherIndex (d, level0, index);
            next = hn::GatherIndex (d, level0 + 1, index);
#else
            const hn::Repartition<uint64_t, FloatTag> pairs;
            const hn::RebindToSigned<decltype (pairs)> pairOffsets;
            const hn::Half<IntTag> halfIndex;
            const auto* pairBase = reinterpret_cast<const uint64_t*> (level0);
            // Byte offsets: four bytes a sample, whatever the pair's own alignment.
            const auto lowOffsets = hn::ShiftLeft<2> (hn::PromoteTo (pairOffsets, hn::LowerHalf (halfIndex, index)));
            const auto highOffsets = hn::ShiftLeft<2> (hn::PromoteTo (pairOffsets, hn::UpperHalf (halfIndex, index)));
            const auto low = hn::BitCast (d, hn::GatherOffset (pairs, pairBase, lowOffsets));
            const auto high = hn::BitCast (d, hn::GatherOffset (pairs, pairBase, highOffsets));
            current = hn::ConcatEven (d, high, low);
            next = hn::ConcatOdd (d, high, low);
#endif
            return hn::Add (current, hn::Mul (hn::Sub (next, current), fraction));
        }
    };

    template <int mode, bool twoFrames>
    void renderCopies (UnisonLanes& lanes, const UnisonReadSource& source, const float* phaseOffsets,
                       float* left, float* right, int numSamples) noexcept
    {
        const FloatTag d;
        const IntTag di;
        const int width = (int) hn::Lanes (d);
        const int laneCount = ((source.copies + width - 1) / width) * width;

        constexpr float cycle = (float) Wavetable::cycleLength;
        const auto cycleV = hn::Set (d, cycle);
        const auto inverseCycle = hn::Set (d, 1.0f / cycle);
        const auto lastIndex = hn::Set (di, Wavetable::cycleLength - 1);
        const auto zeroIndex = hn::Zero (di);
        const Warp<mode> warp { d, source.warpAmount };
        const FrameRead read { d, di };
        const float weight = source.weight;

        for (int i = 0; i < numSamples; ++i)
        {
            const float offset = phaseOffsets != nullptr ? phaseOffsets[i] : 0.0f;
            const auto offsetV = hn::Set (d, offset);
            // Without phase modulation these warps already give a phase in [0, 1).
            const bool wrapAfterOffset = (mode != off && mode != bend && mode != sync) || offset != 0.0f;

            auto sumLeft = hn::Zero (d);
            auto sumRight = hn::Zero (d);

            for (int lane = 0; lane < laneCount; lane += width)
            {
                const auto phase = hn::Load (d, lanes.phase.data() + lane);
                auto readPhase = warp (hn::Mul (phase, inverseCycle));
                if (wrapAfterOffset)
                {
                    const auto shifted = hn::Add (readPhase, offsetV);
                    readPhase = hn::Sub (shifted, hn::Floor (shifted));
                }

                const auto position = hn::Mul (readPhase, cycleV);
                const auto whole = hn::Min (hn::Max (hn::ConvertTo (di, position), zeroIndex), lastIndex);
                const auto fraction = hn::Sub (position, hn::ConvertTo (d, whole));
                const auto index = hn::Add (whole, hn::Load (di, lanes.levelOffset.data() + lane));

                auto sample = read (source.first, index, fraction);
                if constexpr (twoFrames)
                {
                    const auto second = read (source.second, index, fraction);
                    sample = weight < 1.0f ? hn::Add (sample, hn::Mul (hn::Sub (second, sample), hn::Set (d, weight))) : second;
                }

                sumLeft = hn::MulAdd (sample, hn::Load (d, lanes.gainLeft.data() + lane), sumLeft);
                sumRight = hn::MulAdd (sample, hn::Load (d, lanes.gainRight.data() + lane), sumRight);

                // As the scalar wrap: past the end, take away whole cycles.
                const auto moved = hn::Add (phase, hn::Load (d, lanes.increment.data() + lane));
                const auto wrapped = hn::Sub (moved, hn::Mul (cycleV, hn::Trunc (hn::Div (moved, cycleV))));
                hn::Store (hn::IfThenElse (hn::Ge (moved, cycleV), wrapped, moved), d, lanes.phase.data() + lane);
            }

            left[i] = hn::GetLane (hn::SumOfLanes (d, sumLeft));
            right[i] = hn::GetLane (hn::SumOfLanes (d, sumRight));
        }
    }

    template <int mode>
    void renderWarped (UnisonLanes& lanes, const UnisonReadSource& source, const float* phaseOffsets,
                       float* left, float* right, int numSamples) noexcept
    {
        if (source.second != nullptr)
            renderCopies<mode, true> (lanes, source, phaseOffsets, left, right, numSamples);
        else
            renderCopies<mode, false> (lanes, source, phaseOffsets, left, right, numSamples);
    }
} // namespace

// Highway's dispatch tables take plain function types, hence no noexcept on these.
void RenderUnison (UnisonLanes& lanes, const UnisonReadSource& source, const float* phaseOffsets,
                   float* left, float* right, int numSamples)
{
    switch (source.warpMode)
    {
        case bend:   renderWarped<bend> (lanes, source, phaseOffsets, left, right, numSamples); break;
        case pwm:    renderWarped<pwm> (lanes, source, phaseOffsets, left, right, numSamples); break;
        case sync:   renderWarped<sync> (lanes, source, phaseOffsets, left, right, numSamples); break;
        case mirror: renderWarped<mirror> (lanes, source, phaseOffsets, left, right, numSamples); break;
        case fold:   renderWarped<fold> (lanes, source, phaseOffsets, left, right, numSamples); break;
        default:     renderWarped<off> (lanes, source, phaseOffsets, left, right, numSamples); break;
    }
}

const char* InstructionSetName()
{
    return hwy::TargetName (HWY_TARGET);
}

int LanesPerVector()
{
    return (int) hn::Lanes (FloatTag());
}

} // namespace halvo::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace halvo
{
HWY_EXPORT (RenderUnison);
HWY_EXPORT (InstructionSetName);
HWY_EXPORT (LanesPerVector);

namespace unisonkernel
{
    void render (UnisonLanes& lanes, const UnisonReadSource& source, const float* phaseOffsets,
                 float* left, float* right, int numSamples) noexcept
    {
        HWY_DYNAMIC_DISPATCH (RenderUnison) (lanes, source, phaseOffsets, left, right, numSamples);
    }

    int lanesPerVector() noexcept
    {
        return HWY_DYNAMIC_DISPATCH (LanesPerVector)();
    }

    const char* instructionSetName() noexcept
    {
        return HWY_DYNAMIC_DISPATCH (InstructionSetName)();
    }
} // namespace unisonkernel
} // namespace halvo
#endif
