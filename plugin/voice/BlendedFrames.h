#pragma once

#include "voice/UnisonKernel.h"
#include "wavetable/Wavetable.h"

#include <array>
#include <vector>

namespace halvo
{

/** The two morph frames an oscillator's copies read, blended ahead for the band-limit levels in
    use, so that each copy reads one frame instead of two: the scattered table reads are what
    the vector lanes spend most of their time on.

    A blend is kept while the frames and the weight stay the same, which they do for as long as
    the morph position is still. Built tables are never rewritten (the library and the bank are
    built once, before any voice plays), so the frame pointers and the weight identify a blend. */
class BlendedFrames
{
public:
    /** Levels kept at once: sixteen copies detuned by a semitone span two or three. */
    static constexpr int maxLevels = 4;

    BlendedFrames();

    /** When blending pays this block, points every lane's level offset into the blended levels
        and the source at them as a single frame. Otherwise leaves both as they were; the
        result is the same within rounding either way. */
    void apply (UnisonReadSource& source, UnisonLanes& lanes, int numSamples) noexcept;

private:
    struct Key
    {
        const float* first = nullptr;
        const float* second = nullptr;
        float weight = -1.0f;

        bool operator== (const Key&) const = default;
    };

    float* slotData (int slot) noexcept { return samples.data() + (size_t) slot * Wavetable::storedLength; }
    int findSlot (int level) const noexcept;

    std::vector<float> samples;  // maxLevels blended levels of storedLength floats
    std::array<int, maxLevels> slotLevels;  // -1 for an empty slot
    Key blended;         // what the slots hold
    Key previousBlock;   // what the last block read, blended or not
};

} // namespace halvo
