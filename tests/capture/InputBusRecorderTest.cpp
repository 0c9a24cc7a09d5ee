/*
 * Exercises InputBusRecorder on its own. start sizes a take, record copies block after block into
 * it, mixing several channels down to mono, and collect hands the finished take over and returns
 * the recorder to idle. The tests walk the states idle, recording, recorded and back to idle, and
 * they check each call that is refused in the wrong state.
 */
#include "capture/InputBusRecorder.h"

#include <gtest/gtest.h>

namespace
{

using halvo::InputBusRecorder;

/** A two-channel block whose left channel counts up from start and whose right is its negative
    plus one, so the mono mix of sample k is 0.5. */
juce::AudioBuffer<float> rampBlock (int numSamples, float start)
{
    juce::AudioBuffer<float> block (2, numSamples);
    for (int k = 0; k < numSamples; ++k)
    {
        block.setSample (0, k, start + (float) k);
        block.setSample (1, k, 1.0f - (start + (float) k));
    }
    return block;
}

TEST (InputBusRecorder, FillsAcrossBlocksAndMarksTheTakeWhenFull)
{
    InputBusRecorder recorder;
    // 1000 samples at 48 kHz.
    ASSERT_TRUE (recorder.start (1000, 48000.0));
    EXPECT_EQ (recorder.getState(), InputBusRecorder::recording);

    recorder.record (rampBlock (512, 0.0f), 2, 512);
    EXPECT_EQ (recorder.getState(), InputBusRecorder::recording);
    EXPECT_EQ (recorder.getWritePosition(), 512);

    // Only part of this block fits. The rest is dropped and the state flips to recorded.
    recorder.record (rampBlock (512, 512.0f), 2, 512);
    EXPECT_EQ (recorder.getState(), InputBusRecorder::recorded);
    EXPECT_EQ (recorder.getWritePosition(), 1000); // 488 samples of the second block

    juce::AudioBuffer<float> take;
    double sampleRate = 0.0;
    ASSERT_TRUE (recorder.collect (take, sampleRate));
    EXPECT_EQ (recorder.getState(), InputBusRecorder::idle);
    EXPECT_EQ (sampleRate, 48000.0);
    ASSERT_EQ (take.getNumChannels(), 1);
    ASSERT_EQ (take.getNumSamples(), 1000);
    // Every left and right pair sums to 1, so each sample of the mono take is exactly 0.5.
    for (int k = 0; k < 1000; ++k)
        ASSERT_FLOAT_EQ (take.getSample (0, k), 0.5f) << k;
}

TEST (InputBusRecorder, MonoInputIsTakenAsIs)
{
    InputBusRecorder recorder;
    ASSERT_TRUE (recorder.start (4, 44100.0));
    auto block = rampBlock (4, 1.0f);
    // When only one channel is passed, the left channel's 1, 2, 3, 4 are stored unmixed.
    recorder.record (block, 1, 4);

    juce::AudioBuffer<float> take;
    double sampleRate = 0.0;
    ASSERT_TRUE (recorder.collect (take, sampleRate));
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ (take.getSample (0, k), 1.0f + (float) k);
}

TEST (InputBusRecorder, ABlockWithoutInputChannelsAbandonsTheTake)
{
    InputBusRecorder recorder;
    ASSERT_TRUE (recorder.start (1000, 48000.0));
    // A channel count of zero abandons the take and returns the recorder to idle.
    recorder.record (rampBlock (512, 0.0f), 0, 512);
    EXPECT_EQ (recorder.getState(), InputBusRecorder::idle);
}

// Hosts send blocks of no samples now and then; a take in progress must not be lost to one.
TEST (InputBusRecorder, AnEmptyBlockLeavesTheTakeRunning)
{
    InputBusRecorder recorder;
    ASSERT_TRUE (recorder.start (1000, 48000.0));
    recorder.record (rampBlock (512, 0.0f), 2, 512);
    // A sample count of zero leaves the write position at 512.
    recorder.record (rampBlock (512, 0.0f), 2, 0);
    EXPECT_EQ (recorder.getState(), InputBusRecorder::recording);
    EXPECT_EQ (recorder.getWritePosition(), 512);

    recorder.record (rampBlock (512, 0.0f), 2, 512);
    EXPECT_EQ (recorder.getState(), InputBusRecorder::recorded);
    EXPECT_EQ (recorder.getWritePosition(), 1000);
}

TEST (InputBusRecorder, EarlyStopKeepsWhatWasRecordedAndStands)
{
    InputBusRecorder recorder;
    ASSERT_TRUE (recorder.start (1000, 48000.0));
    recorder.record (rampBlock (300, 0.0f), 2, 300);

    // The first early stop succeeds. The second fails because the take is already stopped.
    ASSERT_TRUE (recorder.stopEarly());
    EXPECT_FALSE (recorder.stopEarly());

    // A block arriving after the stop neither records nor changes the state.
    recorder.record (rampBlock (300, 0.0f), 2, 300);
    EXPECT_EQ (recorder.getState(), InputBusRecorder::recorded);

    juce::AudioBuffer<float> take;
    double sampleRate = 0.0;
    ASSERT_TRUE (recorder.collect (take, sampleRate));
    // Only the 300 samples recorded before the stop are kept.
    EXPECT_EQ (take.getNumSamples(), 300);
}

TEST (InputBusRecorder, RefusesToRestartOrCollectAtTheWrongTime)
{
    InputBusRecorder recorder;
    // The take and the rate are filled in advance, so the test can show that a refused collect
    // leaves both untouched.
    juce::AudioBuffer<float> take (1, 7);
    double sampleRate = 1.0;

    EXPECT_FALSE (recorder.collect (take, sampleRate));
    EXPECT_EQ (take.getNumSamples(), 7);
    // A take of zero length is refused.
    EXPECT_FALSE (recorder.start (0, 48000.0));

    ASSERT_TRUE (recorder.start (100, 48000.0));
    EXPECT_FALSE (recorder.start (200, 48000.0)); // a running take keeps its buffer
    EXPECT_EQ (recorder.getLength(), 100);
    // A take still recording cannot be collected.
    EXPECT_FALSE (recorder.collect (take, sampleRate));
}

} // namespace
