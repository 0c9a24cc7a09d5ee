#include "capture/AudioInputCapture.h"

#include <algorithm>
#include <cmath>

namespace halvo
{

namespace
{
    constexpr float ceilingStart = 0.95f;
    constexpr float ceilingHeadroom = 0.05f;
    constexpr float meterDecay = 0.9f;

    /** The input of one frame: the mean of the channels the device actually delivers. */
    inline float monoInputAt (const float* const* inputs, int numInputs, int numPresent, int frame) noexcept
    {
        if (numPresent == 0)
            return 0.0f;

        float sum = 0.0f;
        for (int channel = 0; channel < numInputs; ++channel)
            if (inputs[channel] != nullptr)
                sum += inputs[channel][frame];

        return sum / (float) numPresent;
    }
} // namespace

AudioInputCapture::~AudioInputCapture()
{
    closeDevice();
}

float AudioInputCapture::gateLevelForThreshold (float thresholdDb) noexcept
{
    return thresholdDb <= -120.0f ? 0.0f : std::pow (10.0f, thresholdDb / 20.0f);
}

float AudioInputCapture::shapeSample (float gained, float gate) noexcept
{
    const float magnitude = std::abs (gained);

    if (magnitude < gate)
        return 0.0f;

    if (magnitude > ceilingStart)
        return std::copysign (ceilingStart + ceilingHeadroom * std::tanh (magnitude - ceilingStart), gained);

    return gained;
}

//==============================================================================
void AudioInputCapture::audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs,
                                                          float* const* outputs, int numOutputs, int numSamples,
                                                          const juce::AudioIODeviceCallbackContext&)
{
    // Opened without outputs, but whatever the device hands us must not play stale memory.
    if (outputs != nullptr)
        for (int channel = 0; channel < numOutputs; ++channel)
            if (outputs[channel] != nullptr)
                std::fill_n (outputs[channel], std::max (numSamples, 0), 0.0f);

    if (inputs == nullptr || numInputs < 1 || numSamples <= 0)
        return;

    int numPresent = 0;
    for (int channel = 0; channel < numInputs; ++channel)
        if (inputs[channel] != nullptr)
            ++numPresent;

    const float gain = inputGain.load (std::memory_order_relaxed);
    const float gate = gateLevel.load (std::memory_order_relaxed);

    // Where this callback records, if a take is running: the lock is held only to read the
    // buffer's start and size.
    float* destination = nullptr;
    int size = 0;
    if (state.load() == recording)
    {
        const std::lock_guard<std::mutex> lock (bufferLock);
        destination = takeBuffer.data();
        size = (int) takeBuffer.size();
    }

    const int start = writePosition.load();
    const int remaining = std::max (size - start, 0);
    bool writing = size > 0;
    int written = 0;

    // One pass over the input: the meter follows every frame whether or not a take runs.
    float peak = 0.0f;
    for (int i = 0; i < numSamples; ++i)
    {
        const float gained = monoInputAt (inputs, numInputs, numPresent, i) * gain;
        peak = std::max (peak, std::abs (gained));

        if (! writing)
            continue;

        if (i == remaining)
        {
            // The first frame that finds the buffer full ends the take; an end requested in the
            // meantime (or a take already collected) is left alone.
            int expected = recording;
            state.compare_exchange_strong (expected, finished);
            writing = false;
            continue;
        }

        destination[start + i] = shapeSample (gained, gate);
        ++written;
    }

    inputLevel.store (std::max (meterDecay * inputLevel.load (std::memory_order_relaxed), peak),
                      std::memory_order_relaxed);

    if (written > 0)
    {
        // The message thread may have collected the take and reset the position meanwhile;
        // that reset stands.
        int expectedPosition = start;
        writePosition.compare_exchange_strong (expectedPosition, start + written);
    }
}

void AudioInputCapture::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    if (device != nullptr && device->getCurrentSampleRate() > 0.0)
        sampleRate.store (device->getCurrentSampleRate());

    sizeTakeBuffer();
}

//==============================================================================
bool AudioInputCapture::startTake (float durationSeconds, float gain, float thresholdDb)
{
    maxDurationSeconds = juce::jlimit (0.1f, 60.0f, durationSeconds);

    // Every take starts on a freshly opened device, so a device unplugged since the last take
    // or a changed system default is picked up.
    if (deviceOpen)
        closeDevice();

    const auto error = deviceManager.initialise (1, 0, nullptr, false);
    auto* device = deviceManager.getCurrentAudioDevice();

    // With no input device at all the manager reports no error but opens nothing; nothing
    // would ever call back, so that is a failure too.
    if (error.isNotEmpty() || device == nullptr || ! device->isOpen())
    {
        if (deviceOpen)
            closeDevice();
        else
            deviceManager.closeAudioDevice();

        resetAndRelease();
        return false;
    }

    const double deviceRate = device->getCurrentSampleRate() > 0.0 ? device->getCurrentSampleRate() : defaultSampleRate;
    sampleRate.store (deviceRate);
    sizeTakeBuffer();

    // Registering calls audioDeviceAboutToStart, which sizes the buffer again by the device's
    // rate. The callback only meters until the state becomes "recording" below.
    deviceManager.addAudioCallback (this);
    deviceOpen = true;

    startRecording (sampleRate.load(), maxDurationSeconds, gain, thresholdDb);
    return true;
}

void AudioInputCapture::startRecording (double rate, float durationSeconds, float gain, float thresholdDb)
{
    if (rate > 0.0)
        sampleRate.store (rate);

    maxDurationSeconds = juce::jlimit (0.1f, 60.0f, durationSeconds);
    sizeTakeBuffer();

    inputGain.store (juce::jlimit (0.0f, 2.0f, gain), std::memory_order_relaxed);
    gateThresholdDb = juce::jlimit (-80.0f, -20.0f, thresholdDb);
    gateLevel.store (gateLevelForThreshold (gateThresholdDb), std::memory_order_relaxed);

    writePosition.store (0);
    state.store (recording);
}

bool AudioInputCapture::requestEnd() noexcept
{
    int expected = recording;
    return state.compare_exchange_strong (expected, finished);
}

bool AudioInputCapture::collectFinishedTake (juce::AudioBuffer<float>& destination, double& takeSampleRate)
{
    if (state.load() != finished)
        return false;

    {
        const std::lock_guard<std::mutex> lock (bufferLock);
        const int count = std::min (writePosition.load(), (int) takeBuffer.size());

        destination.setSize (1, std::max (count, 0));
        if (count > 0)
            destination.copyFrom (0, 0, takeBuffer.data(), count);
    }

    takeSampleRate = sampleRate.load();
    writePosition.store (0);
    state.store (idle);
    return true;
}

void AudioInputCapture::closeDevice()
{
    // Once removed, the callback is guaranteed not to be running.
    deviceManager.removeAudioCallback (this);
    deviceManager.closeAudioDevice();
    deviceOpen = false;

    resetAndRelease();
}

int AudioInputCapture::getTakeBufferSize() const
{
    const std::lock_guard<std::mutex> lock (bufferLock);
    return (int) takeBuffer.size();
}

//==============================================================================
void AudioInputCapture::sizeTakeBuffer()
{
    const double samples = std::ceil ((double) maxDurationSeconds * sampleRate.load());
    const auto size = (size_t) std::max (1.0, samples);

    const std::lock_guard<std::mutex> lock (bufferLock);
    takeBuffer.assign (size, 0.0f);
}

void AudioInputCapture::releaseTakeBuffer()
{
    const std::lock_guard<std::mutex> lock (bufferLock);
    std::vector<float>().swap (takeBuffer);
}

void AudioInputCapture::resetAndRelease()
{
    state.store (idle);
    writePosition.store (0);
    inputLevel.store (0.0f, std::memory_order_relaxed);
    releaseTakeBuffer();
}

} // namespace halvo
