// The standalone's window as the application makes it, its device manager given an audio
// device of the test's own: what that device's inputs carry must reach the capture card.

#include "engine/HalvoSynthAudioProcessor.h"
#include "standalone/HalvoStandaloneWindow.h"
#include "support/EditorTestSupport.h"
#include "support/ScopedHome.h"
#include "support/TestAudioDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace halvo
{
namespace
{
    struct StandaloneWindow : public ::testing::Test
    {
        StandaloneWindow()
        {
            test::ignoreXErrorsLikeTheApplication();
            window = std::make_unique<HalvoStandaloneWindow> ("HALVO SYNTHESIZER", &settings);
        }

        ~StandaloneWindow() override { window.reset(); }

        /** The device the musician picks in the audio settings: two inputs, two outputs, opened
            as the window opens its device at start. */
        void openTestDevice()
        {
            auto& holder = *window->pluginHolder;
            holder.deviceManager.addAudioDeviceType (std::make_unique<test::TestAudioDeviceType> (devices, 2, 2));
            settings.setValue ("audioSetup", "<DEVICESETUP deviceType=\"Test\" audioOutputDeviceName=\"Test device\" "
                                             "audioInputDeviceName=\"Test device\"/>");
            holder.reloadAudioDeviceState (holder.getNumInputChannels() > 0, {}, nullptr);
            test::runMessageLoop (50);   // the settings' values reach the holder asynchronously
        }

        HalvoSynthAudioProcessor& processor() { return *dynamic_cast<HalvoSynthAudioProcessor*> (window->getAudioProcessor()); }

        test::ScopedHome home;
        test::TestAudioDevice::Record devices;
        juce::PropertySet settings;
        std::unique_ptr<HalvoStandaloneWindow> window;
    };

    TEST_F (StandaloneWindow, WhatTheDevicesInputsCarryReachesTheCaptureUnmuted)
    {
        openTestDevice();
        ASSERT_NE (devices.current, nullptr) << "the window opened no device";
        EXPECT_EQ (devices.current->getActiveInputChannels().countNumberOfSetBits(), 2) << "the inputs are on from the start";
        EXPECT_FALSE (window->pluginHolder->getProcessorHasPotentialFeedbackLoop()) << "the settings offer no mute switch";

        juce::AudioBuffer<float> input (2, test::TestAudioDevice::blockSize), output (2, test::TestAudioDevice::blockSize);
        for (int i = 0; i < input.getNumSamples(); ++i)
            for (int channel = 0; channel < 2; ++channel)
                input.setSample (channel, i, 0.5f * (float) std::sin (0.05 * i));
        devices.current->play (input, output);

        EXPECT_EQ (processor().getBus (true, 0)->getNumberOfChannels(), 2);
        auto& session = processor().getCaptureSession();
        EXPECT_EQ (session.currentInput(), CaptureSession::Input::inputBus);
        EXPECT_NEAR (session.getInputLevel(), 0.5f, 0.01f) << "the input arrived muted";
        EXPECT_EQ (output.getMagnitude (0, output.getNumSamples()), 0.0f) << "the input never reaches the output";
    }
} // namespace
} // namespace halvo
