// Where a take records from: the processor's own input bus whenever it has channels (the ports
// the user connected), an input device of the session's own only where no input bus exists.
// The machine's real devices play no part: the session's device manager is given one input
// device of the test's own, which counts how often it is opened.

#include "capture/CaptureSession.h"
#include "support/EditorTestSupport.h"
#include "support/TestAudioDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace halvo
{
namespace
{
    // Checks which input a capture session picks and that a take really records from it. ChoiceRig
    // builds a session whose hooks report a fixed input bus and fixed take settings, and it copies
    // whatever sound the session hands back into arrived. A table tests the pure chooser first.
    // Three whole takes then run through the rig: one from the bus, one from the device, and one
    // that checks the input gain and the meter. Each test drives toggleTake, feeds the bus
    // recorder by hand and waits for the session to go idle.
    constexpr double rate = 48000.0;

    /** A session whose input device is the test's, with an input bus of the given channels. */
    struct ChoiceRig
    {
        explicit ChoiceRig (int busChannels, float inputGain = 1.0f)
        {
            device.getDeviceManager().addAudioDeviceType (std::make_unique<test::TestAudioDeviceType> (devices, 1, 0));

            CaptureSession::Hooks hooks;
            // The first setting is the take length in seconds, so 0.25 s at 48 kHz makes a take of
            // 12000 samples, the count the bus tests feed and expect back.
            hooks.takeSettings = [inputGain] { return CaptureSession::TakeSettings { 0.25f, inputGain, -60.0f }; };
            // chooseInput decides from this pair: a rig built with zero channels has no usable bus
            // and falls back to the device.
            hooks.inputBus = [busChannels] { return CaptureSession::InputBus { busChannels, rate }; };
            // The sound arrives only by reference, so it is copied here for the test to read after
            // the session has returned.
            hooks.soundArrived = [this] (const juce::AudioBuffer<float>& sound, double) { arrived.makeCopyOf (sound); };
            session = std::make_unique<CaptureSession> (engine, device, bus, hooks);
        }

        // The session is destroyed first, so it can no longer use the device when the device is
        // closed. The remaining members are then destroyed in reverse order, which leaves gui for
        // last.
        ~ChoiceRig()
        {
            session.reset();
            device.closeDevice();
        }

        // Declared first, so JUCE is initialised before any other member is built and shut down
        // only after all of them are gone.
        const juce::ScopedJuceInitialiser_GUI gui;
        test::TestAudioDevice::Record devices;
        CaptureEngine engine;
        AudioInputCapture device;
        InputBusRecorder bus;
        juce::AudioBuffer<float> arrived;
        std::unique_ptr<CaptureSession> session;
    };

    // The same 220 Hz sine goes into both channels at the file's rate, with the given peak; 12000
    // samples are a quarter second.
    juce::AudioBuffer<float> stereoSine (float amplitude, int numSamples)
    {
        juce::AudioBuffer<float> block (2, numSamples);
        for (int i = 0; i < numSamples; ++i)
        {
            const auto value = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * i / rate);
            block.setSample (0, i, value);
            block.setSample (1, i, value);
        }
        return block;
    }

    TEST (CaptureInputChoice, TheInputBusWhenItHasChannelsElseAnInputDevice)
    {
        // A bus is chosen only when it has channels and a nonzero sample rate. Mono at 44.1 kHz
        // still counts, while zero channels, or two channels at rate 0, fall back to the device.
        const struct { int channels; double sampleRate; CaptureSession::Input expected; } cases[] = {
            { 2, rate, CaptureSession::Input::inputBus },
            { 1, 44100.0, CaptureSession::Input::inputBus },
            { 0, rate, CaptureSession::Input::inputDevice },
            { 2, 0.0, CaptureSession::Input::inputDevice },
        };
        for (const auto& c : cases)
            EXPECT_EQ (CaptureSession::chooseInput ({ c.channels, c.sampleRate }), c.expected) << c.channels << " channels at " << c.sampleRate;
    }

    TEST (CaptureInputChoice, ATakeRecordsTheInputBusAndOpensNoDeviceWhenTheBusHasChannels)
    {
        ChoiceRig rig (2);
        EXPECT_EQ (rig.session->currentInput(), CaptureSession::Input::inputBus);

        // When the bus is chosen, starting a take must arm the bus recorder without opening the
        // test device even once.
        ASSERT_EQ (rig.session->toggleTake(), CaptureSession::TakeOutcome::recording);
        EXPECT_EQ (rig.bus.getState(), InputBusRecorder::recording);
        EXPECT_EQ (rig.devices.openings, 0) << "a device of its own was opened beside the bus";
        EXPECT_FALSE (rig.device.isDeviceOpen());
        EXPECT_EQ (rig.session->currentInput(), CaptureSession::Input::inputBus);

        // 12000 samples fill the 0.25 s take exactly, so the recorder finishes and the session
        // collects the take without a second toggle.
        rig.bus.record (stereoSine (0.5f, 12000), 2, 12000);
        ASSERT_TRUE (rig.session->waitUntilIdle (10000));
        EXPECT_EQ (rig.arrived.getNumSamples(), 12000);
        EXPECT_TRUE (rig.engine.hasData());
        EXPECT_EQ (rig.devices.openings, 0);
    }

    TEST (CaptureInputChoice, WithoutAnInputBusATakeOpensTheInputDevice)
    {
        ChoiceRig rig (0);
        EXPECT_EQ (rig.session->currentInput(), CaptureSession::Input::inputDevice);

        ASSERT_EQ (rig.session->toggleTake(), CaptureSession::TakeOutcome::recording);
        EXPECT_EQ (rig.devices.openings, 1);
        EXPECT_TRUE (rig.device.isDeviceOpen());
        EXPECT_EQ (rig.device.getState(), AudioInputCapture::recording);
        EXPECT_EQ (rig.bus.getState(), InputBusRecorder::idle);
        EXPECT_EQ (rig.session->currentInput(), CaptureSession::Input::inputDevice);

        // A second toggle stops the device take, and the wait lets collection finish before the
        // rig is torn down.
        EXPECT_EQ (rig.session->toggleTake(), CaptureSession::TakeOutcome::stopping);
        ASSERT_TRUE (rig.session->waitUntilIdle (10000));
    }

    TEST (CaptureInputChoice, ATakeFromTheBusIsGainedAndMeteredAsTheDevicesWouldBe)
    {
        ChoiceRig rig (2, 2.0f);
        // The meter reads the bus even with no take running: 4800 samples (0.1 s) of a 0.25 sine
        // times gain 2 should read 0.5.
        rig.bus.record (stereoSine (0.25f, 4800), 2, 4800);
        EXPECT_NEAR (rig.session->getInputLevel(), 0.5f, 0.01f) << "the meter shows the gained input";

        ASSERT_EQ (rig.session->toggleTake(), CaptureSession::TakeOutcome::recording);
        // The gain is applied to the recorded take too, so a 0.25 sine filling the 12000-sample
        // take comes back with a peak near 0.5.
        rig.bus.record (stereoSine (0.25f, 12000), 2, 12000);
        ASSERT_TRUE (rig.session->waitUntilIdle (10000));
        ASSERT_EQ (rig.arrived.getNumSamples(), 12000);
        EXPECT_NEAR (rig.arrived.getMagnitude (0, 0, 12000), 0.5f, 0.01f) << "the input gain of 2 doubles the take";
    }
} // namespace
} // namespace halvo
