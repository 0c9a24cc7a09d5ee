#include "voice/BlendedFrames.h"

#include <algorithm>

namespace halvo
{

namespace
{
    /** Blending a level costs about as much as a quarter of its length in two-frame reads
        (measured with eight lanes), so a moving morph position is blended only when the block
        reads at least that much per level it has to blend. */
    constexpr int readsThatRepayALevel = Wavetable::storedLength / 4;
} // namespace

BlendedFrames::BlendedFrames()
    : samples ((size_t) maxLevels * Wavetable::storedLength)
{
    slotLevels.fill (-1);
}

int BlendedFrames::findSlot (int level) const noexcept
{
    for (int slot = 0; slot < maxLevels; ++slot)
        if (slotLevels[(size_t) slot] == level)
            return slot;
    return -1;
}

void BlendedFrames::apply (UnisonReadSource& source, UnisonLanes& lanes, int numSamples) noexcept
{
    if (source.first == nullptr || source.second == nullptr)
        return;

    const Key key { source.first, source.second, source.weight };
    const bool positionHeld = key == previousBlock;
    previousBlock = key;

    if (key != blended)
    {
        slotLevels.fill (-1);
        blended = key;
    }

    // The levels the copies read, and which of them are not blended yet.
    std::array<int, UnisonLanes::maxLanes> levels {};
    int levelCount = 0;
    for (int copy = 0; copy < source.copies; ++copy)
    {
        const int level = lanes.levelOffset[(size_t) copy] / Wavetable::storedLength;
        if (std::find (levels.begin(), levels.begin() + levelCount, level) == levels.begin() + levelCount)
            levels[(size_t) levelCount++] = level;
    }

    if (levelCount > maxLevels)
        return;

    int missing = 0;
    for (int i = 0; i < levelCount; ++i)
        missing += findSlot (levels[(size_t) i]) < 0 ? 1 : 0;

    // A held position is worth blending whatever the block's size: the blend is read again and
    // again. A moving one only when this block alone repays it.
    if (missing > 0 && ! positionHeld && source.copies * numSamples < missing * readsThatRepayALevel)
        return;

    // Slots holding levels no copy reads any more make room for the missing ones.
    std::array<bool, maxLevels> needed {};
    for (int i = 0; i < levelCount; ++i)
        if (const int slot = findSlot (levels[(size_t) i]); slot >= 0)
            needed[(size_t) slot] = true;

    for (int i = 0; i < levelCount; ++i)
    {
        const int level = levels[(size_t) i];
        if (findSlot (level) >= 0)
            continue;

        const int slot = (int) (std::find (needed.begin(), needed.end(), false) - needed.begin());
        const size_t levelStart = (size_t) level * Wavetable::storedLength;
        unisonkernel::blendFrames (source.first + levelStart, source.second + levelStart, source.weight,
                                   slotData (slot), Wavetable::storedLength);
        slotLevels[(size_t) slot] = level;
        needed[(size_t) slot] = true;
    }

    for (int copy = 0; copy < source.copies; ++copy)
    {
        const int level = lanes.levelOffset[(size_t) copy] / Wavetable::storedLength;
        lanes.levelOffset[(size_t) copy] = findSlot (level) * Wavetable::storedLength;
    }

    source.first = samples.data();
    source.second = nullptr;
    source.weight = 0.0f;
}

} // namespace halvo
