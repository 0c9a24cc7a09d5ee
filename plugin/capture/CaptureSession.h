#pragma once

#include "capture/AudioInputCapture.h"
#include "capture/CaptureAnalysis.h"
#include "capture/CaptureEngine.h"
#include "capture/InputBusRecorder.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace halvo
{

/** Takes a sound from the microphone, the processor's capture input or a dropped file to the
    voices: starts and stops takes, collects a finished take, reads a dropped file, analyses the
    sound and hands it to the capture engine and the preview player.

    Everything public runs on the message thread. Reading a file and analysing a sound take
    tens to hundreds of milliseconds, so they run on a worker thread of the session's own; the
    session's timer collects finished takes and hands finished work over on the message thread,
    whether or not an editor is open. The timer runs only while a take records or work is under
    way, so a processor that never captures never starts it. */
class CaptureSession final : private juce::Timer
{
public:
    /** How a take is recorded, as the parameters say at the moment it starts. */
    struct TakeSettings
    {
        float durationSeconds = 2.0f;
        float inputGain = 1.0f;
        float gateThresholdDb = -60.0f;
    };

    /** The processor's capture input as it stands: the channels the host or the standalone's
        audio settings give it (none while it is switched off). */
    struct InputBus
    {
        int numChannels = 0;
        double sampleRate = 0.0;
    };

    /** Where a take records from. */
    enum class Input
    {
        inputBus,    // the processor's own input: whatever the user connected to it
        inputDevice  // an input device the session opens itself, the system's default
    };

    /** The processor's input bus whenever it has channels, since that is what the user
        connected (the standalone's in_1/in_2 on JACK, a host's routing); an input device of
        the session's own only where no input bus exists. */
    static Input chooseInput (const InputBus&) noexcept;

    /** What the session needs from its owner. */
    struct Hooks
    {
        std::function<TakeSettings()> takeSettings;
        std::function<InputBus()> inputBus;
        /** An analysed sound is in the capture engine (or the engine was cleared because the
            sound gave nothing playable): make it the previewed sound. Message thread. */
        std::function<void (const juce::AudioBuffer<float>&, double sampleRate)> soundArrived;
    };

    CaptureSession (CaptureEngine&, AudioInputCapture&, InputBusRecorder&, Hooks);
    ~CaptureSession() override;

    //==============================================================================
    enum class TakeOutcome
    {
        recording,   // a take started, from the capture input or else an input device
        stopping,    // a running take was asked to end; it is collected shortly
        noInput      // the capture input has no channels and no input device opens
    };

    /** The record button and the space key: starts a take, or ends the running one early
        (keeping what was recorded). */
    TakeOutcome toggleTake();

    struct DropOutcome
    {
        bool accepted = false;
        juce::File file;        // the file being read, when accepted
        juce::String message;   // why nothing is read, when not
    };

    /** Starts reading the first dropped path with a supported audio extension. A recording
        that runs goes on. */
    DropOutcome dropFiles (const juce::StringArray& paths);

    /** A sound that went all the way through, told on the message thread after the capture
        engine and the preview player have it, or a sound that did not (a dropped file that
        could not be read, a take or file the analysis rejected) with the reason. */
    struct Arrival
    {
        enum class Source { take, file };
        Source source = Source::take;
        juce::File file;
        juce::String errorMessage;   // the file could not be read, or the sound was rejected
                                     // (silent, too short): nothing changed
        bool captured = false;       // the analysis found a playable sound
    };

    std::function<void (const Arrival&)> onArrival;

    //==============================================================================
    bool isRecording() const noexcept;
    /** The input the running take records from, else the one a take would record from now. */
    Input currentInput() const;
    /** The level of that input, gained as a take records it: 0 to about 1. */
    float getInputLevel() const;
    /** How far the running take is, 0 to 1; -1 while none records. */
    float getRecordProgress() const;
    /** A take records, waits to be collected, or a sound is being read or analysed. */
    bool isBusy() const noexcept;

    /** Collects finished takes and hands over finished work; the session's timer runs it. */
    void handOverFinishedWork();

    /** Waits for the worker to finish what it was given, then hands it over here. For tests
        and tools: a take that is still recording is not waited for. */
    bool waitUntilIdle (int timeoutMilliseconds);

    //==============================================================================
    // Synchronous hand-over, for tools and tests that own no message loop.

    /** Analyses a sound on the calling thread and hands it over at once. Returns whether the
        engine holds a sound afterwards. */
    bool loadNow (const juce::AudioBuffer<float>& sound, double sampleRate);

    /** Collects a finished take and hands it over at once. Returns false when none waits. */
    bool collectFinishedTakeNow();

private:
    struct Work;

    void timerCallback() override;
    bool collectFinishedTake (juce::AudioBuffer<float>& take, double& sampleRate);
    TakeSettings currentTakeSettings() const;
    void startWork (std::unique_ptr<Work>);
    void runOnWorker (Work&);
    void handOver (Work&);
    void stopTimerWhenIdle();

    CaptureEngine& engine;
    AudioInputCapture& inputDevice;
    InputBusRecorder& inputBusRecorder;
    Hooks hooks;
    // The gain and gate of the running or waiting input-bus take, applied when it is collected
    // (the input device applies its own as it records). Message thread.
    TakeSettings busTakeSettings;

    std::unique_ptr<juce::ThreadPool> worker;
    std::unique_ptr<juce::AudioFormatManager> formats;   // the worker's alone

    std::mutex finishedLock;
    std::deque<std::shared_ptr<Work>> finished;
    std::atomic<int> workInProgress { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CaptureSession)
};

} // namespace halvo
