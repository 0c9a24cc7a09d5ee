#include "capture/CaptureEngine.h"

#include "capture/CaptureAnalysis.h"

#include <algorithm>

namespace halvo
{

CaptureEngine::CaptureEngine()
{
    currentWavetable.store (&capturedWavetables[0], std::memory_order_release);
}

int CaptureEngine::getNextSlot() const noexcept
{
    // With only one sound so far the neighbour is free; otherwise the slot that is neither
    // the current nor the previous sound.
    if (currentSlot == previousSlot)
        return (currentSlot + 1) % numSlots;

    return 3 - currentSlot - previousSlot;
}

void CaptureEngine::publishAnalysis (const float* cycle, const std::vector<float>& sound, double sampleRate,
                                     float newRootFrequency, float newConfidence)
{
    const int slot = getNextSlot();

    capturedWavetables[(size_t) slot].buildFromCycle (cycle, Wavetable::cycleLength);
    auto& grains = grainSources[(size_t) slot];
    grains.samples = sound;
    grains.sampleRate = sampleRate;

    rootFrequency.store (std::clamp (newRootFrequency, 20.0f, 8000.0f), std::memory_order_release);
    confidence.store (newConfidence, std::memory_order_release);
    currentWavetable.store (&capturedWavetables[(size_t) slot], std::memory_order_release);
    currentGrainSource.store (&grains, std::memory_order_release);
    previousSlot = currentSlot;
    currentSlot = slot;
    dataPresent.store (true, std::memory_order_release);
}

void CaptureEngine::loadAudioBuffer (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    const auto result = CaptureAnalysis::analyse (buffer, sampleRate);
    if (! result.usable)
    {
        clear();
        return;
    }

    publishAnalysis (result.cycle.data(), result.sound, sampleRate, result.frequency, result.confidence);

    Diagnostics found;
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
    found.fallbackUsed = result.method != "yin_multiwindow";

    const std::lock_guard<std::mutex> lock (diagnosticsLock);
    diagnostics = std::move (found);
}

CaptureEngine::Diagnostics CaptureEngine::getDiagnostics() const
{
    const std::lock_guard<std::mutex> lock (diagnosticsLock);
    return diagnostics;
}

void CaptureEngine::clear()
{
    dataPresent.store (false, std::memory_order_release);
    currentGrainSource.store (nullptr, std::memory_order_release);
    rootFrequency.store (defaultRootFrequency, std::memory_order_release);
    confidence.store (0.0f, std::memory_order_release);

    const std::lock_guard<std::mutex> lock (diagnosticsLock);
    diagnostics = {};
}

} // namespace halvo
