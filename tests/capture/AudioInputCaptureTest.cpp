/*
 * Tests the recorder that turns device input callbacks into a mono take. Each test drives the
 * callback by hand with chosen buffers and checks the state (idle, recording, finished), the write
 * position, the input meter and the take that collectFinishedTake hands back. Most tests call
 * startRecording with a sample rate, a length in seconds, a gain and a gate threshold in dB, then
 * feed callbacks, then call requestEnd and collect. The last tests run the callback on a second
 * thread to check that ending and collecting a take while callbacks keep arriving returns a whole,
 * consistent copy.
 */
#include "capture/AudioInputCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace
{

using halvo::AudioInputCapture;

/** Runs one device callback with the given input channels (a null entry is a channel the
    device does not deliver) and no outputs. */
void feed (AudioInputCapture& capture, const std::vector<const float*>& channels, int numSamples)
{
    // A default context is enough because every call here passes no outputs; the input array is
    // handed over as given, so a null pointer in it stands for a channel the device leaves out.
    const juce::AudioIODeviceCallbackContext context;
    capture.audioDeviceIOCallbackWithContext (channels.data(), (int) channels.size(), nullptr, 0, numSamples, context);
}

/** Runs one mono callback of numSamples copies of value. */
void feedConstant (AudioInputCapture& capture, float value, int numSamples)
{
    // Every sample has the same value, so any sample of the take can be checked against the
    // expected shaped value.
    const std::vector<float> samples ((size_t) numSamples, value);
    feed (capture, { samples.data() }, numSamples);
}

// Ends the current take and collects it in one step; the sample rate is written back only when the
// caller asks for it.
juce::AudioBuffer<float> endAndCollect (AudioInputCapture& capture, double* rate = nullptr)
{
    capture.requestEnd();
    juce::AudioBuffer<float> take;
    double takeRate = 0.0;
    // EXPECT rather than ASSERT, so a failed collection is recorded and the caller still gets back
    // an empty buffer to check.
    EXPECT_TRUE (capture.collectFinishedTake (take, takeRate));
    if (rate != nullptr)
        *rate = takeRate;
    return take;
}

/** Only what the recorder reads of a device: its current rate. */
class FakeDevice final : public juce::AudioIODevice
{
public:
    // The name strings are only for the base class; every query returns a fixed answer built from
    // this one rate.
    explicit FakeDevice (double rateToReport) : juce::AudioIODevice ("fake", "fake"), rate (rateToReport) {}

    juce::StringArray getOutputChannelNames() override { return {}; }
    juce::StringArray getInputChannelNames() override { return { "in" }; }
    juce::Array<double> getAvailableSampleRates() override { return { rate }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 512 }; }
    int getDefaultBufferSize() override { return 512; }
    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
    void close() override {}
    bool isOpen() override { return true; }
    void start (juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return true; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return 512; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return {}; }
    // A BigInteger of 1 has only bit 0 set, so the device reports exactly one active input
    // channel.
    juce::BigInteger getActiveInputChannels() const override { return 1; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    double rate;
};

//==============================================================================
TEST (AudioInputCapture, ATwoSecondTakeAt48kHzFinishesOnTheFirstFrameThatFindsItFull)
{
    AudioInputCapture capture;
    capture.startRecording (48000.0, 2.0f, 1.0f, -60.0f);
    // 48000 Hz for 2 s gives a buffer of 96000 samples.
    ASSERT_EQ (capture.getTakeBufferSize(), 96000);
    ASSERT_EQ (capture.getState(), AudioInputCapture::recording);

    // 187 x 512 + 256 fills the buffer exactly with the last frame of a callback.
    for (int block = 0; block < 187; ++block)
        feedConstant (capture, 0.5f, 512);
    feedConstant (capture, 0.5f, 256);
    EXPECT_EQ (capture.getWritePosition(), 96000);
    EXPECT_EQ (capture.getState(), AudioInputCapture::recording) << "a buffer filled by the last frame waits for the next callback";

    // This 64-sample callback finds the buffer already full, so it finishes the take and writes
    // nothing, leaving the position at 96000.
    feedConstant (capture, 0.5f, 64);
    EXPECT_EQ (capture.getState(), AudioInputCapture::finished);
    EXPECT_EQ (capture.getWritePosition(), 96000);

    juce::AudioBuffer<float> take;
    double rate = 0.0;
    // Collecting hands the take over and resets the recorder to idle at position 0, as the next
    // checks show.
    ASSERT_TRUE (capture.collectFinishedTake (take, rate));
    EXPECT_EQ (rate, 48000.0);
    ASSERT_EQ (take.getNumChannels(), 1);
    ASSERT_EQ (take.getNumSamples(), 96000);
    EXPECT_EQ (take.findMinMax (0, 0, 96000), juce::Range<float> (0.5f, 0.5f));
    EXPECT_EQ (capture.getState(), AudioInputCapture::idle);
    EXPECT_EQ (capture.getWritePosition(), 0);
}

TEST (AudioInputCapture, ACallbackThatOverrunsTheBufferWritesTheRestAndFinishes)
{
    AudioInputCapture capture;
    // At 1000 Hz for 1 s the buffer holds 1000 samples.
    capture.startRecording (1000.0, 1.0f, 1.0f, -60.0f);
    ASSERT_EQ (capture.getTakeBufferSize(), 1000);

    feedConstant (capture, 0.25f, 900);
    EXPECT_EQ (capture.getState(), AudioInputCapture::recording);
    // After 900 samples only 100 fit, so this 512-sample callback writes 100, drops the other 412
    // and finishes in the same callback.
    feedConstant (capture, 0.25f, 512);
    EXPECT_EQ (capture.getState(), AudioInputCapture::finished);
    EXPECT_EQ (capture.getWritePosition(), 1000);
}

TEST (AudioInputCapture, AboutToStartTakesTheDeviceRateAndResizesWithoutTouchingTheTake)
{
    AudioInputCapture capture;
    capture.startRecording (44100.0, 2.0f, 1.0f, -60.0f);
    ASSERT_EQ (capture.getTakeBufferSize(), 88200);
    feedConstant (capture, 0.5f, 100);

    FakeDevice device (48000.0);
    // The device rate replaces the requested one and the buffer is resized to 2 s at 48000 Hz, or
    // 96000 samples, while the 100 samples already written and the recording state stay.
    capture.audioDeviceAboutToStart (&device);

    EXPECT_EQ (capture.getSampleRate(), 48000.0);
    EXPECT_EQ (capture.getTakeBufferSize(), 96000);
    EXPECT_EQ (capture.getState(), AudioInputCapture::recording);
    EXPECT_EQ (capture.getWritePosition(), 100);

    // A device without a rate keeps the last one.
    FakeDevice silentDevice (0.0);
    // A reported rate of zero is ignored, so both the rate and the buffer size stay as they were.
    capture.audioDeviceAboutToStart (&silentDevice);
    EXPECT_EQ (capture.getSampleRate(), 48000.0);
    EXPECT_EQ (capture.getTakeBufferSize(), 96000);
}

TEST (AudioInputCapture, GainGateAndSoftCeilingShapeEachSample)
{
    // -60 dB is a level of 0.001, which the cases use as the exact gate edge.
    const float gate = AudioInputCapture::gateLevelForThreshold (-60.0f);
    // Above 0.95 the excess goes through tanh and is scaled by 0.05; an input of 1.0 has an excess
    // of 0.05 and comes out near 0.9525.
    const float ceilingOfOne = 0.95f + 0.05f * std::tanh (0.05f);

    struct Case
    {
        float gain, input, expected;
    };
    // Inputs at or below 0.95 pass unchanged; inputs below the gate become zero while the gate
    // level itself passes; gain is applied first, so 0.5 × 0.0019 = 0.00095 falls under the gate
    // and 2 × 0.5 = 1.0 reaches the ceiling.
    const Case cases[] = {
        { 1.0f, 1.0f, ceilingOfOne },
        { 1.0f, -1.0f, -ceilingOfOne },
        { 1.0f, 0.9f, 0.9f },
        { 1.0f, 0.95f, 0.95f },
        { 1.0f, 0.000999f, 0.0f },
        { 1.0f, -0.000999f, 0.0f },
        { 1.0f, gate, gate },
        { 1.0f, -gate, -gate },
        { 2.0f, 0.5f, ceilingOfOne },
        { 0.5f, 0.3f, 0.15f },
        { 0.5f, 0.0019f, 0.0f },
    };

    EXPECT_NEAR (ceilingOfOne, 0.9525f, 0.0001f);

    for (const auto& c : cases)
    {
        AudioInputCapture capture;
        capture.startRecording (1000.0, 1.0f, c.gain, -60.0f);
        // Four samples are fed and only the last is checked, so the expected value holds for any
        // sample of a constant input.
        feedConstant (capture, c.input, 4);

        const auto take = endAndCollect (capture);
        ASSERT_EQ (take.getNumSamples(), 4);
        EXPECT_FLOAT_EQ (take.getSample (0, 3), c.expected) << "gain " << c.gain << ", input " << c.input;
    }

    // A full-scale input at the highest gain stays below full scale.
    AudioInputCapture capture;
    capture.startRecording (1000.0, 1.0f, 2.0f, -60.0f);
    feedConstant (capture, -1.0f, 4);
    const auto take = endAndCollect (capture);
    // Gain 2 turns -1 into -2; its excess of 1.05 over 0.95 gives -(0.95 + 0.05 tanh 1.05), which
    // stays inside full scale.
    EXPECT_FLOAT_EQ (take.getSample (0, 0), -(0.95f + 0.05f * std::tanh (1.05f)));
    EXPECT_GT (take.getSample (0, 0), -1.0f);
}

TEST (AudioInputCapture, TheGateLevelFollowsTheThresholdWithinItsRange)
{
    struct Case
    {
        float thresholdDb, expectedLevel;
    };
    // The threshold is clamped to -80..-20 dB.
    for (const auto c : { Case { -60.0f, 0.001f }, Case { -20.0f, 0.1f }, Case { -10.0f, 0.1f }, Case { -100.0f, 0.0001f } })
    {
        AudioInputCapture capture;
        capture.startRecording (1000.0, 1.0f, 1.0f, c.thresholdDb);
        // -60 dB gives 0.001 and -20 dB gives 0.1; -10 dB is clamped to -20, giving 0.1, and -100
        // dB is clamped to -80, giving 0.0001.
        EXPECT_NEAR (capture.getGateLevel(), c.expectedLevel, c.expectedLevel * 1e-5f) << c.thresholdDb;
    }

    // Called directly with -120 dB, the static conversion gives exactly zero instead of the -80 dB
    // floor that startRecording applies.
    EXPECT_EQ (AudioInputCapture::gateLevelForThreshold (-120.0f), 0.0f);
}

TEST (AudioInputCapture, RecordsTheMeanOfTheChannelsTheDeviceDelivers)
{
    const std::vector<float> left (8, 0.2f), right (8, 0.4f);

    struct Case
    {
        std::vector<const float*> channels;
        float expected;
    };
    // A null entry is left out of the mean instead of counting as zero: left alone gives 0.2, not
    // 0.1; with no channel delivered both the meter and the take are zero.
    const Case cases[] = {
        { { left.data(), right.data() }, 0.3f },
        { { left.data(), nullptr }, 0.2f },
        { { nullptr, right.data() }, 0.4f },
        { { nullptr, nullptr }, 0.0f },
    };

    for (const auto& c : cases)
    {
        AudioInputCapture capture;
        capture.startRecording (1000.0, 1.0f, 1.0f, -60.0f);
        feed (capture, c.channels, 8);

        EXPECT_FLOAT_EQ (capture.getInputLevel(), c.expected);
        const auto take = endAndCollect (capture);
        ASSERT_EQ (take.getNumSamples(), 8);
        EXPECT_FLOAT_EQ (take.getSample (0, 7), c.expected);
    }
}

TEST (AudioInputCapture, AtZeroGainTheTakeIsSilentAndTheMeterDecays)
{
    AudioInputCapture capture;
    capture.startRecording (1000.0, 1.0f, 1.0f, -60.0f);
    feedConstant (capture, 0.8f, 16);
    ASSERT_FLOAT_EQ (capture.getInputLevel(), 0.8f);

    // Starting again while recording replaces the gain with zero; the meter keeps its last reading
    // of 0.8 instead of jumping down to zero.
    capture.startRecording (1000.0, 1.0f, 0.0f, -60.0f);
    float expectedLevel = 0.8f;
    for (int callback = 0; callback < 5; ++callback)
    {
        feedConstant (capture, 0.8f, 16);
        // Each callback at zero gain scales the meter by 0.9, so after five callbacks it reads 0.8
        // × 0.9⁵.
        expectedLevel *= 0.9f;
        EXPECT_FLOAT_EQ (capture.getInputLevel(), expectedLevel) << callback;
    }

    const auto take = endAndCollect (capture);
    ASSERT_EQ (take.getNumSamples(), 80);
    EXPECT_EQ (take.findMinMax (0, 0, 80), juce::Range<float> (0.0f, 0.0f));
}

TEST (AudioInputCapture, TheMeterShowsTheGainedInputBeforeGateAndCeiling)
{
    AudioInputCapture capture;
    // A threshold of -20 dB puts the gate at 0.1.
    capture.startRecording (1000.0, 1.0f, 2.0f, -20.0f);
    // 0.04 x 2 = 0.08 is gated away, but the meter shows it.
    feedConstant (capture, 0.04f, 8);
    EXPECT_FLOAT_EQ (capture.getInputLevel(), 0.08f);

    // Above full scale the meter is not limited.
    feedConstant (capture, -0.75f, 8);
    // The meter reads the size of the gained sample, so -0.75 × 2 gives 1.5 with no sign and no
    // ceiling.
    EXPECT_FLOAT_EQ (capture.getInputLevel(), 1.5f);
}

TEST (AudioInputCapture, MetersButRecordsNothingWhenIdleOrFinished)
{
    AudioInputCapture capture;
    // Even idle, the callback updates the meter from the input but writes no samples.
    feedConstant (capture, 0.6f, 32);
    EXPECT_FLOAT_EQ (capture.getInputLevel(), 0.6f);
    EXPECT_EQ (capture.getWritePosition(), 0);
    EXPECT_EQ (capture.getState(), AudioInputCapture::idle);

    capture.startRecording (1000.0, 1.0f, 1.0f, -60.0f);
    feedConstant (capture, 0.1f, 32);
    ASSERT_TRUE (capture.requestEnd());
    feedConstant (capture, 0.9f, 32);
    // Only the 32 samples fed before the end were written; the 0.9 callback after it moves the
    // meter but not the take.
    EXPECT_EQ (capture.getWritePosition(), 32);
    EXPECT_FLOAT_EQ (capture.getInputLevel(), 0.9f);
}

TEST (AudioInputCapture, WithoutInputChannelsTheTakeNeitherAdvancesNorFinishes)
{
    AudioInputCapture capture;
    // 0.1 s at 1000 Hz is a 100-sample buffer, which 200 × 2 callbacks of 512 samples would
    // overrun many times if they counted.
    capture.startRecording (1000.0, 0.1f, 1.0f, -60.0f);
    feedConstant (capture, 0.5f, 10);
    const float level = capture.getInputLevel();

    const juce::AudioIODeviceCallbackContext context;
    for (int callback = 0; callback < 200; ++callback)
    {
        // A null channel array and a zero-length one are both callbacks with no input; neither may
        // write, finish the take or touch the meter.
        capture.audioDeviceIOCallbackWithContext (nullptr, 0, nullptr, 0, 512, context);
        const std::vector<const float*> none;
        capture.audioDeviceIOCallbackWithContext (none.data(), 0, nullptr, 0, 512, context);
    }

    EXPECT_EQ (capture.getState(), AudioInputCapture::recording);
    EXPECT_EQ (capture.getWritePosition(), 10);
    EXPECT_EQ (capture.getInputLevel(), level);
}

TEST (AudioInputCapture, ZeroesWhateverOutputsTheDeviceHandsOver)
{
    AudioInputCapture capture;
    std::vector<float> first (64, 0.7f), second (64, -0.3f);
    // The null middle entry is a channel the device does not hand over, and the callback skips it;
    // both real buffers start non-zero so that zeroing can be seen.
    float* outputs[] = { first.data(), nullptr, second.data() };
    const std::vector<float> input (64, 0.5f);
    const float* inputs[] = { input.data() };

    const juce::AudioIODeviceCallbackContext context;
    capture.audioDeviceIOCallbackWithContext (inputs, 1, outputs, 3, 64, context);

    for (const auto& channel : { first, second })
        for (float sample : channel)
            ASSERT_EQ (sample, 0.0f);
}

TEST (AudioInputCapture, AnEndRightAfterTheStartGivesAnEmptyTake)
{
    AudioInputCapture capture;
    capture.startRecording (48000.0, 2.0f, 1.0f, -60.0f);
    ASSERT_TRUE (capture.requestEnd());
    EXPECT_FALSE (capture.requestEnd()) << "only a recording take can be ended";

    // The buffer starts at 2 channels × 10 samples, so the checks below show that collecting
    // reshapes it to the take's one channel and zero samples.
    juce::AudioBuffer<float> take (2, 10);
    double rate = 0.0;
    ASSERT_TRUE (capture.collectFinishedTake (take, rate));
    EXPECT_EQ (take.getNumChannels(), 1);
    EXPECT_EQ (take.getNumSamples(), 0);
    EXPECT_EQ (rate, 48000.0);
    EXPECT_EQ (capture.getState(), AudioInputCapture::idle);

    // Nothing is waiting any more.
    EXPECT_FALSE (capture.collectFinishedTake (take, rate));
    EXPECT_FALSE (capture.requestEnd());
}

TEST (AudioInputCapture, ANewTakeStartsFromAFreshBuffer)
{
    AudioInputCapture capture;
    capture.startRecording (1000.0, 1.0f, 1.0f, -60.0f);
    feedConstant (capture, 0.5f, 600);
    capture.requestEnd();

    capture.startRecording (1000.0, 1.0f, 1.0f, -60.0f);
    EXPECT_EQ (capture.getWritePosition(), 0);
    feedConstant (capture, 0.25f, 10);

    // The take holds only the new samples.
    const auto take = endAndCollect (capture);
    ASSERT_EQ (take.getNumSamples(), 10);
    EXPECT_EQ (take.findMinMax (0, 0, 10), juce::Range<float> (0.25f, 0.25f));
}

TEST (AudioInputCapture, WithoutAnInputDeviceAStartFailsAndLeavesTheRecorderIdleAndEmpty)
{
    {
        // This check is for machines without any audio input (build machines, CI).
        juce::AudioDeviceManager probe;
        // Asks for one input and no outputs on the default device; if one opens, the failure path
        // cannot be reached here and the test skips.
        probe.initialise (1, 0, nullptr, false);
        if (auto* device = probe.getCurrentAudioDevice(); device != nullptr && device->isOpen())
            GTEST_SKIP() << "this machine has an audio input: " << device->getName();
    }

    AudioInputCapture capture;
    // A take recorded without a device, then a real start: the failure must reset all of it.
    capture.startRecording (48000.0, 2.0f, 1.0f, -60.0f);
    // These samples and the meter reading give the failed start something it must clear away.
    feedConstant (capture, 0.5f, 100);
    ASSERT_GT (capture.getInputLevel(), 0.0f);

    // startTake opens its own device; without one it returns false and must clear the take, the
    // buffer size and the meter left by the earlier startRecording.
    EXPECT_FALSE (capture.startTake (2.0f, 1.0f, -60.0f));
    EXPECT_EQ (capture.getState(), AudioInputCapture::idle);
    EXPECT_EQ (capture.getWritePosition(), 0);
    EXPECT_EQ (capture.getTakeBufferSize(), 0);
    EXPECT_EQ (capture.getInputLevel(), 0.0f);
    EXPECT_FALSE (capture.isDeviceOpen());
    EXPECT_FALSE (capture.requestEnd());
}

TEST (AudioInputCapture, ATakeEndedWhileTheDeviceThreadWritesIsCopiedWhole)
{
    // The device thread runs small callbacks of a known value, pausing between them so that
    // the test thread gets its turn on a busy machine; the test thread ends the take part-way
    // and collects it while the device thread keeps calling.
    AudioInputCapture capture;
    capture.startRecording (48000.0, 2.0f, 1.0f, -60.0f);

    std::atomic<bool> stop { false };
    // Stands in for the audio thread with 64-sample callbacks of 0.25 and a 200 µs pause between
    // them.
    std::thread device ([&]
    {
        const std::vector<float> samples (64, 0.25f);
        const float* inputs[] = { samples.data() };
        const juce::AudioIODeviceCallbackContext context;
        while (! stop.load())
        {
            capture.audioDeviceIOCallbackWithContext (inputs, 1, nullptr, 0, 64, context);
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    // Waits until at least 2000 samples are written; the 20 s deadline keeps the test from
    // hanging, and the size check below then fails.
    while (capture.getWritePosition() < 2000 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    ASSERT_TRUE (capture.requestEnd());
    juce::AudioBuffer<float> take;
    double rate = 0.0;
    ASSERT_TRUE (capture.collectFinishedTake (take, rate));

    // Let the device thread go on for a while after the collection.
    std::this_thread::sleep_for (std::chrono::milliseconds (20));
    stop.store (true);
    device.join();

    // At least the 2000 samples seen before the end, and fewer than the full 96000 of a 2 s take
    // at 48000 Hz, so the take was cut short and not filled.
    ASSERT_GE (take.getNumSamples(), 2000);
    EXPECT_LT (take.getNumSamples(), 96000);
    EXPECT_EQ (take.findMinMax (0, 0, take.getNumSamples()), juce::Range<float> (0.25f, 0.25f));

    // A callback that was running during the collection did not bring the take back.
    EXPECT_EQ (capture.getState(), AudioInputCapture::idle);
    // The position back at 0 shows that callbacks after the collection wrote nothing into a new
    // take.
    EXPECT_EQ (capture.getWritePosition(), 0);
}

} // namespace
