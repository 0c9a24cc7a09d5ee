#pragma once

#include "wavetable/Wavetable.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace halvo
{

struct TableOscillator;

/** The unison copies of one oscillator laid out lane by lane, so that a vector register holds
    the same field of several copies: the vector renderer reads a block of samples for all of
    them at once. Lanes past the copy count must have gains of 0; they are computed and dropped. */
struct UnisonLanes
{
    static constexpr int maxLanes = 16;

    alignas (64) std::array<float, maxLanes> phase {};       // samples, 0 <= phase < 2048
    alignas (64) std::array<float, maxLanes> increment {};   // samples per output sample
    alignas (64) std::array<int32_t, maxLanes> levelOffset {};  // band-limit level * storedLength
    alignas (64) std::array<float, maxLanes> gainLeft {};    // pan gain scaled by 1/sqrt(count)
    alignas (64) std::array<float, maxLanes> gainRight {};

    /** Where a band-limit level starts, from level 0; a level out of range reads the nearest. */
    static int32_t offsetOfLevel (int level) noexcept
    {
        return std::clamp (level, 0, Wavetable::numLevels - 1) * Wavetable::storedLength;
    }
};

/** The "Bend" warp's power x^e, e = 3 amount + 1, split for x = 2^-(o + 1) m with m in [1, 2):
    x^e = 2^-(o + 1) e * c_j^e * (m / c_j)^e, where the top four bits of m's fraction pick the
    centre c_j = 1 + (j + 1/2) / 16. The first two factors come from these tables, the last is a
    short series, as m / c_j lies within 1/33 of 1. The tables depend on the exponent alone, so
    an oscillator makes them when its amount changes rather than at every read. */
struct BendTables
{
    static constexpr int size = 16;

    static float exponentFor (float warpAmount) noexcept { return 3.0f * warpAmount + 1.0f; }

    /** Fills the tables for an exponent, in double precision: each entry is rounded once. */
    void make (float newExponent) noexcept;

    float exponent = 0.0f;  // the tables' exponent; 0 before the first make()
    alignas (64) std::array<float, size> inverseCentre {};  // 1 / c_j, rounded
    alignas (64) std::array<float, size> centrePower {};    // (1 / inverseCentre[j])^e
    alignas (64) std::array<float, size> octavePower {};    // 2^-(j + 1) e
};

/** What every copy reads this block: one or two morph frames (their level 0; each lane adds its
    level's offset), the blend between them and the phase warp. */
struct UnisonReadSource
{
    const float* first = nullptr;   // required
    const float* second = nullptr;  // null for a single frame
    float weight = 0.0f;            // of the second frame
    int warpMode = 0;               // UnisonEngine::WarpMode; 0 when the amount is inaudible
    float warpAmount = 0.0f;
    int copies = 1;                 // 1..16
    const BendTables* bend = nullptr;  // "Bend"'s tables for this amount; made on the spot if null
};

namespace unisonkernel
{
    /** Writes the sum of the copies for numSamples samples into left and right and moves every
        lane's phase on. phaseOffsets (in cycles, one per sample) may be null for none. Uses
        the widest instruction set the CPU offers; allocates nothing. */
    void render (UnisonLanes& lanes, const UnisonReadSource& source, const float* phaseOffsets,
                 float* left, float* right, int numSamples) noexcept;

    /** out[i] = first[i] + (second[i] - first[i]) * weight for count samples: two frames blended
        once, ahead of many reads, as render blends them read by read (a weight of 1 is exactly
        the second frame). */
    void blendFrames (const float* first, const float* second, float weight, float* out, int count) noexcept;

    /** numSamples samples of one table oscillator into out, moving its phase on exactly as
        sample by sample: the lanes hold consecutive samples. A missing table gives silence and
        leaves the phase where it is. */
    void renderSingle (TableOscillator& oscillator, float* out, int numSamples) noexcept;

    /** The instruction set render uses on this machine, e.g. "AVX2". */
    const char* instructionSetName() noexcept;
} // namespace unisonkernel

} // namespace halvo
