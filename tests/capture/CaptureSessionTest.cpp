/*
 * Drives a capture session end to end: files dropped on it, takes recorded through the input bus,
 * and a take finished inside the processor with nobody polling for it. SessionRig gives each
 * session its own engine, device and bus recorder, and it logs two things: each sound passed to
 * the soundArrived hook, as a length and a rate, and each Arrival reported through onArrival. A
 * drop returns at once and its work finishes later, so every test waits with waitUntilIdle before
 * reading either log.
 */
#include "capture/AudioFileImport.h"
#include "capture/CaptureReadout.h"
#include "capture/CaptureSession.h"
#include "engine/HalvoSynthAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "support/EditorTestSupport.h"
#include "support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace halvo
{
namespace
{
    constexpr double rate = 48000.0;

    // A mono sine at half amplitude, sampled at rate.
    juce::AudioBuffer<float> sine (double frequency, int numSamples)
    {
        juce::AudioBuffer<float> buffer (1, numSamples);
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (0, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / rate));
        return buffer;
    }

    bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& sound)
    {
        juce::WavAudioFormat wav;
        // Writes a 16-bit mono WAV at rate. The result is false if no writer could be made or if
        // the write failed.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate, 1, 16, {}, 0));
        return writer != nullptr && writer->writeFromAudioSampleBuffer (sound, 0, sound.getNumSamples());
    }

    // Resolves a name under capture/reference in the test data folder.
    juce::File referenceRecording (const char* name)
    {
        return juce::File (HALVO_TEST_DATA_DIR).getChildFile ("capture/reference").getChildFile (name);
    }

    /** A session over its own engine and recorders, telling what reached it. */
    struct SessionRig
    {
        // The default of zero bus channels means the session has no input bus, so a take can only
        // use a device.
        explicit SessionRig (int inputBusChannels = 0)
        {
            CaptureSession::Hooks hooks;
            // Takes last 0.5 s, which is 24000 samples at 48 kHz.
            hooks.takeSettings = [] { return CaptureSession::TakeSettings { 0.5f, 1.0f, -60.0f }; };
            hooks.inputBus = [inputBusChannels] { return CaptureSession::InputBus { inputBusChannels, rate }; };
            hooks.soundArrived = [this] (const juce::AudioBuffer<float>& sound, double sampleRate)
            {
                soundsArrived.push_back ({ sound.getNumSamples(), sampleRate });
            };
            session = std::make_unique<CaptureSession> (engine, device, bus, hooks);
            // This is set after construction, so any arrival logged here comes from a call made by
            // a test.
            session->onArrival = [this] (const CaptureSession::Arrival& arrival) { arrivals.push_back (arrival); };
        }

        ~SessionRig() { device.closeDevice(); }

        // A separate capture tries a 0.1 s take. Success means the machine has a working input
        // device, which changes where takes record, so the tests that need the bus skip.
        bool deviceOpens()
        {
            AudioInputCapture probe;
            const bool opened = probe.startTake (0.1f, 1.0f, -60.0f);
            probe.closeDevice();
            return opened;
        }

        const juce::ScopedJuceInitialiser_GUI gui;
        CaptureEngine engine;
        AudioInputCapture device;
        InputBusRecorder bus;
        std::vector<std::pair<int, double>> soundsArrived;
        std::vector<CaptureSession::Arrival> arrivals;
        std::unique_ptr<CaptureSession> session;
    };
} // namespace

TEST (CaptureSession, ADroppedRecordingIsReadAndAnalysedOffTheMessageThread)
{
    SessionRig rig;
    const auto file = referenceRecording ("ambi_drone.flac");

    // The drop skips the text file and picks the recording, and it reports the file it chose.
    const auto drop = rig.session->dropFiles ({ "/tmp/notes.txt", file.getFullPathName() });
    ASSERT_TRUE (drop.accepted);
    EXPECT_EQ (drop.file, file);

    // The call returns at once: nothing reaches the engine until the message thread takes the
    // finished work over.
    EXPECT_TRUE (rig.session->isBusy());
    EXPECT_FALSE (rig.engine.hasData());
    EXPECT_TRUE (rig.arrivals.empty());

    ASSERT_TRUE (rig.session->waitUntilIdle (20000));
    EXPECT_FALSE (rig.session->isBusy());
    ASSERT_TRUE (rig.engine.hasData());
    // The drone's root lies near 132.9 Hz.
    EXPECT_NEAR (rig.engine.getRootFrequency(), 132.9f, 0.5f);

    ASSERT_EQ (rig.arrivals.size(), 1u);
    EXPECT_EQ (rig.arrivals[0].source, CaptureSession::Arrival::Source::file);
    EXPECT_EQ (rig.arrivals[0].file, file);
    EXPECT_TRUE (rig.arrivals[0].captured);
    EXPECT_TRUE (rig.arrivals[0].errorMessage.isEmpty());

    ASSERT_EQ (rig.soundsArrived.size(), 1u);
    // The hook receives the file at its own 44.1 kHz rate, with about 4.41 s × 44100 ≈ 194481
    // samples, checked to within 1%.
    EXPECT_EQ (rig.soundsArrived[0].second, 44100.0);
    EXPECT_NEAR (rig.soundsArrived[0].first, 4.41 * 44100.0, 44100.0 * 0.01);
}

TEST (CaptureSession, AFileThatCannotBeUsedChangesNothing)
{
    SessionRig rig;
    const test::ScopedTemporaryFolder folder;
    const auto broken = folder.folder.getChildFile ("broken.wav");
    // This file begins like a WAV but holds nothing after that, so it cannot be read.
    ASSERT_TRUE (broken.replaceWithText ("RIFF but nothing after it"));
    const auto empty = folder.folder.getChildFile ("empty.wav");
    // A valid WAV holding zero samples.
    ASSERT_TRUE (writeWav (empty, juce::AudioBuffer<float> (1, 0)));
    const auto silent = folder.folder.getChildFile ("silent.wav");
    juce::AudioBuffer<float> silence (1, 24000);
    silence.clear();
    // Half a second of zeros, readable but silent.
    ASSERT_TRUE (writeWav (silent, silence));

    // A sound already held stays held through every failed drop.
    ASSERT_TRUE (rig.session->loadNow (sine (220.0, 24000), rate));
    const float heldRoot = rig.engine.getRootFrequency();
    rig.arrivals.clear();
    rig.soundsArrived.clear();

    // No path looks like audio, so the drop is refused up front and no background work starts.
    const auto refused = rig.session->dropFiles ({ "/tmp/notes.txt", "/tmp/picture.png" });
    EXPECT_FALSE (refused.accepted);
    EXPECT_EQ (refused.message, AudioFileImport::notAudioFileMessage);
    EXPECT_FALSE (rig.session->isBusy()) << "nothing was started";

    struct Case { juce::File file; const char* message; };
    // This is kept in a variable so the raw pointer taken from it stays valid for the whole loop.
    const auto silentMessage = CaptureReadout::rejectionMessage (CaptureAnalysis::Rejection::silent);
    for (const auto& c : { Case { broken, AudioFileImport::unreadableMessage }, Case { empty, AudioFileImport::emptyMessage },
                           Case { silent, silentMessage.toRawUTF8() } })
    {
        // Each of these drops is accepted and only fails later. Waiting after each one makes
        // arrivals.back() belong to that file.
        ASSERT_TRUE (rig.session->dropFiles ({ c.file.getFullPathName() }).accepted);
        ASSERT_TRUE (rig.session->waitUntilIdle (10000));
        ASSERT_FALSE (rig.arrivals.empty());
        EXPECT_EQ (rig.arrivals.back().errorMessage, juce::String (c.message)) << c.file.getFileName();
        EXPECT_FALSE (rig.arrivals.back().captured);
    }

    // A failed drop reaches neither the hook nor the engine, so the root loaded earlier is
    // untouched.
    EXPECT_TRUE (rig.soundsArrived.empty()) << "the previewed sound is left alone";
    EXPECT_TRUE (rig.engine.hasData());
    EXPECT_EQ (rig.engine.getRootFrequency(), heldRoot);
}

TEST (CaptureSession, SoundsArriveInTheOrderTheyCame)
{
    SessionRig rig;
    const test::ScopedTemporaryFolder folder;
    const auto low = folder.folder.getChildFile ("low.wav");
    const auto high = folder.folder.getChildFile ("high.wav");
    ASSERT_TRUE (writeWav (low, sine (110.0, 48000)));
    ASSERT_TRUE (writeWav (high, sine (440.0, 24000)));

    // Both drops are queued without waiting in between. Arrivals must come back in drop order, and
    // the engine ends up holding the second file, the 440 Hz tone.
    ASSERT_TRUE (rig.session->dropFiles ({ low.getFullPathName() }).accepted);
    ASSERT_TRUE (rig.session->dropFiles ({ high.getFullPathName() }).accepted);
    ASSERT_TRUE (rig.session->waitUntilIdle (20000));

    ASSERT_EQ (rig.arrivals.size(), 2u);
    EXPECT_EQ (rig.arrivals[0].file, low);
    EXPECT_EQ (rig.arrivals[1].file, high);
    EXPECT_NEAR (rig.engine.getRootFrequency(), 440.0f, 2.0f) << "the last drop is the one that sounds";
}

TEST (CaptureSession, WithoutAnInputDeviceATakeRecordsTheProcessorInputOrNothing)
{
    SessionRig withoutInput (0);
    if (withoutInput.deviceOpens())
        GTEST_SKIP() << "this machine has an input device, so every take records from it";

    // With neither a device nor a bus, the take is refused and nothing is left pending.
    EXPECT_EQ (withoutInput.session->toggleTake(), CaptureSession::TakeOutcome::noInput);
    EXPECT_FALSE (withoutInput.session->isBusy());

    SessionRig rig (2);
    ASSERT_EQ (rig.session->toggleTake(), CaptureSession::TakeOutcome::recording);
    ASSERT_TRUE (rig.session->isRecording());
    // 0.5 s × 48000 = 24000 samples.
    EXPECT_EQ (rig.bus.getLength(), 24000) << "half a second at the input's rate";
    EXPECT_FLOAT_EQ (rig.session->getRecordProgress(), 0.0f);

    // Six thousand samples of a tone reach the input, then the take is stopped early.
    const auto tone = sine (220.0, 6000);
    juce::AudioBuffer<float> stereo (2, 6000);
    stereo.copyFrom (0, 0, tone, 0, 0, 6000);
    stereo.copyFrom (1, 0, tone, 0, 0, 6000);
    rig.bus.record (stereo, 2, 6000);
    // 6000 of 24000 samples recorded gives a progress of 0.25.
    EXPECT_FLOAT_EQ (rig.session->getRecordProgress(), 0.25f);

    EXPECT_EQ (rig.session->toggleTake(), CaptureSession::TakeOutcome::stopping);
    EXPECT_FALSE (rig.session->isRecording());
    // Once no take is recording, progress reads −1.
    EXPECT_FLOAT_EQ (rig.session->getRecordProgress(), -1.0f);
    EXPECT_TRUE (rig.session->isBusy()) << "the take waits to be collected";

    ASSERT_TRUE (rig.session->waitUntilIdle (10000));
    ASSERT_EQ (rig.arrivals.size(), 1u);
    EXPECT_EQ (rig.arrivals[0].source, CaptureSession::Arrival::Source::take);
    EXPECT_TRUE (rig.arrivals[0].captured);
    ASSERT_EQ (rig.soundsArrived.size(), 1u);
    // Only the 6000 samples recorded before the stop are handed over.
    EXPECT_EQ (rig.soundsArrived[0].first, 6000) << "the part recorded before the stop";
    EXPECT_NEAR (rig.engine.getRootFrequency(), 220.0f, 1.0f);
}

TEST (CaptureSession, ATakeThatEndsWithNoEditorOpenIsStillCollected)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    HalvoSynthAudioProcessor processor;
    {
        AudioInputCapture probe;
        const bool opened = probe.startTake (0.1f, 1.0f, -60.0f);
        probe.closeDevice();
        if (opened)
            GTEST_SKIP() << "this machine has an input device, so the take would not record the input bus";
    }

    // Enabling the main input bus gives the session channels, so the take records from the bus.
    ASSERT_TRUE (processor.getBus (true, 0)->enable (true));
    // The parameter takes a normalised value, so 0.5 s is converted first.
    processor.getParameters().getParameter (ids::captureDuration)->setValueNotifyingHost (
        processor.getParameters().getParameter (ids::captureDuration)->convertTo0to1 (0.5f));
    // The rate and block size are set before prepareToPlay, so the session sees a 48 kHz bus.
    processor.setRateAndBufferSizeDetails (rate, 512);
    processor.prepareToPlay (rate, 512);
    ASSERT_EQ (processor.getCaptureSession().toggleTake(), CaptureSession::TakeOutcome::recording);

    // The host plays a tone into the capture input until the take is full.
    const auto tone = sine (330.0, 48000);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    // The tone is fed in 512-sample blocks until the take stops itself: 24000 / 512 = 46.875, so
    // the 47th block fills the take, well within the tone's 93 blocks.
    for (int start = 0; processor.getCaptureSession().isRecording() && start + 512 <= tone.getNumSamples(); start += 512)
    {
        block.copyFrom (0, 0, tone, 0, start, 512);
        block.copyFrom (1, 0, tone, 0, start, 512);
        processor.processBlock (block, midi);
    }
    ASSERT_FALSE (processor.getCaptureSession().isRecording());

    // Nobody asks for it: the session's own timer collects it and hands it over.
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return processor.getCaptureEngine().hasData(); }, 20000));
    EXPECT_NEAR (processor.getCaptureEngine().getRootFrequency(), 330.0f, 1.5f);
    // The preview length is the whole 0.5 s take.
    EXPECT_EQ (processor.getPreviewLength(), 24000);
    EXPECT_FALSE (processor.getCaptureSession().isBusy());
}

} // namespace halvo
