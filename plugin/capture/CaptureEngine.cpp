/*
 * Turns an analysis result or a restored record into an immutable Sound and writes it into the
 * slot the audio thread does not hold. It then announces the sound through atomics and the slot
 * rotation. Each publishing path builds its record outside the lock and passes it to publishLocked
 * under publishLock. Diagnostics live under a second lock, and no path holds both locks at once.
 * On the audio side, beginAudioBlock latches the flag and the slot once per block.
 */
#include "capture/CaptureEngine.h"

#include "capture/CaptureAnalysis.h"

#include <algorithm>

namespace halvo
{

CaptureEngine::CaptureEngine() = default;

void CaptureEngine::publishAnalysis (const float* cycle, const std::vector<float>& sound, double sampleRate,
                                     float newRootFrequency, float newConfidence, bool rootFound)
{
    // The record is built and filled before publishLock is taken, so the lock covers only the slot
    // fill and the switch.
    auto record = std::make_shared<Sound>();
    std::copy (cycle, cycle + Wavetable::cycleLength, record->cycle.begin());
    // Only the first maxGrainSamples are kept: a 600000-sample file keeps 480000, while a
    // 96000-sample take keeps all of them.
    record->grains.samples.assign (sound.begin(), sound.begin() + (std::ptrdiff_t) std::min (sound.size(), (size_t) maxGrainSamples));
    record->grains.sampleRate = sampleRate;
    // A root of 5 Hz becomes 20 and one of 9000 Hz becomes 8000; the confidence is stored as
    // given.
    record->rootFrequency = std::clamp (newRootFrequency, lowestRootFrequency, highestRootFrequency);
    record->confidence = newConfidence;
    record->pitched = rootFound;

    const std::lock_guard<std::mutex> lock (publishLock);
    publishLocked (std::move (record));
}

void CaptureEngine::publishSound (const Sound& sound)
{
    // The caller's record is copied, and the copy is cut to maxGrainSamples and clamped exactly as
    // publishAnalysis does.
    auto record = std::make_shared<Sound> (sound);
    if (record->grains.samples.size() > (size_t) maxGrainSamples)
        record->grains.samples.resize ((size_t) maxGrainSamples);
    record->rootFrequency = std::clamp (record->rootFrequency, lowestRootFrequency, highestRootFrequency);

    // A restored sound has no windows, so its diagnostics carry only the root and confidence and
    // count as a fallback.
    Diagnostics restored;
    restored.finalFrequency = record->rootFrequency;
    restored.finalConfidence = record->confidence;
    restored.method = "restored";
    restored.fallbackUsed = true;

    {
        const std::lock_guard<std::mutex> lock (publishLock);
        publishLocked (std::move (record));
    }

    // This lock is taken only after publishLock is released above.
    const std::lock_guard<std::mutex> lock (diagnosticsLock);
    diagnostics = std::move (restored);
}

void CaptureEngine::publishLocked (std::shared_ptr<const Sound> sound)
{
    // The audio thread holds another slot; this one is the publisher's alone.
    const int slot = slots.writeSlot();
    // Both sources are filled before any atomic or the rotation changes, so the slot is complete
    // before it can be fetched.
    capturedWavetables[(size_t) slot].buildFromCycle (sound->cycle.data(), Wavetable::cycleLength);
    grainSources[(size_t) slot] = sound->grains;

    rootFrequency.store (sound->rootFrequency, std::memory_order_release);
    confidence.store (sound->confidence, std::memory_order_release);
    pitched.store (sound->pitched, std::memory_order_release);
    currentSound = std::move (sound);
    // The flag is set only after the rotation publishes, which is what the acquire load in
    // beginAudioBlock relies on.
    slots.publish();
    dataPresent.store (true, std::memory_order_release);
}

std::shared_ptr<const CaptureEngine::Sound> CaptureEngine::getCurrentSound() const
{
    const std::lock_guard<std::mutex> lock (publishLock);
    return currentSound;
}

const CaptureEngine::GrainSource* CaptureEngine::getCurrentGrainSource() const noexcept
{
    // This reads the last published slot, not the audio thread's, and returns null after clear
    // even though that slot's grains remain.
    return hasData() ? &grainSources[(size_t) getCurrentSlot()] : nullptr;
}

void CaptureEngine::beginAudioBlock() noexcept
{
    // The flag first: once it says a sound is held, the publication that set it is complete
    // and the fetch below finds it (or already holds it).
    blockHasData = dataPresent.load (std::memory_order_acquire);
    slots.fetch();
}

const Wavetable* CaptureEngine::getBlockWavetable() const noexcept
{
    // blockHasData was latched by beginAudioBlock, so a clear during the block leaves these
    // pointers valid until the next block.
    return blockHasData ? &capturedWavetables[(size_t) slots.readSlot()] : nullptr;
}

const CaptureEngine::GrainSource* CaptureEngine::getBlockGrainSource() const noexcept
{
    return blockHasData ? &grainSources[(size_t) slots.readSlot()] : nullptr;
}

CaptureAnalysis::Rejection CaptureEngine::loadAudioBuffer (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    const auto result = CaptureAnalysis::analyse (buffer, sampleRate);
    publishResult (result, sampleRate);
    return result.rejection;
}

bool CaptureEngine::publishResult (const CaptureAnalysis::Result& result, double sampleRate)
{
    // A rejected sound is reported by the caller; the sound held before plays on.
    if (! result.usable)
        return false;

    publishAnalysis (result.cycle.data(), result.sound, sampleRate, result.frequency, result.confidence, result.pitched);

    Diagnostics found;
    // Frequencies and confidences are appended in step, so index i in each list describes the same
    // window.
    for (const auto& window : result.windows)
    {
        found.windowFrequencies.push_back (window.frequency);
        found.windowConfidences.push_back (window.confidence);
    }
    found.windowInliers = result.inliers;
    found.medianFrequency = result.medianFrequency;
    found.finalFrequency = result.frequency;
    found.finalConfidence = result.confidence;
    found.method = result.method;
    // Any method other than the multi-window one counts as a fallback.
    found.fallbackUsed = result.method != "yin_multiwindow";

    const std::lock_guard<std::mutex> lock (diagnosticsLock);
    diagnostics = std::move (found);
    return true;
}

CaptureEngine::Diagnostics CaptureEngine::getDiagnostics() const
{
    const std::lock_guard<std::mutex> lock (diagnosticsLock);
    return diagnostics;
}

void CaptureEngine::clear()
{
    {
        const std::lock_guard<std::mutex> lock (publishLock);
        // This runs under publishLock so it cannot interleave with a publication; the slots and
        // their wavetables are left untouched.
        dataPresent.store (false, std::memory_order_release);
        rootFrequency.store (defaultRootFrequency, std::memory_order_release);
        confidence.store (0.0f, std::memory_order_release);
        pitched.store (false, std::memory_order_release);
        currentSound = nullptr;
    }

    const std::lock_guard<std::mutex> lock (diagnosticsLock);
    diagnostics = {};
}

} // namespace halvo
