#pragma once

#include "util/SlotRotation.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace halvo
{

/** The "PREVIEW ORIGINAL" player: plays the newest captured or dropped sound as it was
    recorded, at its own rate, into the processor's output.

    Threads: publish() is the single writer of the sounds; takes and drops call it on the
    message thread and restored states on a host's thread, so it runs under a lock of its own.
    It fills a slot the player is not reading and publishes it; the player takes the newest
    sound at the start of a block it plays and starts again only from the preview button. The
    interpolator belongs to the audio thread: the button asks for a restart and the next block
    resets it, so a quick stop and start never touches it while a block runs. addTo() never
    allocates, locks or waits. */
class CapturePreviewPlayer
{
public:
    //==============================================================================
    // Message thread, while the audio thread is stopped.

    /** Sizes the scratch for the blocks the host announced (a longer block than announced
        previews only its first scratch-full) and takes the output rate. */
    void prepare (double sampleRate, int samplesPerBlock);

    //==============================================================================
    // Any thread but the audio thread.

    /** Makes a copy of the sound the previewed one, without playing it; a sound without a
        rate plays at the output rate. */
    void publish (const juce::AudioBuffer<float>& buffer, double sampleRate);

    /** The preview button: stops a playing preview, or plays the previewed sound from its
        start when there is one. */
    void toggle() noexcept;
    void stop() noexcept { playing.store (false); }

    bool isPlaying() const noexcept { return playing.load(); }
    int getLength() const noexcept { return length.load(); }
    /** Moves on with every sound made the previewed one, so that a display notices a new sound
        of the same length as the last. */
    uint32_t getSoundCount() const noexcept { return soundCount.load(); }
    int getReadPosition() const noexcept { return readPosition.load(); }
    double getSampleRate() const noexcept { return soundSampleRate.load(); }

    /** A copy of the newest previewed sound that never changes, for a display: a host restoring
        states on its own thread refills the slots, but never this copy while it is held. Null
        before the first sound. */
    std::shared_ptr<const juce::AudioBuffer<float>> getSoundCopy() const;

    /** Slot of the newest sound, and the sound a slot holds (the publishing thread). */
    int getCurrentSlot() const noexcept { return rotation.lastPublishedSlot(); }
    const juce::AudioBuffer<float>& getSlot (int index) const { return sounds[(size_t) index].buffer; }

    //==============================================================================
    // Audio thread.

    /** While playing, adds the next stretch of the sound to every channel of the buffer and
        stops at the sound's end. The processor adds it after the voices, so that the effects
        and the master gain apply to it as to the synth. */
    void addTo (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

private:
    struct Sound
    {
        juce::AudioBuffer<float> buffer;
        double sampleRate = 0.0;
    };

    std::array<Sound, SlotRotation::numSlots> sounds;
    mutable std::mutex publishLock;
    std::shared_ptr<const juce::AudioBuffer<float>> soundCopy;   // under publishLock
    SlotRotation rotation;

    std::atomic<double> soundSampleRate { 0.0 };
    std::atomic<int> length { 0 };
    std::atomic<int> readPosition { 0 };
    std::atomic<bool> playing { false };
    std::atomic<bool> restartPending { false };
    std::atomic<uint32_t> soundCount { 0 };

    juce::AudioBuffer<float> scratch;
    juce::LagrangeInterpolator interpolator;
    double outputRate = 44100.0;
};

} // namespace halvo
