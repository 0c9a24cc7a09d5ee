#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace halvo
{

/** Records a short mono take from the system's default audio input, for the capture feature,
    where the processor has no input bus to record from (a host that leaves it unconnected).

    It opens its own input-only device, apart from whatever device plays the synthesizer. The
    take is gained, gated and soft-limited just below full scale as it is written, and the
    callback publishes a peak meter of the gained input for the editor.

    The state is the hand-over between the device thread and the message thread: the device
    thread writes samples only while it is "recording", the message thread copies them only
    once it is "finished". The buffer lock guards the take buffer's storage (resizing and
    freeing it, copying a finished take); the callback holds it just long enough to read where
    the storage is and writes the samples without it. */
class AudioInputCapture final : public juce::AudioIODeviceCallback
{
public:
    enum State : int
    {
        idle = 0,
        recording = 1,
        finished = 2
    };

    static constexpr double defaultSampleRate = 44100.0;
    static constexpr float defaultMaxDurationSeconds = 2.0f;

    AudioInputCapture() = default;
    ~AudioInputCapture() override;

    //==============================================================================
    // Device thread

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs,
                                           float* const* outputs, int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;

    /** Takes the device's rate and sizes the take buffer for it; the state and the write
        position are left as they are. */
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override {}

    //==============================================================================
    // Message thread

    /** Opens the default input device afresh and starts recording a take of the given length
        (0.1 to 60 s) with the input gain (0 to 2) and the noise gate threshold (-80 to -20 dB).
        Returns false, leaving the recorder idle and its buffer freed, when no input device can
        be opened; the caller then records from somewhere else. */
    bool startTake (float durationSeconds, float inputGain, float gateThresholdDb);

    /** Starts a take into a freshly sized, zeroed buffer at the given rate without touching
        the device. startTake runs it once the device is open; whatever then calls the device
        callback fills the take. */
    void startRecording (double sampleRate, float durationSeconds, float inputGain, float gateThresholdDb);

    /** Ends a running take early, keeping what was written so far. Returns false, changing
        nothing, when no take is recording. */
    bool requestEnd() noexcept;

    /** Copies a finished take into destination (one channel, as many samples as were written,
        possibly none) with its rate, and returns to idle. The device stays open. Returns false,
        leaving destination alone, when no take is finished. */
    bool collectFinishedTake (juce::AudioBuffer<float>& destination, double& takeSampleRate);

    /** Unregisters from the device, closes it, returns to idle and frees the take buffer. */
    void closeDevice();

    //==============================================================================
    // Any thread (the editor's display, tests)

    State getState() const noexcept { return static_cast<State> (state.load()); }
    int getWritePosition() const noexcept { return writePosition.load(); }
    /** Samples the take buffer holds (read under the buffer lock). */
    int getTakeBufferSize() const;
    double getSampleRate() const noexcept { return sampleRate.load(); }
    float getInputLevel() const noexcept { return inputLevel.load (std::memory_order_relaxed); }
    float getGateLevel() const noexcept { return gateLevel.load (std::memory_order_relaxed); }
    bool isDeviceOpen() const noexcept { return deviceOpen; }

    /** The manager takes open their device through. It makes the system's device types at the
        first take unless types were added before (a test adds one of its own). */
    juce::AudioDeviceManager& getDeviceManager() noexcept { return deviceManager; }

    /** Linear gate level for a threshold in dB; 0 (no gate) at or below -120 dB. */
    static float gateLevelForThreshold (float thresholdDb) noexcept;

    /** What the recorder does to one gained input sample: gate, then a soft ceiling above
        0.95 that keeps every recorded sample below magnitude 1. */
    static float shapeSample (float gained, float gateLevel) noexcept;

private:
    /** Makes the take buffer max(1, ceil(maximum duration x sample rate)) zeros. */
    void sizeTakeBuffer();
    void releaseTakeBuffer();
    /** Back to idle with the write position and the meter at 0 and the buffer freed. */
    void resetAndRelease();

    juce::AudioDeviceManager deviceManager;
    bool deviceOpen = false;

    mutable std::mutex bufferLock;
    std::vector<float> takeBuffer;
    std::atomic<int> writePosition { 0 };
    std::atomic<int> state { idle };

    std::atomic<double> sampleRate { defaultSampleRate };
    float maxDurationSeconds = defaultMaxDurationSeconds;

    // Written on the message thread before a take starts, read by the callback in every state.
    std::atomic<float> inputGain { 1.0f };
    float gateThresholdDb = -60.0f;
    std::atomic<float> gateLevel { 0.001f };

    std::atomic<float> inputLevel { 0.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioInputCapture)
};

} // namespace halvo
