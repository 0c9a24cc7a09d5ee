/*
 * Tests CaptureEngine's publication of a sound: a single 2048-sample cycle turned into a
 * wavetable, grain samples with their rate, a root frequency and a confidence. publishAnalysis and
 * publishSound set what getCurrent… returns, while beginAudioBlock takes a snapshot that the
 * getBlock… getters keep until the next block, so a publication made during a block cannot change
 * what that block reads. clear drops the sound but leaves the wavetable memory readable. The tests
 * also check the cap on grain length and that a record handed out can be published again on
 * another engine.
 */
#include "capture/CaptureEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

using halvo::CaptureEngine;

// One cycle of a unit sine over 2048 samples; sample 512 is its peak of 1.
std::vector<float> sineCycle()
{
    std::vector<float> cycle (2048);
    for (int i = 0; i < 2048; ++i)
        cycle[(size_t) i] = (float) std::sin (2.0 * 3.14159265358979323846 * i / 2048.0);
    return cycle;
}

TEST (CaptureEngine, StartsEmptyAtMiddleC)
{
    const CaptureEngine engine;
    EXPECT_FALSE (engine.hasData());
    EXPECT_EQ (engine.getCurrentGrainSource(), nullptr);
    EXPECT_FLOAT_EQ (engine.getRootFrequency(), 261.62576f);
    EXPECT_EQ (engine.getConfidence(), 0.0f);
}

// Sounds may be published in quick succession (a drop right after a take) while the audio
// thread is inside a block: the sound the block took must stay whole until its next block.
TEST (CaptureEngine, TheSoundABlockTookIsNeverRewrittenBeforeItsNextBlock)
{
    CaptureEngine engine;
    const auto cycle = sineCycle();
    // The trailing arguments are the grain sound, its rate, the root and the confidence.
    engine.publishAnalysis (cycle.data(), std::vector<float> (1000, 0.1f), 48000.0, 220.0f, 1.0f);

    // Takes a snapshot of the published sound for this block.
    engine.beginAudioBlock();
    ASSERT_TRUE (engine.hasBlockData());
    const auto* blockTable = engine.getBlockWavetable();
    const auto* blockGrains = engine.getBlockGrainSource();
    ASSERT_NE (blockTable, nullptr);
    ASSERT_NE (blockGrains, nullptr);
    // Level 10 at index 512 is kept so that later publications can be shown not to change it.
    const float tableSample = blockTable->getLevel (10)[512];

    std::vector<float> inverted (cycle);
    for (auto& sample : inverted)
        sample = -sample;
    for (int n = 2; n <= 6; ++n)
    {
        // Five publications in a row with an inverted cycle and changing grains, none of them
        // visible to the block that is running.
        engine.publishAnalysis (inverted.data(), std::vector<float> ((size_t) (1000 + n), 0.1f * (float) n), 44100.0, 330.0f, 0.5f);
        EXPECT_NE (engine.getCurrentWavetable(), blockTable) << "publication " << n;
        EXPECT_EQ (engine.getBlockGrainSource(), blockGrains);
        EXPECT_EQ (blockGrains->samples, std::vector<float> (1000, 0.1f)) << "publication " << n;
        EXPECT_EQ (blockTable->getLevel (10)[512], tableSample) << "publication " << n;
    }

    // The next block takes the newest sound; the message thread sees the same one.
    engine.beginAudioBlock();
    ASSERT_NE (engine.getBlockGrainSource(), nullptr);
    // The newest publication (n = 6) had 1006 samples of 0.6.
    EXPECT_EQ (engine.getBlockGrainSource()->samples, std::vector<float> (1006, 0.6f));
    EXPECT_EQ (engine.getBlockWavetable(), engine.getCurrentWavetable());
    EXPECT_EQ (engine.getCurrentGrainSource(), engine.getBlockGrainSource());

    // After a clear the next block holds no sound at all.
    engine.clear();
    EXPECT_EQ (engine.getBlockGrainSource()->samples.size(), 1006u) << "until then the block keeps its sound";
    // Only the next block picks up the clear and then reports no sound.
    engine.beginAudioBlock();
    EXPECT_FALSE (engine.hasBlockData());
    EXPECT_EQ (engine.getBlockWavetable(), nullptr);
    EXPECT_EQ (engine.getBlockGrainSource(), nullptr);
}

TEST (CaptureEngine, PublicationMakesTheSoundPlayable)
{
    CaptureEngine engine;
    const auto cycle = sineCycle();
    const std::vector<float> sound { 0.1f, -0.2f, 0.3f };
    engine.publishAnalysis (cycle.data(), sound, 22050.0, 330.0f, 0.5f);

    ASSERT_TRUE (engine.hasData());
    ASSERT_NE (engine.getCurrentGrainSource(), nullptr);
    EXPECT_EQ (engine.getCurrentGrainSource()->samples, sound);
    EXPECT_EQ (engine.getCurrentGrainSource()->sampleRate, 22050.0);
    EXPECT_FLOAT_EQ (engine.getRootFrequency(), 330.0f);
    EXPECT_FLOAT_EQ (engine.getConfidence(), 0.5f);
    // The cycle arrives band-limited: level 10 of a sine is the sine itself.
    EXPECT_NEAR (engine.getCurrentWavetable()->getLevel (10)[512], 1.0f, 1.0e-5f);
}

TEST (CaptureEngine, ASoundLongerThanTheCapKeepsItsBeginningAndItsRecordIsWhatPlays)
{
    CaptureEngine engine;
    const auto cycle = sineCycle();
    std::vector<float> sound ((size_t) CaptureEngine::maxGrainSamples + 1000);
    // A ramp repeating every 1000 samples, so the kept beginning can be compared exactly.
    for (size_t i = 0; i < sound.size(); ++i)
        sound[i] = (float) (i % 1000) / 1000.0f;
    // The last argument is the pitched flag, which the record reports back as false.
    engine.publishAnalysis (cycle.data(), sound, 96000.0, 440.0f, 0.75f, false);

    const auto record = engine.getCurrentSound();
    ASSERT_NE (record, nullptr);
    const std::vector<float> beginning (sound.begin(), sound.begin() + CaptureEngine::maxGrainSamples);
    EXPECT_EQ (record->grains.samples, beginning);
    EXPECT_EQ (engine.getCurrentGrainSource()->samples, beginning) << "the voices play what the record holds";
    EXPECT_TRUE (std::equal (cycle.begin(), cycle.end(), record->cycle.begin()));
    EXPECT_EQ (record->grains.sampleRate, 96000.0);
    EXPECT_EQ (record->rootFrequency, 440.0f);
    EXPECT_EQ (record->confidence, 0.75f);
    EXPECT_FALSE (record->pitched);

    // Published again as a restored state gives it, the sound plays the same.
    CaptureEngine restored;
    // Publishing the record on a fresh engine must give the same grains, root, pitched flag and
    // band-limited table as the first.
    restored.publishSound (*record);
    EXPECT_EQ (restored.getCurrentGrainSource()->samples, beginning);
    EXPECT_EQ (restored.getRootFrequency(), 440.0f);
    EXPECT_FALSE (restored.isPitched());
    const auto* table = restored.getCurrentWavetable()->getLevel (0);
    EXPECT_TRUE (std::equal (table, table + 2048, engine.getCurrentWavetable()->getLevel (0)));

    engine.clear();
    EXPECT_EQ (engine.getCurrentSound(), nullptr);
    EXPECT_NE (record->grains.samples.size(), 0u) << "a record handed out stays whole";
}

TEST (CaptureEngine, RootFrequencyIsClamped)
{
    CaptureEngine engine;
    const auto cycle = sineCycle();
    // An empty grain sound is accepted; only the root is checked, and 5 Hz is raised to 20 Hz.
    engine.publishAnalysis (cycle.data(), {}, 48000.0, 5.0f, 1.0f);
    EXPECT_FLOAT_EQ (engine.getRootFrequency(), 20.0f);
    engine.publishAnalysis (cycle.data(), {}, 48000.0, 12000.0f, 1.0f);
    // 12000 Hz is lowered to 8000 Hz.
    EXPECT_FLOAT_EQ (engine.getRootFrequency(), 8000.0f);
}

TEST (CaptureEngine, ClearForgetsTheSoundButKeepsTheTables)
{
    CaptureEngine engine;
    const auto cycle = sineCycle();
    engine.publishAnalysis (cycle.data(), std::vector<float> (100, 0.5f), 48000.0, 440.0f, 1.0f);
    const auto* wavetable = engine.getCurrentWavetable();

    engine.clear();
    EXPECT_FALSE (engine.hasData());
    EXPECT_EQ (engine.getCurrentGrainSource(), nullptr);
    EXPECT_FLOAT_EQ (engine.getRootFrequency(), 261.62576f);
    EXPECT_EQ (engine.getConfidence(), 0.0f);
    // A voice may still be reading the cycle during this block.
    EXPECT_EQ (engine.getCurrentWavetable(), wavetable);
    EXPECT_NEAR (wavetable->getLevel (10)[512], 1.0f, 1.0e-5f);
}

} // namespace
