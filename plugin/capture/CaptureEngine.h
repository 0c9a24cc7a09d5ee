#pragma once

#include "capture/CaptureAnalysis.h"
#include "util/SlotRotation.h"
#include "wavetable/Wavetable.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace halvo
{

/** Holds the sound captured from an input or a dropped file as the two sources the voices
    play: a band-limited single cycle ("Cycle" mode) and the whole normalised sound as a grain
    buffer ("Granular" mode), with its root frequency and a confidence.

    New sounds are published into one of three slots that rotate between the publishing side
    and the audio thread (SlotRotation): the audio thread takes the newest sound once per block
    (beginAudioBlock) and its voices read only that one until the next block, and a
    publication only ever writes the slot the audio thread does not hold, however many sounds
    are published in quick succession. Publications come from the message thread (takes and
    drops) and from a restored state on whichever thread the host restores it, so they run
    under one lock. Beside the slots the engine keeps the current sound as an unchanging record
    (getCurrentSound), which a host saving the state copies from any thread. */
class CaptureEngine
{
public:
    /** The mono sound a grain player reads, with its sample rate. */
    struct GrainSource
    {
        std::vector<float> samples;
        double sampleRate = 44100.0;
    };

    /** The root frequency reported while no sound is held: middle C. */
    static constexpr float defaultRootFrequency = 261.62576f;
    static constexpr float lowestRootFrequency = 20.0f, highestRootFrequency = 8000.0f;
    static constexpr int numSlots = SlotRotation::numSlots;

    /** The longest grain source kept: ten seconds at 48 kHz, the most a dropped file gives at
        that rate (a take lasts four seconds at most). Longer sounds, from files at higher
        rates, keep their beginning, so what plays is always what a saved state holds. */
    static constexpr int maxGrainSamples = 480000;

    /** Everything the voices play of a captured sound, as published: the single cycle before
        band-limiting, the grain source and the analysis's root and confidence. */
    struct Sound
    {
        std::array<float, Wavetable::cycleLength> cycle {};
        GrainSource grains;
        float rootFrequency = defaultRootFrequency;
        float confidence = 0.0f;
        bool pitched = false;
    };

    /** What the last analysis found, for the editor's readout. */
    struct Diagnostics
    {
        std::vector<float> windowFrequencies;  // Hz, 0 for a window without a pitch
        std::vector<float> windowConfidences;  // 0..1, the clarity of each window's pitch
        std::vector<int> windowInliers;        // 1 for windows in the final average
        float medianFrequency = 0.0f;
        float finalFrequency = 0.0f;
        float finalConfidence = 0.0f;
        bool fallbackUsed = false;
        juce::String method;                   // "yin_multiwindow", "zero_crossing_fallback", "whole_buffer_fallback",
                                               // "restored" (from a saved state, without windows)
    };

    CaptureEngine();

    //==============================================================================
    // Message thread.

    /** Analyses a recorded or dropped sound (any channel count, mixed to mono) into a root
        pitch, a single cycle and a grain source and publishes them. A sound the analysis
        rejects (empty, silent, too short) changes nothing: the sound held before stays.
        Returns the rejection, Rejection::none when the sound was published. Heavy: never call
        it on the audio thread. */
    CaptureAnalysis::Rejection loadAudioBuffer (const juce::AudioBuffer<float>& buffer, double sampleRate);

    /** The second half of loadAudioBuffer, for an analysis made elsewhere (on a worker
        thread): publishes a usable result and leaves everything as it was for a rejected one.
        Returns whether the result was published. */
    bool publishResult (const CaptureAnalysis::Result& result, double sampleRate);

    /** A consistent copy of what the last analysis found. */
    Diagnostics getDiagnostics() const;

    /** Makes a new sound current: band-limits its 2048-sample cycle into a free slot's
        wavetable, copies the sound (its first maxGrainSamples) into that slot's grain source
        and switches the voices over to it. The root frequency is clamped to 20..8000 Hz;
        rootFound says whether it was found or assumed for a sound without a pitch. */
    void publishAnalysis (const float* cycle, const std::vector<float>& sound, double sampleRate,
                          float rootFrequency, float confidence, bool rootFound = true);

    /** Makes a sound current again as getCurrentSound gave it (a restored state), so that
        the voices play it exactly as before. The diagnostics keep only its root and
        confidence (method "restored"). */
    void publishSound (const Sound& sound);

    /** The current sound, unchanged for as long as it is held; null while none is. Any
        thread. */
    std::shared_ptr<const Sound> getCurrentSound() const;

    /** Forgets the sound: voices stop playing it at their next block. The slots' wavetables
        stay in place, since a voice may still be reading one during this block. */
    void clear();

    /** The slot the next publication fills, and the slot of the newest sound. */
    int getNextSlot() const noexcept { return slots.writeSlot(); }
    int getCurrentSlot() const noexcept { return slots.lastPublishedSlot(); }

    /** The newest sound, as the message thread sees it (the grain source is null while no
        sound is held). */
    const Wavetable* getCurrentWavetable() const noexcept { return &capturedWavetables[(size_t) getCurrentSlot()]; }
    const GrainSource* getCurrentGrainSource() const noexcept;

    float getConfidence() const noexcept { return confidence.load (std::memory_order_acquire); }
    /** The held sound's root was found by the analysis, not assumed for want of a pitch. */
    bool isPitched() const noexcept { return pitched.load (std::memory_order_acquire); }

    //==============================================================================
    // Audio thread: what the voices play during one block.

    /** Takes the newest published sound (or none, after clear) for the block about to run.
        Call once at the start of every audio block, before any voice renders. */
    void beginAudioBlock() noexcept;

    bool hasBlockData() const noexcept { return blockHasData; }
    /** The sound of this block, or null when none is held. */
    const Wavetable* getBlockWavetable() const noexcept;
    const GrainSource* getBlockGrainSource() const noexcept;

    //==============================================================================
    // Any thread, lock-free.

    bool hasData() const noexcept { return dataPresent.load (std::memory_order_acquire); }
    float getRootFrequency() const noexcept { return rootFrequency.load (std::memory_order_acquire); }

private:
    /** Fills the free slot from the record and makes both current; publishLock held. */
    void publishLocked (std::shared_ptr<const Sound> sound);

    mutable std::mutex publishLock;
    std::shared_ptr<const Sound> currentSound;
    std::array<Wavetable, numSlots> capturedWavetables;
    std::array<GrainSource, numSlots> grainSources;
    SlotRotation slots;
    bool blockHasData = false;   // audio thread
    std::atomic<bool> dataPresent { false };
    std::atomic<float> rootFrequency { defaultRootFrequency };
    std::atomic<float> confidence { 0.0f };
    std::atomic<bool> pitched { false };

    mutable std::mutex diagnosticsLock;
    Diagnostics diagnostics;
};

} // namespace halvo
