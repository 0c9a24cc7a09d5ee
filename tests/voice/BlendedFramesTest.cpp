// The two morph frames blended ahead must be read exactly where each copy read its own level of
// the two frames, blended when that pays and left alone when it does not.

#include "voice/BlendedFrames.h"
#include "voice/UnisonKernel.h"
#include "wavetable/Wavetable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <random>
#include <vector>

namespace
{

using halvo::BlendedFrames;
using halvo::UnisonLanes;
using halvo::UnisonReadSource;
using halvo::Wavetable;

constexpr int levelLength = Wavetable::storedLength;

/** Two frames of every level, filled with noise so that a read from the wrong level or the
    wrong place cannot pass. */
struct TwoFrames
{
    std::vector<float> first, second;

    explicit TwoFrames (unsigned seed)
        : first ((size_t) Wavetable::numLevels * levelLength), second (first.size())
    {
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
        for (auto& s : first)  s = sample (random);
        for (auto& s : second) s = sample (random);
    }

    UnisonReadSource source (float weight, int copies) const
    {
        UnisonReadSource s;
        s.first = first.data();
        s.second = second.data();
        s.weight = weight;
        s.copies = copies;
        return s;
    }
};

/** Lanes whose copies read the given levels; the lanes past them read level 0, as the engine
    leaves them. */
UnisonLanes lanesReading (std::initializer_list<int> levels)
{
    UnisonLanes lanes;
    int copy = 0;
    for (const int level : levels)
    {
        lanes.phase[(size_t) copy] = 100.0f * (float) copy;
        lanes.increment[(size_t) copy] = 3.1f + 0.2f * (float) copy;
        lanes.levelOffset[(size_t) copy] = level * levelLength;
        lanes.gainLeft[(size_t) copy] = lanes.gainRight[(size_t) copy] = 0.25f;
        ++copy;
    }
    return lanes;
}

/** Every copy's level, read through the blended source, is its two frames blended. */
void expectBlendOfTheFrames (const TwoFrames& frames, const UnisonReadSource& original, const UnisonLanes& originalLanes,
                             const UnisonReadSource& blended, const UnisonLanes& blendedLanes)
{
    ASSERT_EQ (blended.second, nullptr);
    for (int copy = 0; copy < original.copies; ++copy)
    {
        const size_t from = (size_t) originalLanes.levelOffset[(size_t) copy];
        const float* read = blended.first + blendedLanes.levelOffset[(size_t) copy];
        for (int i = 0; i < levelLength; ++i)
        {
            const float a = frames.first[from + (size_t) i], b = frames.second[from + (size_t) i];
            ASSERT_NEAR (read[i], a + (b - a) * original.weight, 1.0e-6f) << "copy " << copy << ", sample " << i;
        }
    }
}

TEST (BlendedFrames, AHeldPositionIsReadAsItsTwoFramesBlendedAtEveryLevelAndWeight)
{
    const TwoFrames frames (7);
    struct Case { float weight; std::initializer_list<int> levels; };
    for (const auto& c : { Case { 0.0f, { 0 } },
                           Case { 0.3f, { 2, 3, 2, 3, 4 } },
                           Case { 0.71f, { 10, 9, 8, 7 } },
                           Case { 1.0f, { 5, 6 } } })
    {
        BlendedFrames blendedFrames;
        const auto lanes = lanesReading (c.levels);
        const auto original = frames.source (c.weight, (int) c.levels.size());

        // The same frames and weight two blocks running are a held position: even a one-sample
        // block is blended.
        for (int block = 0; block < 2; ++block)
        {
            auto source = original;
            auto blendedLanes = lanes;
            blendedFrames.apply (source, blendedLanes, 1);
            if (block == 1)
                expectBlendOfTheFrames (frames, original, lanes, source, blendedLanes);
        }
    }
}

TEST (BlendedFrames, AMovingPositionIsBlendedOnlyWhenTheBlockRepaysIt)
{
    const TwoFrames frames (11);
    const auto lanes = lanesReading ({ 3, 4 });

    struct Case { int numSamples; bool blended; };
    // Two levels to blend cost about half a level's length in reads; two copies read twice
    // the block's length.
    for (const auto& c : { Case { 8, false }, Case { levelLength / 4, true }, Case { 2048, true } })
    {
        BlendedFrames blendedFrames;
        float weight = 0.2f;
        for (int block = 0; block < 3; ++block, weight += 0.1f)
        {
            auto source = frames.source (weight, 2);
            auto blendedLanes = lanes;
            blendedFrames.apply (source, blendedLanes, c.numSamples);
            EXPECT_EQ (source.second == nullptr, c.blended) << c.numSamples << " samples, block " << block;
            if (c.blended)
                expectBlendOfTheFrames (frames, frames.source (weight, 2), lanes, source, blendedLanes);
            else
                EXPECT_EQ (blendedLanes.levelOffset, lanes.levelOffset);
        }
    }
}

TEST (BlendedFrames, MoreLevelsThanItKeepsAreReadFromTheTwoFrames)
{
    const TwoFrames frames (13);
    const auto lanes = lanesReading ({ 0, 1, 2, 3, 4 });
    BlendedFrames blendedFrames;
    for (int block = 0; block < 2; ++block)
    {
        auto source = frames.source (0.5f, 5);
        auto blendedLanes = lanes;
        blendedFrames.apply (source, blendedLanes, 4096);
        EXPECT_EQ (source.second, frames.second.data());
        EXPECT_EQ (blendedLanes.levelOffset, lanes.levelOffset);
    }
}

TEST (BlendedFrames, FollowsTheCopiesToOtherLevelsAndOtherFrames)
{
    // A note gliding moves its copies to other levels; another position brings other frames.
    const TwoFrames frames (17), otherFrames (19);
    BlendedFrames blendedFrames;
    struct Step { const TwoFrames* frames; float weight; std::initializer_list<int> levels; };
    for (const auto& step : { Step { &frames, 0.4f, { 1, 2, 3 } },
                              Step { &frames, 0.4f, { 3, 4, 5, 6 } },
                              Step { &frames, 0.4f, { 0, 6 } },
                              Step { &otherFrames, 0.4f, { 0, 6 } },
                              Step { &otherFrames, 0.9f, { 0, 6 } } })
    {
        const auto lanes = lanesReading (step.levels);
        const auto original = step.frames->source (step.weight, (int) step.levels.size());
        auto source = original;
        auto blendedLanes = lanes;
        blendedFrames.apply (source, blendedLanes, 4096);
        expectBlendOfTheFrames (*step.frames, original, lanes, source, blendedLanes);
    }
}

TEST (BlendedFrames, TheKernelSoundsTheSameReadingTheBlend)
{
    const TwoFrames frames (23);
    const auto lanes = lanesReading ({ 2, 2, 3, 3, 3, 4, 4, 5 });
    constexpr int numSamples = 300;

    auto render = [&] (bool blendAhead)
    {
        BlendedFrames blendedFrames;
        auto source = frames.source (0.62f, 8);
        source.warpMode = 1;
        source.warpAmount = 0.4f;
        auto blockLanes = lanes;
        if (blendAhead)
        {
            blendedFrames.apply (source, blockLanes, numSamples);
            EXPECT_EQ (source.second, nullptr);
        }
        std::vector<float> out ((size_t) numSamples * 2);
        halvo::unisonkernel::render (blockLanes, source, nullptr, out.data(), out.data() + numSamples, numSamples);
        return out;
    };

    const auto twoFrames = render (false), blended = render (true);
    float peak = 0.0f;
    for (size_t i = 0; i < twoFrames.size(); ++i)
    {
        peak = std::max (peak, std::abs (twoFrames[i]));
        ASSERT_NEAR (blended[i], twoFrames[i], 1.0e-5f) << "sample " << i % numSamples;
    }
    EXPECT_GT (peak, 0.1f);
}

} // namespace
