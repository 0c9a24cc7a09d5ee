/*
 * Checks how the processor hands captured audio to its preview player and plays it back. A
 * hand-over stores the sound in one of the preview slots, points the previewed buffer at that
 * slot, resets the read position and leaves playback stopped. togglePreview starts and stops
 * playback, and processBlock renders the sound at the sound's own rate until its end. Other tests
 * drive the capture input and the input-bus recorder and then call collectFinishedCapture, which
 * the tests expect to collect one finished take per call. They also check which parameters an
 * accepted sound switches on and that a rejected sound switches none.
 */
#include "support/ProcessorTestHelpers.h"
#include "support/SignalAnalysis.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{

using namespace halvo;

// Every test prepares its processor at this rate, and every expected length in time is scaled
// against it.
constexpr double processorRate = 48000.0;
constexpr int blockSize = 512;

// Builds a one-channel sine where sample i is amplitude times sin(2π·frequency·i/sampleRate), so
// 1000 Hz at a 24000 Hz rate repeats every 24 samples.
juce::AudioBuffer<float> sine (double frequency, double sampleRate, int numSamples, float amplitude = 0.5f)
{
    juce::AudioBuffer<float> buffer (1, numSamples);
    for (int i = 0; i < numSamples; ++i)
        buffer.setSample (0, i, amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate));
    return buffer;
}

/** A buffer whose every sample is the given value, to tell sounds apart. */
juce::AudioBuffer<float> constant (float value, int numSamples)
{
    juce::AudioBuffer<float> buffer (1, numSamples);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), value, numSamples);
    return buffer;
}

/** Gives the capture engine a sound without running an analysis, as an accepted capture would. */
void giveEngineASound (HalvoSynthAudioProcessor& processor)
{
    // Builds one full sine period over 2048 points and publishes it as the cycle, with 4800
    // samples at 0.3 and a 220 Hz root, so the engine reports data without any analysis.
    // ATakeTooShortToAnalyseChangesNothing later checks that this 220 Hz root survives.
    std::vector<float> cycle (2048);
    for (size_t i = 0; i < cycle.size(); ++i)
        cycle[i] = (float) std::sin (2.0 * juce::MathConstants<double>::pi * (double) i / 2048.0);
    processor.getCaptureEngine().publishAnalysis (cycle.data(), std::vector<float> (4800, 0.3f), processorRate, 220.0f, 1.0f);
    ASSERT_TRUE (processor.getCaptureEngine().hasData());
}

float normalisedValue (HalvoSynthAudioProcessor& processor, const char* id)
{
    return processor.getParameters().getParameter (id)->getValue();
}

class CapturePreview : public ::testing::Test
{
protected:
    // Each test starts from a prepared processor, so processBlock can run at once at 48 kHz in
    // 512-sample blocks.
    void SetUp() override { processor.prepareToPlay (processorRate, blockSize); }

    /** Runs silent blocks (no notes) until the preview stops or maxBlocks have run, and returns
        channel 0 of everything rendered. */
    std::vector<float> renderUntilPreviewStops (int maxBlocks = 400, int samplesPerBlock = blockSize)
    {
        std::vector<float> rendered;
        juce::AudioBuffer<float> buffer (2, samplesPerBlock);
        juce::MidiBuffer midi;

        // The loop stops at the first block after isPreviewPlaying turns false, so the block in
        // which the preview ends is the last one kept; maxBlocks caps a preview that never stops.
        for (int block = 0; block < maxBlocks && processor.isPreviewPlaying(); ++block)
        {
            processor.processBlock (buffer, midi);
            // Channels 0 and 1 are compared byte for byte, so the preview must be written
            // identically to both channels, not merely close.
            EXPECT_EQ (0, std::memcmp (buffer.getReadPointer (0), buffer.getReadPointer (1), sizeof (float) * (size_t) samplesPerBlock))
                << "the preview is added to every output channel";
            // Whole blocks are appended, so zeros can follow the preview's end up to the block
            // boundary, and lastNonZero finds the real end.
            rendered.insert (rendered.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + samplesPerBlock);
        }
        return rendered;
    }

    // Scans from the back and returns the index of the last non-zero sample, or -1 when every
    // sample is zero; adding one gives the audible length.
    static int lastNonZero (const std::vector<float>& samples)
    {
        for (int i = (int) samples.size() - 1; i >= 0; --i)
            if (samples[(size_t) i] != 0.0f)
                return i;
        return -1;
    }

    HalvoSynthAudioProcessor processor;
};

//==============================================================================
TEST_F (CapturePreview, AHandOverMakesTheSoundThePreviewedOne)
{
    // Five hand-overs, each with a distinct level, length and rate, so every check can tell which
    // sound the preview now points at.
    for (int n = 0; n < 5; ++n)
    {
        const float marker = 0.1f * (float) (n + 1);
        processor.publishCapturedAudio (constant (marker, 100 + n), 32000.0 + n);

        // The previewed buffer must be the very slot that the current index names, not a copy made
        // elsewhere.
        EXPECT_EQ (processor.getPreviewedBuffer(), &processor.getPreviewSlot (processor.getCurrentPreviewSlot()));
        EXPECT_FLOAT_EQ (processor.getPreviewedBuffer()->getSample (0, 0), marker);
        EXPECT_EQ (processor.getPreviewLength(), 100 + n);
        EXPECT_EQ (processor.getPreviewSampleRate(), 32000.0 + n);
        EXPECT_EQ (processor.getPreviewReadPosition(), 0);
        EXPECT_FALSE (processor.isPreviewPlaying()) << "a hand-over does not start the preview";
    }
}

// Hand-overs in quick succession while the preview plays: the sound the player holds is never
// rewritten under it (it was, once a third sound arrived within one block), and the player
// takes the newest sound at its next block.
TEST_F (CapturePreview, HandOversNeverRewriteTheSoundThePlayerHolds)
{
    // A 4000-sample constant at the processor's own rate plays back unchanged, so sample 100 of
    // the first block should read 0.25.
    processor.publishCapturedAudio (constant (0.25f, 4000), processorRate);
    processor.togglePreview();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    ASSERT_TRUE (processor.isPreviewPlaying());
    EXPECT_NEAR (buffer.getSample (0, 100), 0.25f, 1.0e-4f);

    // Searches the three slots for the playing sound by its unique length of 4000 samples.
    int heldSlot = -1;
    for (int slot = 0; slot < 3; ++slot)
        if (processor.getPreviewSlot (slot).getNumSamples() == 4000)
            heldSlot = slot;
    ASSERT_GE (heldSlot, 0);

    // Four more hand-overs, of lengths 4001 to 4004, arrive before any block runs. After each one
    // the current slot must differ from the held slot, and the held slot must keep its length and
    // its 0.25 level.
    for (int n = 1; n <= 4; ++n)
    {
        processor.publishCapturedAudio (constant (0.05f * (float) n, 4000 + n), processorRate);
        EXPECT_NE (processor.getCurrentPreviewSlot(), heldSlot) << "hand-over " << n;
        EXPECT_EQ (processor.getPreviewSlot (heldSlot).getNumSamples(), 4000) << "hand-over " << n;
        EXPECT_FLOAT_EQ (processor.getPreviewSlot (heldSlot).getSample (0, 100), 0.25f) << "hand-over " << n;
    }

    // At the next block the player takes the fourth sound, 0.05·4 = 0.2, from its start, so sample
    // 100 reads 0.2.
    processor.processBlock (buffer, midi);
    EXPECT_NEAR (buffer.getSample (0, 100), 0.2f, 1.0e-4f) << "the newest sound, from its start";
}

// A display holds a copy of the previewed sound while a host restores states on its own thread:
// the copy must never be one of the player's slots, which every hand-over refills in turn.
TEST_F (CapturePreview, AHeldCopyOfThePreviewedSoundNeverChanges)
{
    // With nothing handed over yet there is no sound to copy, so the call returns null.
    EXPECT_EQ (processor.getPreviewedSoundCopy(), nullptr) << "no sound yet";

    processor.publishCapturedAudio (constant (0.25f, 400), processorRate);
    const auto held = processor.getPreviewedSoundCopy();
    ASSERT_NE (held, nullptr);

    // More hand-overs than there are slots, so that every slot is written again.
    for (int n = 1; n <= 4; ++n)
        processor.publishCapturedAudio (constant (0.05f * (float) n, 400 + n), processorRate);

    // The copy still holds 400 samples of 0.25 through its last sample, even though every slot has
    // since been rewritten.
    EXPECT_EQ (held->getNumSamples(), 400);
    EXPECT_FLOAT_EQ (held->getSample (0, 399), 0.25f);

    // A fresh call copies the newest sound: 400 + 4 = 404 samples at 0.05·4 = 0.2.
    const auto newest = processor.getPreviewedSoundCopy();
    ASSERT_NE (newest, nullptr);
    EXPECT_EQ (newest->getNumSamples(), 404);
    EXPECT_FLOAT_EQ (newest->getSample (0, 0), 0.2f);
}

TEST_F (CapturePreview, AHandOverKeepsEveryChannel)
{
    // Only the last sample of the second channel is set, so the check catches a dropped channel
    // and a truncated tail alike.
    juce::AudioBuffer<float> stereo (2, 64);
    stereo.clear();
    stereo.setSample (1, 63, 0.75f);

    processor.publishCapturedAudio (stereo, 44100.0);

    const auto* previewed = processor.getPreviewedBuffer();
    ASSERT_EQ (previewed->getNumChannels(), 2);
    EXPECT_EQ (previewed->getSample (1, 63), 0.75f);
}

TEST_F (CapturePreview, AnAcceptedSoundSwitchesTheCapturedSourceOnAndMakesItAudible)
{
    // Each case gives the normalised captureEnabled and captureLevel before an accepted hand-over
    // and what each must be after it. Levels of 0.02 and 0.0 are raised to 0.7, levels of 0.05 and
    // 0.4 are kept, and enabled always ends at 1.
    struct Case
    {
        float enabledBefore, levelBefore;
        float enabledAfter, levelAfter;
    };
    const Case cases[] = {
        { 0.0f, 0.02f, 1.0f, 0.7f },
        { 0.0f, 0.05f, 1.0f, 0.05f },
        { 1.0f, 0.0f, 1.0f, 0.7f },
        { 1.0f, 0.4f, 1.0f, 0.4f },
    };

    for (const auto& c : cases)
    {
        // A fresh processor for each case, so the parameters switched in one case cannot carry
        // into the next.
        HalvoSynthAudioProcessor fresh;
        test::setParameter (fresh, "captureEnabled", c.enabledBefore);
        test::setParameter (fresh, "captureLevel", c.levelBefore);
        // The engine holds data at this point, which makes the hand-over count as accepted; the
        // rejected-sound test clears the engine instead.
        giveEngineASound (fresh);

        fresh.publishCapturedAudio (constant (0.1f, 100), processorRate);

        EXPECT_FLOAT_EQ (normalisedValue (fresh, "captureEnabled"), c.enabledAfter) << c.enabledBefore << ", " << c.levelBefore;
        EXPECT_FLOAT_EQ (normalisedValue (fresh, "captureLevel"), c.levelAfter) << c.enabledBefore << ", " << c.levelBefore;
        // The audio thread's copy follows too.
        EXPECT_FLOAT_EQ (fresh.getParameters().getRawParameterValue ("captureLevel")->load(), c.levelAfter);
    }
}

TEST_F (CapturePreview, TheSwitchIsAnnouncedToTheParameterListeners)
{
    // Records every value the parameter announces, so a missing or repeated notification shows up
    // in the vector.
    struct Recorder final : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float newValue) override { values.push_back (newValue); }
        void parameterGestureChanged (int, bool) override {}
        std::vector<float> values;
    };

    // The parameter is set off before the listener is attached, so only the switch caused by the
    // hand-over is recorded.
    test::setParameter (processor, "captureEnabled", 0.0f);
    Recorder recorder;
    auto* enabled = processor.getParameters().getParameter ("captureEnabled");
    enabled->addListener (&recorder);

    giveEngineASound (processor);
    processor.publishCapturedAudio (constant (0.1f, 100), processorRate);
    enabled->removeListener (&recorder);

    // Exactly one announcement is expected, and its value is fully on.
    EXPECT_EQ (recorder.values, std::vector<float> { 1.0f });
}

TEST_F (CapturePreview, ARejectedSoundIsStoredForPreviewButSwitchesNothing)
{
    test::setParameter (processor, "captureEnabled", 0.0f);
    test::setParameter (processor, "captureLevel", 0.02f);
    // With the engine cleared the hand-over counts as rejected: the preview still takes the sound,
    // but both parameters stay where they were set.
    processor.getCaptureEngine().clear();

    processor.publishCapturedAudio (constant (0.2f, 300), 22050.0);

    EXPECT_EQ (processor.getPreviewLength(), 300);
    EXPECT_EQ (processor.getPreviewSampleRate(), 22050.0);
    EXPECT_FLOAT_EQ (normalisedValue (processor, "captureEnabled"), 0.0f);
    EXPECT_FLOAT_EQ (normalisedValue (processor, "captureLevel"), 0.02f);
}

TEST_F (CapturePreview, ATakeTooShortToAnalyseChangesNothing)
{
    giveEngineASound (processor);
    processor.publishCapturedAudio (constant (0.1f, 500), processorRate);
    // The sound count is taken after an accepted sound, to show that the short take adds none.
    const auto soundCount = processor.getCapturedSoundCount();
    test::setParameter (processor, "captureEnabled", 0.0f);
    test::setParameter (processor, "captureLevel", 0.02f);

    // 20 samples hold no cycle the analysis can use.
    auto& recorder = processor.getAudioInputCapture();
    // Records 20 samples of a 2400 Hz tone in one device callback, then ends the take by request.
    recorder.startRecording (processorRate, 1.0f, 1.0f, -60.0f);
    const auto tone = sine (2400.0, processorRate, 20);
    const float* inputs[] = { tone.getReadPointer (0) };
    recorder.audioDeviceIOCallbackWithContext (inputs, 1, nullptr, 0, 20, juce::AudioIODeviceCallbackContext {});
    ASSERT_TRUE (recorder.requestEnd());

    // collectFinishedCapture returns true because a take was collected, even though the take gave
    // no sound. The engine's root, the preview and both parameters must stay as they were before.
    ASSERT_TRUE (processor.collectFinishedCapture());
    EXPECT_EQ (recorder.getState(), AudioInputCapture::idle);
    EXPECT_TRUE (processor.getCaptureEngine().hasData()) << "the sound held before plays on";
    EXPECT_FLOAT_EQ (processor.getCaptureEngine().getRootFrequency(), 220.0f);
    EXPECT_EQ (processor.getCapturedSoundCount(), soundCount);
    EXPECT_EQ (processor.getPreviewLength(), 500);
    EXPECT_FLOAT_EQ (processor.getPreviewedBuffer()->getSample (0, 5), 0.1f);
    EXPECT_FLOAT_EQ (normalisedValue (processor, "captureEnabled"), 0.0f);
    EXPECT_FLOAT_EQ (normalisedValue (processor, "captureLevel"), 0.02f);
}

TEST_F (CapturePreview, ARecordedToneIsAnalysedPublishedAndSwitchedOn)
{
    test::setParameter (processor, "captureEnabled", 0.0f);
    auto& recorder = processor.getAudioInputCapture();
    recorder.startRecording (processorRate, 1.0f, 1.0f, -60.0f);

    // Feeds one second of 220 Hz, one block at a time, for as long as the recorder reports that it
    // is recording.
    const auto tone = sine (220.0, processorRate, 48000);
    const juce::AudioIODeviceCallbackContext context;
    for (int start = 0; recorder.getState() == AudioInputCapture::recording; start += blockSize)
    {
        // The read start is clamped to 48000 − 512, so once the tone's end is reached the last
        // blocks re-read it instead of reading past the buffer.
        const float* inputs[] = { tone.getReadPointer (0, std::min (start, 48000 - blockSize)) };
        recorder.audioDeviceIOCallbackWithContext (inputs, 1, nullptr, 0, blockSize, context);
    }

    ASSERT_TRUE (processor.collectFinishedCapture());
    EXPECT_EQ (recorder.getState(), AudioInputCapture::idle);
    ASSERT_TRUE (processor.getCaptureEngine().hasData());
    // The analysed root must lie within 5 cents of 220 Hz.
    EXPECT_NEAR (test::centsBetween (processor.getCaptureEngine().getRootFrequency(), 220.0), 0.0, 5.0);
    EXPECT_FLOAT_EQ (normalisedValue (processor, "captureEnabled"), 1.0f);

    EXPECT_EQ (processor.getPreviewLength(), 48000);
    EXPECT_EQ (processor.getPreviewSampleRate(), processorRate);
    EXPECT_FLOAT_EQ (processor.getPreviewedBuffer()->getSample (0, 1000), tone.getSample (0, 1000));
    EXPECT_FALSE (processor.collectFinishedCapture()) << "the take was handed over once";
}

TEST_F (CapturePreview, AnEarlyEndKeepsTheSoundBeforeIt)
{
    giveEngineASound (processor);
    processor.publishCapturedAudio (constant (0.1f, 500), processorRate);
    processor.togglePreview();
    ASSERT_TRUE (processor.isPreviewPlaying());

    auto& recorder = processor.getAudioInputCapture();
    // This take is ended before any input arrives, so it holds nothing.
    recorder.startRecording (processorRate, 2.0f, 1.0f, -60.0f);
    ASSERT_TRUE (recorder.requestEnd());

    ASSERT_TRUE (processor.collectFinishedCapture());
    EXPECT_TRUE (processor.getCaptureEngine().hasData());
    EXPECT_EQ (processor.getPreviewLength(), 500);
    EXPECT_TRUE (processor.isPreviewPlaying()) << "a take that gave nothing leaves the preview alone";
}

TEST_F (CapturePreview, TheInputBusTakeIsCollectedBeforeTheDeviceTake)
{
    auto& recorder = processor.getAudioInputCapture();
    recorder.startRecording (processorRate, 1.0f, 1.0f, -60.0f);
    const auto input = sine (1000.0, processorRate, 300);
    const float* inputs[] = { input.getReadPointer (0) };
    recorder.audioDeviceIOCallbackWithContext (inputs, 1, nullptr, 0, 300, juce::AudioIODeviceCallbackContext {});
    ASSERT_TRUE (recorder.requestEnd());

    // Starts a 1000-sample input-bus take at 32 kHz and stops it early, so both recorders now hold
    // finished takes.
    ASSERT_TRUE (processor.getInputBusRecorder().start (1000, 32000.0));
    ASSERT_TRUE (processor.getInputBusRecorder().stopEarly());

    // The capture input's take is empty: collected first, it gives nothing and changes nothing.
    ASSERT_TRUE (processor.collectFinishedCapture());
    EXPECT_EQ (processor.getInputBusRecorder().getState(), InputBusRecorder::idle);
    EXPECT_EQ (processor.getPreviewLength(), 0);
    EXPECT_EQ (recorder.getState(), AudioInputCapture::finished) << "one take per call";

    // The second call collects the device take: 300 samples at the processor's rate.
    ASSERT_TRUE (processor.collectFinishedCapture());
    EXPECT_EQ (processor.getPreviewSampleRate(), processorRate);
    EXPECT_EQ (processor.getPreviewLength(), 300);

    // Both takes are gone, so there is nothing left to collect.
    EXPECT_FALSE (processor.collectFinishedCapture());
}

TEST_F (CapturePreview, TheButtonDoesNothingWithoutASound)
{
    processor.togglePreview();
    EXPECT_FALSE (processor.isPreviewPlaying());

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    // With no sound the button leaves playback off, and the rendered block must be exactly silent.
    EXPECT_EQ (buffer.getMagnitude (0, blockSize), 0.0f);
}

TEST_F (CapturePreview, PlaysAtTheSoundsOwnRateAndStopsAtItsEnd)
{
    // A 1 kHz tone at the sound's own rate must come out at 1 kHz, lasting as long in time.
    struct Case
    {
        double soundRate;
        int numSamples;
    };

    // Expected lengths scale by 48000/rate: 6000 samples at 24 kHz become 12000, 20000 at 96 kHz
    // become 10000, and 7000 at 44.1 kHz become about 7619.
    for (const auto c : { Case { 24000.0, 6000 }, Case { 48000.0, 9000 }, Case { 96000.0, 20000 }, Case { 44100.0, 7000 } })
    {
        SCOPED_TRACE (c.soundRate);
        processor.publishCapturedAudio (sine (1000.0, c.soundRate, c.numSamples), c.soundRate);
        processor.togglePreview();
        ASSERT_TRUE (processor.isPreviewPlaying());

        const auto rendered = renderUntilPreviewStops();
        EXPECT_FALSE (processor.isPreviewPlaying()) << "stops by itself at the end";
        // The read position counts in the sound's own samples, and the test accepts a stop up to
        // two samples short of the sound's length.
        EXPECT_GE (processor.getPreviewReadPosition(), c.numSamples - 2);

        const double expectedLength = c.numSamples * processorRate / c.soundRate;
        // The audible length must match the scaled length within 4 samples.
        EXPECT_NEAR (lastNonZero (rendered) + 1, expectedLength, 4.0);

        // A 4800-sample window (0.1 s) is centred on the middle of the sound; at 24 kHz the middle
        // is 6000, so the window covers 3600 to 8400.
        const int middle = (int) expectedLength / 2;
        const int window = 4800;
        EXPECT_NEAR (test::frequencyFromZeroCrossings (rendered.data() + middle - window / 2, window, processorRate), 1000.0, 1.0);
        // The peak must stay at the sine's 0.5 amplitude, so resampling neither boosts nor cuts
        // the level.
        EXPECT_NEAR (test::peak (rendered.data() + middle - window / 2, window), 0.5f, 0.01f);

        // Nothing is added once it has stopped.
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        EXPECT_EQ (buffer.getMagnitude (0, blockSize), 0.0f);
    }
}

TEST_F (CapturePreview, TheButtonStopsAPlayingPreviewAndRestartsItFromTheTop)
{
    processor.publishCapturedAudio (sine (700.0, 24000.0, 24000), 24000.0);

    juce::AudioBuffer<float> first (2, blockSize), again (2, blockSize);
    juce::MidiBuffer midi;

    processor.togglePreview();
    processor.processBlock (first, midi);
    processor.processBlock (again, midi);
    // The sound plays at half the processor's rate, so after two 512-sample blocks the read
    // position is about 1024·0.5 = 512 sound samples, well above 256.
    EXPECT_GT (processor.getPreviewReadPosition(), blockSize / 2);

    processor.togglePreview();
    EXPECT_FALSE (processor.isPreviewPlaying());
    processor.processBlock (again, midi);
    EXPECT_EQ (again.getMagnitude (0, blockSize), 0.0f) << "stopped";

    // Restarted, the first block is the same as the very first one: position and resampler
    // history both start afresh.
    processor.togglePreview();
    EXPECT_EQ (processor.getPreviewReadPosition(), 0);
    processor.processBlock (again, midi);
    // The restarted block must match the first block exactly, sample for sample.
    for (int i = 0; i < blockSize; ++i)
        ASSERT_EQ (again.getSample (0, i), first.getSample (0, i)) << i;
}

TEST_F (CapturePreview, ASoundWithoutARatePlaysAtTheProcessorsRate)
{
    // A rate of 0 makes the preview play at 48 kHz, so the 3000 samples last 3000 output samples
    // and the 1 kHz tone stays at 1 kHz.
    processor.publishCapturedAudio (sine (1000.0, processorRate, 3000), 0.0);
    processor.togglePreview();

    const auto rendered = renderUntilPreviewStops();
    EXPECT_NEAR (lastNonZero (rendered) + 1, 3000, 4);
    // Measures a 2000-sample window from sample 500, clear of both ends of the 3000-sample sound.
    EXPECT_NEAR (test::frequencyFromZeroCrossings (rendered.data() + 500, 2000, processorRate), 1000.0, 1.0);
}

TEST_F (CapturePreview, ThePreviewPassesThroughTheMasterGain)
{
    // With master gain at -60 the preview's peak must be exactly zero, which shows that the
    // preview does not bypass that gain.
    test::setParameter (processor, "masterGain", -60.0f);
    processor.publishCapturedAudio (constant (0.5f, 4000), processorRate);
    processor.togglePreview();

    const auto rendered = renderUntilPreviewStops();
    EXPECT_FALSE (processor.isPreviewPlaying());
    EXPECT_EQ (test::peak (rendered.data(), (int) rendered.size()), 0.0f);
}

} // namespace
