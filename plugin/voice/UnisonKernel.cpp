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

#include <hwy/highway.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "voice/TableOscillator.h"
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

    /** x^e for x in [0, 1) and e >= 1, as 2^(e log2 x), within 2.3e-7 of the exact power
        (absolute, measured for exponents from 1 to 4). It is lighter than a general pow: no
        negative, infinite or huge arguments can reach it, and a result below the smallest
        normal float is 0. Its polynomials are evaluated in pairs (Estrin's scheme) rather than
        term by term, which shortens the chain of operations each result waits on: measured
        faster than term by term. */
    class GeneralPower
    {
    public:
        GeneralPower (FloatTag, float power, const BendTables*) noexcept : exponent (power) {}

        HWY_INLINE FloatVec operator() (FloatVec x) const noexcept
        {
            const FloatTag d;
            const IntTag di;

            // x = 2^k m with m in [sqrt(1/2), sqrt(2)): the offset moves the mantissa's range.
            constexpr int32_t sqrtHalfBits = 0x3f3504f3;
            const auto bits = hn::Add (hn::BitCast (di, x), hn::Set (di, 0x3f800000 - sqrtHalfBits));
            const auto k = hn::Sub (hn::ShiftRight<23> (bits), hn::Set (di, 127));
            const auto m = hn::BitCast (d, hn::Add (hn::And (bits, hn::Set (di, 0x7fffff)), hn::Set (di, sqrtHalfBits)));

            // ln m = 2 atanh (s) with s = (m - 1) / (m + 1), |s| < 0.172: the terms up to s^7 / 7
            // leave an error of 2 s^9 / 9, below 3e-8.
            const auto f = hn::Sub (m, hn::Set (d, 1.0f));
            const auto s = hn::Div (f, hn::Add (f, hn::Set (d, 2.0f)));
            const auto s2 = hn::Mul (s, s);
            const auto s4 = hn::Mul (s2, s2);
            const auto series = hn::MulAdd (s4, hn::Set (d, 1.0f / 7.0f), hn::MulAdd (s2, hn::Set (d, 1.0f / 5.0f), hn::Set (d, 1.0f / 3.0f)));
            const auto twoS = hn::Add (s, s);
            const auto lnM = hn::MulAdd (hn::Mul (twoS, s2), series, twoS);

            // e log2 x, with the exponent folded into the constants.
            constexpr float log2e = 1.44269504088896341f;
            const auto y = hn::MulAdd (lnM, hn::Set (d, log2e * exponent), hn::Mul (hn::ConvertTo (d, k), hn::Set (d, exponent)));

            // 2^y = 2^n e^u with n the nearest whole number and |u| <= 0.347: six terms leave an
            // error of u^7 / 7!, about 1e-7. Adding 1.5 * 2^23 rounds y to the nearest whole number,
            // ties to even as a rounding instruction does, and leaves that number in the low bits.
            constexpr float roundingShift = 12582912.0f;
            const auto shifted = hn::Add (y, hn::Set (d, roundingShift));
            const auto n = hn::Sub (shifted, hn::Set (d, roundingShift));
            const auto u = hn::Mul (hn::Sub (y, n), hn::Set (d, 0.69314718055994531f));
            const auto u2 = hn::Mul (u, u);
            const auto u4 = hn::Mul (u2, u2);
            const auto low = hn::MulAdd (u2, hn::MulAdd (u, hn::Set (d, 1.0f / 6.0f), hn::Set (d, 0.5f)),
                                         hn::Add (u, hn::Set (d, 1.0f)));
            const auto high = hn::MulAdd (u2, hn::Set (d, 1.0f / 720.0f),
                                          hn::MulAdd (u, hn::Set (d, 1.0f / 120.0f), hn::Set (d, 1.0f / 24.0f)));
            const auto p = hn::MulAdd (u4, high, low);

            const auto whole = hn::Sub (hn::BitCast (di, shifted), hn::BitCast (di, hn::Set (d, roundingShift)));
            const auto scale = hn::BitCast (d, hn::ShiftLeft<23> (hn::Add (whole, hn::Set (di, 127))));
            const auto tooSmall = hn::Or (hn::Lt (n, hn::Set (d, -126.0f)), hn::Le (x, hn::Zero (d)));
            return hn::IfThenZeroElse (tooSmall, hn::Mul (p, scale));
        }

    private:
        float exponent;
    };

#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
    /** x^e through BendTables, whose sixteen entries fit one register: one permute looks an
        entry up for sixteen lanes at once. Within 3 ulps of the exact power (measured for
        exponents from 1 to 4); for x below 2^-32 the result is 0, within 2.4e-10 of the power.
        No division and no exp: in a sixteen-copy "Bend" it measured well under half the cost of
        GeneralPower. */
    class TabledPower
    {
    public:
        TabledPower (FloatTag d, float exponent, const BendTables* tables) noexcept
        {
            if (tables != nullptr && tables->exponent == exponent)
            {
                load (d, *tables);
                return;
            }

            BendTables madeHere;
            madeHere.make (exponent);
            load (d, madeHere);
        }

        HWY_INLINE FloatVec operator() (FloatVec x) const noexcept
        {
            const FloatTag d;
            const IntTag di;

            // x = 2^-(o + 1) m: o counts the octaves below [1/2, 1).
            const auto bits = hn::BitCast (di, x);
            const auto octave = hn::Sub (hn::Set (di, 126), hn::ShiftRight<23> (bits));
            const auto centre = hn::IndicesFromVec (d, hn::And (hn::ShiftRight<19> (bits), hn::Set (di, 15)));
            const auto m = hn::BitCast (d, hn::OrAnd (hn::Set (di, 0x3f800000), bits, hn::Set (di, 0x7fffff)));
            const auto r = hn::MulSub (m, hn::TableLookupLanes (inverseCentre, centre), hn::Set (d, 1.0f));

            // (1 + r)^e = 1 + r q, q's terms taken in pairs (Estrin) to shorten the wait for it.
            const auto q = hn::MulAdd (hn::Mul (r, r), hn::MulAdd (r, series4, series3), hn::MulAdd (r, series2, series1));

            // Octaves 16 to 31 take sixteen more octaves' worth; below those the result is 0.
            auto octaves = hn::TableLookupLanes (octavePower, hn::IndicesFromVec (d, hn::And (octave, hn::Set (di, 15))));
            octaves = hn::IfThenElse (hn::RebindMask (d, hn::Gt (octave, hn::Set (di, 15))), hn::Mul (octaves, sixteenOctaves), octaves);
            const auto scale = hn::Mul (hn::TableLookupLanes (centrePower, centre), octaves);
            return hn::IfThenZeroElse (hn::RebindMask (d, hn::Gt (octave, hn::Set (di, 31))), hn::MulAdd (hn::Mul (scale, r), q, scale));
        }

    private:
        void load (FloatTag d, const BendTables& tables) noexcept
        {
            inverseCentre = hn::Load (d, tables.inverseCentre.data());
            centrePower = hn::Load (d, tables.centrePower.data());
            octavePower = hn::Load (d, tables.octavePower.data());
            sixteenOctaves = hn::Set (d, tables.octavePower[BendTables::size - 1]);

            // (1 + r)^e - 1 = e r + e (e - 1) r^2 / 2 + ...: the fifth term is below 1e-9.
            const float e = tables.exponent;
            series1 = hn::Set (d, e);
            series2 = hn::Set (d, e * (e - 1.0f) / 2.0f);
            series3 = hn::Set (d, e * (e - 1.0f) * (e - 2.0f) / 6.0f);
            series4 = hn::Set (d, e * (e - 1.0f) * (e - 2.0f) * (e - 3.0f) / 24.0f);
        }

        FloatVec inverseCentre, centrePower, octavePower, sixteenOctaves;
        FloatVec series1, series2, series3, series4;
    };

    using PowerOfUnit = TabledPower;
#else
    using PowerOfUnit = GeneralPower;
#endif


    /** The phase x in [0, 1) after the warp; the same formulas as the scalar warp. */
    template <int mode>
    struct Warp
    {
        Warp (FloatTag tag, float warpAmount, const BendTables* bendTables) noexcept
            : d (tag), amount (warpAmount), bendPower (tag, BendTables::exponentFor (warpAmount), bendTables)
        {
        }

        /** Only "Bend" holds a power: the other modes make no tables. */
        struct NoPower
        {
            NoPower (FloatTag, float, const BendTables*) noexcept {}
        };

        FloatTag d;
        float amount;
        std::conditional_t<mode == bend, PowerOfUnit, NoPower> bendPower;

        HWY_INLINE FloatVec operator() (FloatVec x) const noexcept
        {
            if constexpr (mode == bend)
            {
                return bendPower (x);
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
        scalar read point, the guard sample making index 2047 safe. */
    struct FrameRead
    {
        FloatTag d;
        IntTag di;

        HWY_INLINE FloatVec operator() (const float* level0, hn::Vec<IntTag> index, FloatVec fraction) const noexcept
        {
            FloatVec current, next;
#if HWY_TARGET == HWY_SCALAR || (HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3)
            // AVX-512's gathers beat sixteen plain loads by a quarter (measured on an Intel Xeon
            // with AVX-512; two 64-bit gathers of pairs cost the same as these two).
            current = hn::GatherIndex (d, level0, index);
            next = hn::GatherIndex (d, level0 + 1, index);
#else
            // Each lane's sample and its neighbour are loaded together as one 64-bit word, by
            // plain loads: on the AMD EPYC (Zen, AVX2) this was measured on, they beat its
            // gather instructions by an eighth.
            const hn::Repartition<uint64_t, FloatTag> pairs;
            constexpr int maxLanes = UnisonLanes::maxLanes;
            alignas (64) int32_t indices[maxLanes];
            alignas (64) uint64_t words[maxLanes];
            hn::Store (index, di, indices);
            const int width = (int) hn::Lanes (d);
            for (int lane = 0; lane < width; ++lane)
                std::memcpy (&words[lane], level0 + indices[lane], sizeof (uint64_t));
            const auto low = hn::BitCast (d, hn::Load (pairs, words));
            const auto high = hn::BitCast (d, hn::Load (pairs, words + width / 2));
            current = hn::ConcatEven (d, high, low);
            next = hn::ConcatOdd (d, high, low);
#endif
            return hn::Add (current, hn::Mul (hn::Sub (next, current), fraction));
        }
    };

    /** One vector of reads: phases (in samples) to table samples, through the warp, the phase
        modulation and the blend of two frames, each lane at its own band-limit level. */
    template <int mode, bool twoFrames, bool modulated>
    struct CopyReader
    {
        FloatTag d;
        IntTag di;
        Warp<mode> warp;
        FrameRead read;
        const float* first;
        const float* second;
        float weight;

        /** Off, Bend and Sync already give a phase in [0, 1), so without an offset they skip
            the wrap, as the scalar loop does sample by sample. */
        static constexpr bool warpsIntoUnitRange = mode == off || mode == bend || mode == sync;

        HWY_INLINE FloatVec operator() (FloatVec phase, FloatVec offset, hn::Vec<IntTag> levelOffset) const noexcept
        {
            constexpr float cycle = (float) Wavetable::cycleLength;
            const auto x = warp (hn::Mul (phase, hn::Set (d, 1.0f / cycle)));

            FloatVec readPhase = x;
            if constexpr (modulated)
            {
                const auto shifted = hn::Add (x, offset);
                const auto wrapped = hn::Sub (shifted, hn::Floor (shifted));
                readPhase = warpsIntoUnitRange ? hn::IfThenElse (hn::Eq (offset, hn::Zero (d)), x, wrapped) : wrapped;
            }
            else if constexpr (! warpsIntoUnitRange)
            {
                readPhase = hn::Sub (x, hn::Floor (x));
            }

            const auto position = hn::Mul (readPhase, hn::Set (d, cycle));
            const auto whole = hn::Min (hn::Max (hn::ConvertTo (di, position), hn::Zero (di)),
                                        hn::Set (di, Wavetable::cycleLength - 1));
            const auto fraction = hn::Sub (position, hn::ConvertTo (d, whole));
            const auto index = hn::Add (whole, levelOffset);

            const auto sample = read (first, index, fraction);
            if constexpr (twoFrames)
            {
                const auto other = read (second, index, fraction);
                return weight < 1.0f ? hn::Add (sample, hn::Mul (hn::Sub (other, sample), hn::Set (d, weight))) : other;
            }
            return sample;
        }
    };

    /** The scalar loop's wrap: past the end of the cycle, whole cycles are taken away. Dividing by
        2048 is exact, so multiplying by its inverse gives the same whole number. Below two
        cycles that whole number is 1 and the wrap is one exact subtraction: the phases are
        carried from sample to sample, so the wrap's length is what every sample waits for. */
    HWY_INLINE FloatVec wrapPhases (FloatTag d, FloatVec moved) noexcept
    {
        constexpr float cycle = (float) Wavetable::cycleLength;
        const auto cycleV = hn::Set (d, cycle);
        const auto pastTheEnd = hn::Ge (moved, cycleV);
        if (HWY_LIKELY (hn::AllTrue (d, hn::Lt (moved, hn::Set (d, 2.0f * cycle)))))
            return hn::IfThenElse (pastTheEnd, hn::Sub (moved, cycleV), moved);

        // An increment of a cycle or more: a pitch above the sample rate.
        const auto wrapped = hn::Sub (moved, hn::Mul (cycleV, hn::Trunc (hn::Mul (moved, hn::Set (d, 1.0f / cycle)))));
        return hn::IfThenElse (pastTheEnd, wrapped, moved);
    }

#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
    /** Lane indices that swap each 128-bit block with its neighbour. */
    alignas (64) constexpr int32_t neighbourBlocks[16] = { 4, 5, 6, 7, 0, 1, 2, 3, 12, 13, 14, 15, 8, 9, 10, 11 };
#endif

#if HWY_TARGET != HWY_SCALAR
    /** Left's lanes folded into the lower half, right's into the upper: the first step of
        summing both channels' lanes together. */
    HWY_INLINE FloatVec foldChannels (FloatTag d, FloatVec left, FloatVec right) noexcept
    {
        return hn::Add (hn::ConcatLowerLower (d, right, left), hn::ConcatUpperUpper (d, right, left));
    }
#endif

    /** The sums of the lanes of left and right, reduced together so that they share their
        shuffles: half as many as two reductions of their own, which every sample pays. */
    HWY_INLINE void sumBothChannels (FloatTag d, FloatVec left, FloatVec right, float& sumLeft, float& sumRight) noexcept
    {
#if HWY_TARGET == HWY_SCALAR
        (void) d;
        sumLeft = hn::GetLane (left);
        sumRight = hn::GetLane (right);
#else
        auto folded = foldChannels (d, left, right);
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
        // A 512-bit half holds two 128-bit blocks: add each to the other.
        folded = hn::Add (folded, hn::TableLookupLanes (folded, hn::SetTableIndices (d, neighbourBlocks)));
#endif
        if constexpr (hn::MaxLanes (d) > 4)
            folded = hn::Add (folded, hn::Shuffle1032 (folded));
        folded = hn::Add (folded, hn::Shuffle2301 (folded));
        sumLeft = hn::GetLane (folded);
        sumRight = hn::GetLane (hn::UpperHalf (hn::Half<FloatTag>(), folded));
#endif
    }

#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
    /** The sums over the lanes of eight samples' left and right products, found together: a
        tree that adds pairs of samples' partial sums level by level needs about half the
        shuffles of reducing each sample on its own. next() gives one sample's left and right
        products, in the order of the samples. */
    class EightSampleSums
    {
    public:
        explicit EightSampleSums (FloatTag d) noexcept
        {
            const IntTag di;
            const auto lane = hn::Iota (di, 0);
            evenBlocks = hn::RebindMask (d, hn::Eq (hn::And (lane, hn::Set (di, 4)), hn::Zero (di)));
            evenPairs = hn::RebindMask (d, hn::Eq (hn::And (lane, hn::Set (di, 2)), hn::Zero (di)));
            evenLanes = hn::RebindMask (d, hn::Eq (hn::And (lane, hn::Set (di, 1)), hn::Zero (di)));
        }

        template <typename NextProducts>
        void sum (FloatTag d, NextProducts&& next, float* left, float* right) const noexcept
        {
            // A sample's products folded to one vector: 128-bit blocks 0 and 1 hold left's
            // eight partial sums, blocks 2 and 3 right's.
            const auto folded = [&]
            {
                FloatVec productsLeft, productsRight;
                next (productsLeft, productsRight);
                return foldChannels (d, productsLeft, productsRight);
            };

            // Each level adds neighbouring groups of a vector to each other and keeps the first
            // vector's sums where the mask is set, the second's where it is not.
            const auto level = [] (auto mask, FloatVec a, FloatVec b, auto swapNeighbours)
            {
                return hn::Add (hn::IfThenElse (mask, a, b), swapNeighbours (hn::IfThenElse (mask, b, a)));
            };
            const auto swapBlocks = [&] (FloatVec v) { return hn::TableLookupLanes (v, hn::SetTableIndices (d, neighbourBlocks)); };
            const auto swapPairs = [] (FloatVec v) { return hn::Shuffle1032 (v); };
            const auto swapLanes = [] (FloatVec v) { return hn::Shuffle2301 (v); };

            const auto pairOf = [&]
            {
                const auto first = folded();
                return level (evenBlocks, first, folded(), swapBlocks);
            };
            const auto quadOf = [&]
            {
                const auto first = pairOf();
                return level (evenPairs, first, pairOf(), swapPairs);
            };
            const auto firstFour = quadOf();
            const auto sums = level (evenLanes, firstFour, quadOf(), swapLanes);

            // The tree leaves samples 0 4 2 6 1 5 3 7 of left, then of right.
            const auto ordered = hn::TableLookupLanes (sums, hn::SetTableIndices (d, sampleOrder));
            const hn::Half<FloatTag> half;
            hn::StoreU (hn::LowerHalf (half, ordered), half, left);
            hn::StoreU (hn::UpperHalf (half, ordered), half, right);
        }

    private:
        alignas (64) static constexpr int32_t sampleOrder[16] = { 0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15 };

        hn::Mask<FloatTag> evenBlocks, evenPairs, evenLanes;
    };
#endif

    /** Copies side by side, a sample at a time: the lanes hold the copies. */
    template <typename Reader>
    void renderAcrossCopies (const Reader& reader, UnisonLanes& lanes, int copies, const float* phaseOffsets,
                             float* left, float* right, int numSamples) noexcept
    {
        const FloatTag d;
        const IntTag di;
        const int width = (int) hn::Lanes (d);
        const int laneCount = ((copies + width - 1) / width) * width;

        if (laneCount == width)
        {
            // One vector holds every copy: its phases stay in a register from sample to sample.
            auto phase = hn::Load (d, lanes.phase.data());
            const auto increment = hn::Load (d, lanes.increment.data());
            const auto levelOffset = hn::Load (di, lanes.levelOffset.data());
            const auto gainLeft = hn::Load (d, lanes.gainLeft.data());
            const auto gainRight = hn::Load (d, lanes.gainRight.data());
            int i = 0;
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
            // Measured per warp: the tree makes Off, Bend and Sync about a twentieth faster, and
            // the warps that wrap their phase again (PWM, Mirror, Fold) a quarter slower.
            const EightSampleSums eightSums (d);
            for (; Reader::warpsIntoUnitRange && i + 8 <= numSamples; i += 8)
            {
                int k = i;
                eightSums.sum (d, [&] (FloatVec& productsLeft, FloatVec& productsRight)
                {
                    const auto offset = hn::Set (d, phaseOffsets != nullptr ? phaseOffsets[k] : 0.0f);
                    const auto sample = reader (phase, offset, levelOffset);
                    productsLeft = hn::Mul (sample, gainLeft);
                    productsRight = hn::Mul (sample, gainRight);
                    phase = wrapPhases (d, hn::Add (phase, increment));
                    ++k;
                }, left + i, right + i);
            }
#endif
            for (; i < numSamples; ++i)
            {
                const auto offset = hn::Set (d, phaseOffsets != nullptr ? phaseOffsets[i] : 0.0f);
                const auto sample = reader (phase, offset, levelOffset);
                sumBothChannels (d, hn::Mul (sample, gainLeft), hn::Mul (sample, gainRight), left[i], right[i]);
                phase = wrapPhases (d, hn::Add (phase, increment));
            }
            hn::Store (phase, d, lanes.phase.data());
            return;
        }

        for (int i = 0; i < numSamples; ++i)
        {
            const auto offset = hn::Set (d, phaseOffsets != nullptr ? phaseOffsets[i] : 0.0f);
            auto sumLeft = hn::Zero (d);
            auto sumRight = hn::Zero (d);

            for (int lane = 0; lane < laneCount; lane += width)
            {
                const auto phase = hn::Load (d, lanes.phase.data() + lane);
                const auto sample = reader (phase, offset, hn::Load (di, lanes.levelOffset.data() + lane));
                sumLeft = hn::MulAdd (sample, hn::Load (d, lanes.gainLeft.data() + lane), sumLeft);
                sumRight = hn::MulAdd (sample, hn::Load (d, lanes.gainRight.data() + lane), sumRight);
                const auto moved = hn::Add (phase, hn::Load (d, lanes.increment.data() + lane));
                hn::Store (wrapPhases (d, moved), d, lanes.phase.data() + lane);
            }

            sumBothChannels (d, sumLeft, sumRight, left[i], right[i]);
        }
    }

    /** One copy at a time with consecutive samples side by side: the lanes hold samples, which
        keeps the vectors full when there are fewer copies than lanes. The phases still step one
        sample at a time, exactly as in the scalar loop. */
    template <typename Reader>
    void renderAcrossSamples (const Reader& reader, UnisonLanes& lanes, int copies, const float* phaseOffsets,
                              float* left, float* right, int numSamples) noexcept
    {
        const FloatTag d;
        const IntTag di;
        const int width = (int) hn::Lanes (d);
        constexpr int chunk = 64;
        constexpr int padded = chunk + UnisonLanes::maxLanes;
        alignas (64) float phases[padded];
        alignas (64) float offsets[padded];
        alignas (64) float sumLeft[padded];
        alignas (64) float sumRight[padded];

        for (int start = 0; start < numSamples; start += chunk)
        {
            const int n = std::min (chunk, numSamples - start);
            const int vectorEnd = ((n + width - 1) / width) * width;
            for (int k = 0; k < padded; ++k)
            {
                offsets[k] = phaseOffsets != nullptr && k < n ? phaseOffsets[start + k] : 0.0f;
                phases[k] = sumLeft[k] = sumRight[k] = 0.0f;
            }

            for (int copy = 0; copy < copies; ++copy)
            {
                float phase = lanes.phase[(size_t) copy];
                const float increment = lanes.increment[(size_t) copy];
                for (int k = 0; k < n; ++k)
                {
                    phases[k] = phase;
                    phase = TableOscillator::wrapPhase (phase + increment);
                }
                lanes.phase[(size_t) copy] = phase;

                const auto levelOffset = hn::Set (di, lanes.levelOffset[(size_t) copy]);
                const auto gainLeft = hn::Set (d, lanes.gainLeft[(size_t) copy]);
                const auto gainRight = hn::Set (d, lanes.gainRight[(size_t) copy]);
                for (int k = 0; k < vectorEnd; k += width)
                {
                    const auto sample = reader (hn::Load (d, phases + k), hn::Load (d, offsets + k), levelOffset);
                    hn::Store (hn::MulAdd (sample, gainLeft, hn::Load (d, sumLeft + k)), d, sumLeft + k);
                    hn::Store (hn::MulAdd (sample, gainRight, hn::Load (d, sumRight + k)), d, sumRight + k);
                }
            }

            std::copy (sumLeft, sumLeft + n, left + start);
            std::copy (sumRight, sumRight + n, right + start);
        }
    }

    template <int mode, bool twoFrames, bool modulated>
    void renderWith (UnisonLanes& lanes, const UnisonReadSource& source, const float* phaseOffsets,
                     float* left, float* right, int numSamples) noexcept
    {
        const FloatTag d;
        const CopyReader<mode, twoFrames, modulated> reader { d, IntTag(), { d, source.warpAmount, source.bend }, { d, IntTag() },
                                                              source.first, source.second, source.weight };

        // Measured with eight lanes: sample by sample wins up to seven copies, and the two ways
        // cost the same at eight.
        if (source.copies < (int) hn::Lanes (d))
            renderAcrossSamples (reader, lanes, source.copies, phaseOffsets, left, right, numSamples);
        else
            renderAcrossCopies (reader, lanes, source.copies, phaseOffsets, left, right, numSamples);
    }

    template <int mode>
    void renderWarped (UnisonLanes& lanes, const UnisonReadSource& source, const float* phaseOffsets,
                       float* left, float* right, int numSamples) noexcept
    {
        const bool twoFrames = source.second != nullptr;
        const bool modulated = phaseOffsets != nullptr;
        if (twoFrames && modulated)
            renderWith<mode, true, true> (lanes, source, phaseOffsets, left, right, numSamples);
        else if (twoFrames)
            renderWith<mode, true, false> (lanes, source, phaseOffsets, left, right, numSamples);
        else if (modulated)
            renderWith<mode, false, true> (lanes, source, phaseOffsets, left, right, numSamples);
        else
            renderWith<mode, false, false> (lanes, source, phaseOffsets, left, right, numSamples);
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

void BlendFrames (const float* first, const float* second, float weight, float* out, int count)
{
    const FloatTag d;
    const int width = (int) hn::Lanes (d);
    const auto w = hn::Set (d, weight);
    int i = 0;
    for (; i + width <= count; i += width)
    {
        const auto a = hn::LoadU (d, first + i);
        const auto b = hn::LoadU (d, second + i);
        hn::StoreU (hn::MulAdd (hn::Sub (b, a), w, a), d, out + i);
    }
    for (; i < count; ++i)
        out[i] = first[i] + (second[i] - first[i]) * weight;
}

const char* InstructionSetName()
{
    return hwy::TargetName (HWY_TARGET);
}


} // namespace halvo::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace halvo
{
HWY_EXPORT (RenderUnison);
HWY_EXPORT (BlendFrames);
HWY_EXPORT (InstructionSetName);

void BendTables::make (float newExponent) noexcept
{
    const double e = (double) newExponent;
    for (int j = 0; j < size; ++j)
    {
        inverseCentre[(size_t) j] = (float) (1.0 / (1.0 + (j + 0.5) / size));
        centrePower[(size_t) j] = (float) std::pow (1.0 / (double) inverseCentre[(size_t) j], e);
        octavePower[(size_t) j] = (float) std::exp2 (-(j + 1) * e);
    }
    exponent = newExponent;
}

namespace unisonkernel
{
    void render (UnisonLanes& lanes, const UnisonReadSource& source, const float* phaseOffsets,
                 float* left, float* right, int numSamples) noexcept
    {
        HWY_DYNAMIC_DISPATCH (RenderUnison) (lanes, source, phaseOffsets, left, right, numSamples);
    }

    void renderSingle (TableOscillator& oscillator, float* out, int numSamples) noexcept
    {
        if (oscillator.table == nullptr)
        {
            std::fill (out, out + numSamples, 0.0f);
            return;
        }

        UnisonLanes lanes;
        lanes.phase[0] = oscillator.phase;
        lanes.increment[0] = oscillator.increment;
        lanes.levelOffset[0] = UnisonLanes::offsetOfLevel (oscillator.level);
        lanes.gainLeft[0] = 1.0f;

        UnisonReadSource source;
        source.first = oscillator.table->getLevel (0);

        // The right channel has a gain of 0; it is written somewhere and dropped.
        constexpr int chunk = 64;
        float unused[chunk];
        for (int start = 0; start < numSamples; start += chunk)
            render (lanes, source, nullptr, out + start, unused, std::min (chunk, numSamples - start));
        oscillator.phase = lanes.phase[0];
    }

    void blendFrames (const float* first, const float* second, float weight, float* out, int count) noexcept
    {
        if (weight >= 1.0f)
            std::copy (second, second + count, out);
        else
            HWY_DYNAMIC_DISPATCH (BlendFrames) (first, second, weight, out, count);
    }

    const char* instructionSetName() noexcept
    {
        return HWY_DYNAMIC_DISPATCH (InstructionSetName)();
    }
} // namespace unisonkernel
} // namespace halvo
#endif
