#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>
#include <utility>

namespace halvo::test
{

/** An audio device of the test's own, for a device manager to open instead of the machine's:
    it opens whenever asked, counts how often, and plays only the blocks the test hands it. */
class TestAudioDevice final : public juce::AudioIODevice
{
public:
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 512;

    // Owned by the test and shared by the type and every device it creates, so it must outlive all
    // of them.
    struct Record
    {
        int openings = 0;
        TestAudioDevice* current = nullptr;   // the device open now, if any
    };

    TestAudioDevice (Record& record, int numInputs, int numOutputs)
        : juce::AudioIODevice ("Test device", "Test"), shared (record), inputs (numInputs), outputs (numOutputs) {}

    // Clears the pointer only if it still names this device, so deleting an older device leaves a
    // newer open one recorded.
    ~TestAudioDevice() override
    {
        if (shared.current == this)
            shared.current = nullptr;
    }

    /** One block through whatever the device manager registered, as the device's thread would
        call it: the inputs the test gives, outputs the callback fills. */
    void play (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output)
    {
        if (callback == nullptr)
            return;
        juce::Array<const float*> in;
        // One input pointer is passed per active input channel, taken cyclically from the test's
        // buffer. For example, four active inputs fed from a two-channel buffer read channels 0,
        // 1, 0, 1.
        for (int channel = 0; channel < activeInputs.countNumberOfSetBits(); ++channel)
            in.add (input.getReadPointer (channel % input.getNumChannels()));
        juce::Array<float*> out;
        // The output buffer needs at least as many channels as there are active outputs.
        for (int channel = 0; channel < activeOutputs.countNumberOfSetBits(); ++channel)
            out.add (output.getWritePointer (channel));
        // The block length comes from the input buffer, so the output buffer must be at least that
        // long.
        callback->audioDeviceIOCallbackWithContext (in.getRawDataPointer(), in.size(), out.getRawDataPointer(), out.size(),
                                                    input.getNumSamples(), {});
    }

    juce::StringArray getOutputChannelNames() override { return names ("out", outputs); }
    juce::StringArray getInputChannelNames() override { return names ("in", inputs); }
    juce::Array<double> getAvailableSampleRates() override { return { rate }; }
    juce::Array<int> getAvailableBufferSizes() override { return { blockSize }; }
    int getDefaultBufferSize() override { return blockSize; }

    juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels, double, int) override
    {
        ++shared.openings;
        shared.current = this;
        activeInputs = inputChannels;
        // Clears every requested bit at or above the device's channel count. With two inputs, a
        // request for channels 0 to 3 keeps only 0 and 1.
        activeInputs.setRange (inputs, 64, false);
        activeOutputs = outputChannels;
        activeOutputs.setRange (outputs, 64, false);
        isOpenNow = true;
        return {};
    }
    void close() override { stop(); isOpenNow = false; }
    bool isOpen() override { return isOpenNow; }
    void start (juce::AudioIODeviceCallback* newCallback) override
    {
        // The callback is prepared before it is stored, so play never reaches a callback that has
        // not been started.
        if (newCallback != nullptr)
            newCallback->audioDeviceAboutToStart (this);
        callback = newCallback;
    }
    void stop() override
    {
        // The callback is cleared before it hears that it stopped, so a play made during that call
        // does nothing.
        if (auto* old = std::exchange (callback, nullptr))
            old->audioDeviceStopped();
    }
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return blockSize; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    static juce::StringArray names (const char* stem, int count)
    {
        juce::StringArray result;
        for (int i = 1; i <= count; ++i)
            result.add (juce::String (stem) + "_" + juce::String (i));
        return result;
    }

    Record& shared;
    const int inputs, outputs;
    juce::BigInteger activeInputs, activeOutputs;
    juce::AudioIODeviceCallback* callback = nullptr;
    bool isOpenNow = false;
};

/** The device type "Test", holding one TestAudioDevice of the given channels. */
class TestAudioDeviceType final : public juce::AudioIODeviceType
{
public:
    TestAudioDeviceType (TestAudioDevice::Record& record, int numInputs, int numOutputs)
        : juce::AudioIODeviceType ("Test"), shared (record), inputs (numInputs), outputs (numOutputs) {}

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool wantInputNames) const override
    {
        // A direction with no channels lists no device, so the manager opens nothing for it.
        return (wantInputNames ? inputs : outputs) > 0 ? juce::StringArray { "Test device" } : juce::StringArray {};
    }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override { return device != nullptr ? 0 : -1; }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String& inputName) override
    {
        if (outputName.isEmpty() && inputName.isEmpty())
            return nullptr;
        // Only the directions that were named get channels; when neither is named, no device is
        // created.
        return new TestAudioDevice (shared, inputName.isNotEmpty() ? inputs : 0, outputName.isNotEmpty() ? outputs : 0);
    }

private:
    TestAudioDevice::Record& shared;
    const int inputs, outputs;
};

} // namespace halvo::test
