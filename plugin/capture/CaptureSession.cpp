/*
 * Moves each sound from a take or a drop through a one-thread pool and back to the message thread.
 * startWork counts the work and queues a job. The job reads a dropped file if there is one, runs
 * the analysis and pushes the Work onto the finished deque under finishedLock.
 * handOverFinishedWork, run by the timer, turns a waiting take into new work and drains the deque
 * in order. For each entry it publishes a usable result to the engine, then tells the hooks and
 * onArrival. The counter drops only after hand-over, so isBusy and the timer stay on until every
 * arrival has been told.
 */
#include "capture/CaptureSession.h"

#include "capture/AudioFileImport.h"
#include "capture/CaptureReadout.h"

#include <cmath>

namespace halvo
{

namespace
{
    // This gives about thirty polls a second while the session is busy.
    constexpr int timerIntervalMs = 33;

    /** A take recorded from the input bus, gained, gated and held under full scale exactly as
        the input device records its takes. */
    void shapeTake (juce::AudioBuffer<float>& take, const CaptureSession::TakeSettings& settings)
    {
        // On every channel, each sample is scaled by the gain and then passed with the gate level
        // to shapeSample.
        const float gate = AudioInputCapture::gateLevelForThreshold (settings.gateThresholdDb);
        for (int channel = 0; channel < take.getNumChannels(); ++channel)
        {
            auto* samples = take.getWritePointer (channel);
            for (int i = 0; i < take.getNumSamples(); ++i)
                samples[i] = AudioInputCapture::shapeSample (samples[i] * settings.inputGain, gate);
        }
    }
} // namespace

/** One sound on its way through: what the worker is given, and what it found. */
struct CaptureSession::Work
{
    // The default source is take, which is why loadNow and collectFinishedTakeNow skip file
    // reading.
    Arrival::Source source = Arrival::Source::take;
    juce::StringArray droppedPaths;      // a drop: the worker reads the file

    juce::AudioBuffer<float> sound;      // a take: given; a drop: read by the worker
    double sampleRate = 0.0;
    juce::File file;
    juce::String errorMessage;
    // This stays default when a drop fails to load, which is why handOver checks errorMessage
    // before the analysis.
    CaptureAnalysis::Result analysis;
};

CaptureSession::CaptureSession (CaptureEngine& captureEngine, AudioInputCapture& device,
                                InputBusRecorder& busRecorder, Hooks sessionHooks)
    : engine (captureEngine),
      inputDevice (device),
      inputBusRecorder (busRecorder),
      hooks (std::move (sessionHooks))
{
}

CaptureSession::~CaptureSession()
{
    // The timer stops first, so no callback hands over work while the pool is being torn down.
    stopTimer();

    // Work under way finishes (an analysis cannot be interrupted) and is dropped unseen.
    if (worker != nullptr)
        worker->removeAllJobs (false, 30000);
    worker.reset();
}

//==============================================================================
CaptureSession::Input CaptureSession::chooseInput (const InputBus& bus) noexcept
{
    // Both a channel and a positive rate are needed: a bus of 2 channels at 0 Hz still falls back
    // to the input device.
    return bus.numChannels > 0 && bus.sampleRate > 0.0 ? Input::inputBus : Input::inputDevice;
}

CaptureSession::TakeSettings CaptureSession::currentTakeSettings() const
{
    auto settings = hooks.takeSettings != nullptr ? hooks.takeSettings() : TakeSettings {};
    // Out-of-range values are pulled in rather than refused: 120 s becomes 60, a gain of 3 becomes
    // 2, and -100 dB becomes -80.
    settings.durationSeconds = juce::jlimit (0.1f, 60.0f, settings.durationSeconds);
    settings.inputGain = juce::jlimit (0.0f, 2.0f, settings.inputGain);
    settings.gateThresholdDb = juce::jlimit (-80.0f, -20.0f, settings.gateThresholdDb);
    return settings;
}

CaptureSession::TakeOutcome CaptureSession::toggleTake()
{
    // A second press ends the take early; the timer collects it.
    if (inputDevice.requestEnd() || inputBusRecorder.stopEarly())
    {
        startTimer (timerIntervalMs);
        return TakeOutcome::stopping;
    }

    const auto settings = currentTakeSettings();
    const auto bus = hooks.inputBus != nullptr ? hooks.inputBus() : InputBus {};
    bool started = false;

    if (chooseInput (bus) == Input::inputBus)
    {
        // A take still waiting to be collected goes on its way before the next one starts.
        handOverFinishedWork();
        // Set only after the hand-over above, because a waiting bus take is shaped with
        // busTakeSettings when it is collected and must keep the settings it started with.
        busTakeSettings = settings;
        // The length is in samples and at least one: 2 s at 48000 Hz asks for 96000.
        started = inputBusRecorder.start (std::max (1, (int) std::ceil (settings.durationSeconds * bus.sampleRate)),
                                          bus.sampleRate);
    }
    else
    {
        started = inputDevice.startTake (settings.durationSeconds, settings.inputGain, settings.gateThresholdDb);
    }

    // When neither input can record, nothing starts and no timer runs.
    if (! started)
        return TakeOutcome::noInput;

    startTimer (timerIntervalMs);
    return TakeOutcome::recording;
}

CaptureSession::DropOutcome CaptureSession::dropFiles (const juce::StringArray& paths)
{
    DropOutcome outcome;
    // Only the first supported path is named in the outcome; the worker receives every path and
    // reads them itself.
    for (const auto& path : paths)
        if (AudioFileImport::isSupportedAudioFile (path))
        {
            outcome.file = juce::File (path);
            break;
        }

    // A default juce::File means no path had a supported extension.
    if (outcome.file == juce::File())
    {
        outcome.message = AudioFileImport::notAudioFileMessage;
        return outcome;
    }

    auto work = std::make_unique<Work>();
    work->source = Arrival::Source::file;
    work->droppedPaths = paths;
    startWork (std::move (work));

    outcome.accepted = true;
    return outcome;
}

//==============================================================================
bool CaptureSession::isRecording() const noexcept
{
    return inputDevice.getState() == AudioInputCapture::recording
        || inputBusRecorder.getState() == InputBusRecorder::recording;
}

CaptureSession::Input CaptureSession::currentInput() const
{
    // A running take wins, bus before device; otherwise the answer is what chooseInput would pick
    // now.
    if (inputBusRecorder.getState() == InputBusRecorder::recording)
        return Input::inputBus;
    if (inputDevice.getState() == AudioInputCapture::recording)
        return Input::inputDevice;

    return chooseInput (hooks.inputBus != nullptr ? hooks.inputBus() : InputBus {});
}

float CaptureSession::getInputLevel() const
{
    if (currentInput() == Input::inputDevice)
        return inputDevice.getInputLevel();

    // The bus level is multiplied by the current gain, already clamped to 0..2, to match what a
    // take would record.
    return inputBusRecorder.getInputLevel() * currentTakeSettings().inputGain;
}

float CaptureSession::getRecordProgress() const
{
    const auto fraction = [] (int done, int total)
    {
        // A zero total gives 0 instead of dividing; 24000 of 96000 samples gives 0.25.
        return total > 0 ? juce::jlimit (0.0f, 1.0f, (float) done / (float) total) : 0.0f;
    };

    if (inputDevice.getState() == AudioInputCapture::recording)
        return fraction (inputDevice.getWritePosition(), inputDevice.getTakeBufferSize());

    if (inputBusRecorder.getState() == InputBusRecorder::recording)
        return fraction (inputBusRecorder.getWritePosition(), inputBusRecorder.getLength());

    return -1.0f;
}

bool CaptureSession::isBusy() const noexcept
{
    // workInProgress counts work from startWork until its hand-over, so a finished but untold
    // sound still counts as busy.
    return workInProgress.load() > 0
        || inputDevice.getState() != AudioInputCapture::idle
        || inputBusRecorder.getState() != InputBusRecorder::idle;
}

//==============================================================================
void CaptureSession::timerCallback()
{
    handOverFinishedWork();
    // This runs after the hand-over, so the timer stops only once the deque is drained and nothing
    // records.
    stopTimerWhenIdle();
}

void CaptureSession::stopTimerWhenIdle()
{
    if (! isBusy())
        stopTimer();
}

bool CaptureSession::collectFinishedTake (juce::AudioBuffer<float>& take, double& sampleRate)
{
    // The capture input is looked at first; one take per call.
    if (inputBusRecorder.collect (take, sampleRate))
    {
        // Gain and gate are applied here, using the settings saved when this take started.
        shapeTake (take, busTakeSettings);
        return true;
    }

    return inputDevice.collectFinishedTake (take, sampleRate);
}

void CaptureSession::handOverFinishedWork()
{
    // The states are checked first, so no Work is allocated on polls where no take waits.
    const bool takeWaits = inputBusRecorder.getState() == InputBusRecorder::recorded
                        || inputDevice.getState() == AudioInputCapture::finished;
    if (takeWaits)
        if (auto take = std::make_unique<Work>(); collectFinishedTake (take->sound, take->sampleRate))
            startWork (std::move (take));

    for (;;)
    {
        std::shared_ptr<Work> done;
        {
            const std::lock_guard<std::mutex> lock (finishedLock);
            if (finished.empty())
                break;
            // The entry is popped under the lock but handed over outside it, so the worker can
            // push more while callbacks run.
            done = std::move (finished.front());
            finished.pop_front();
        }

        handOver (*done);
        // The counter drops only after handOver returns, so isBusy stays true until the arrival is
        // told.
        workInProgress.fetch_sub (1);
    }
}

bool CaptureSession::waitUntilIdle (int timeoutMilliseconds)
{
    // The loop always makes one hand-over pass before checking, so a timeout of 0 still returns
    // true when nothing is pending; between polls it sleeps 2 ms.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;
    for (;;)
    {
        handOverFinishedWork();
        if (workInProgress.load() == 0)
            return true;
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;
        juce::Thread::sleep (2);
    }
}

//==============================================================================
void CaptureSession::startWork (std::unique_ptr<Work> work)
{
    // The pool is created on first use, so a session that never captures starts no thread.
    if (worker == nullptr)
        worker = std::make_unique<juce::ThreadPool> (1);

    // The work is counted before the job is queued, so isBusy cannot read zero while the job
    // exists.
    workInProgress.fetch_add (1);

    // The pool runs one job at a time, so sounds are handed over in the order they came.
    worker->addJob ([this, pending = std::shared_ptr<Work> (std::move (work))]
    {
        runOnWorker (*pending);

        const std::lock_guard<std::mutex> lock (finishedLock);
        finished.push_back (pending);
    });

    startTimer (timerIntervalMs);
}

void CaptureSession::runOnWorker (Work& work)
{
    if (work.source == Arrival::Source::file)
    {
        // The format manager is made on the first drop and is used only on this path.
        if (formats == nullptr)
            formats = AudioFileImport::createFormatManager();

        auto dropped = AudioFileImport::readDroppedAudio (work.droppedPaths, *formats);
        work.file = dropped.file;
        if (! dropped.loaded())
        {
            work.errorMessage = dropped.errorMessage();
            // An unreadable drop stops before analysis; handOver reports the error and publishes
            // nothing.
            return;
        }

        work.sound = std::move (dropped.mono);
        work.sampleRate = dropped.sampleRate;
    }

    work.analysis = CaptureAnalysis::analyse (work.sound, work.sampleRate);
}

void CaptureSession::handOver (Work& work)
{
    Arrival arrival;
    arrival.source = work.source;
    arrival.file = work.file;
    arrival.errorMessage = work.errorMessage;

    // A file that could not be read, or a sound with nothing in it, changes nothing: the
    // sound held before plays on and stays in the preview.
    if (work.errorMessage.isEmpty() && ! work.analysis.usable)
        arrival.errorMessage = CaptureReadout::rejectionMessage (work.analysis.rejection);

    if (work.errorMessage.isEmpty() && work.analysis.usable)
    {
        // soundArrived is called only for usable results, after the engine has the sound.
        arrival.captured = engine.publishResult (work.analysis, work.sampleRate);
        if (hooks.soundArrived != nullptr)
            hooks.soundArrived (work.sound, work.sampleRate);
    }

    // onArrival is told of every sound, whether captured or not.
    if (onArrival != nullptr)
        onArrival (arrival);
}

//==============================================================================
bool CaptureSession::loadNow (const juce::AudioBuffer<float>& sound, double sampleRate)
{
    Work work;
    work.sound.makeCopyOf (sound);
    work.sampleRate = sampleRate;
    runOnWorker (work);
    handOver (work);
    // This returns whether any sound is held, so it still gives true for a rejected sound when an
    // earlier one remains.
    return engine.hasData();
}

bool CaptureSession::collectFinishedTakeNow()
{
    Work work;
    if (! collectFinishedTake (work.sound, work.sampleRate))
        return false;

    runOnWorker (work);
    handOver (work);
    // This returns true whenever a take was collected, even if the analysis rejected it.
    return true;
}

} // namespace halvo
