#include "engine/CapturePreviewPlayer.h"

#include <algorithm>
#include <cmath>

namespace halvo
{

namespace
{
    constexpr int minScratchSamples = 512;
    constexpr double fallbackOutputRate = 44100.0;
} // namespace

void CapturePreviewPlayer::prepare (double sampleRate, int samplesPerBlock)
{
    const int scratchSize = std::max (minScratchSamples, samplesPerBlock);
    if (scratch.getNumChannels() != 1 || scratch.getNumSamples() != scratchSize)
        scratch.setSize (1, scratchSize);
    interpolator.reset();
    outputRate = sampleRate > 0.0 ? sampleRate : fallbackOutputRate;
}

void CapturePreviewPlayer::publish (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    const std::lock_guard<std::mutex> lock (publishLock);

    // The rotation hands out a slot the player cannot be reading; the copy may reallocate it.
    auto& destination = sounds[(size_t) rotation.writeSlot()];
    destination.buffer.makeCopyOf (buffer);
    destination.sampleRate = sampleRate;
    rotation.publish();

    soundCopy = std::make_shared<const juce::AudioBuffer<float>> (buffer);

    readPosition.store (0);
    length.store (destination.buffer.getNumSamples());
    soundSampleRate.store (sampleRate);
    soundCount.fetch_add (1);
}

std::shared_ptr<const juce::AudioBuffer<float>> CapturePreviewPlayer::getSoundCopy() const
{
    const std::lock_guard<std::mutex> lock (publishLock);
    return soundCopy;
}

void CapturePreviewPlayer::toggle() noexcept
{
    if (playing.load())
    {
        playing.store (false);
        return;
    }

    if (length.load() <= 0)
        return;

    // The next block resets the interpolator before it reads anything.
    readPosition.store (0);
    restartPending.store (true);
    playing.store (true);
}

void CapturePreviewPlayer::addTo (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    if (! playing.load())
        return;

    if (restartPending.exchange (false))
    {
        interpolator.reset();
        readPosition.store (0);
    }

    // The newest sound, if one came since the last block; the player starts it from the top.
    if (rotation.fetch())
    {
        interpolator.reset();
        readPosition.store (0);
    }

    const auto& sound = sounds[(size_t) rotation.readSlot()];
    const auto* slot = &sound.buffer;
    if (slot->getNumChannels() < 1)
    {
        playing.store (false);
        return;
    }

    const double ratio = (sound.sampleRate > 0.0 ? sound.sampleRate : outputRate) / outputRate;
    const int soundLength = slot->getNumSamples();
    int position = readPosition.load();
    int numOut = 0;

    if (position < soundLength)
    {
        // Only as many output samples as the remaining input fully covers.
        const double covered = std::floor ((double) (soundLength - position) / ratio);
        numOut = (int) std::min ({ covered, (double) scratch.getNumSamples(), (double) numSamples });

        if (numOut > 0)
        {
            // The interpolator carries its history and fractional position from block to block;
            // it is told how much input there is, so it never reads past the sound's end.
            auto* out = scratch.getWritePointer (0);
            const int consumed = interpolator.process (ratio, slot->getReadPointer (0, position), out,
                                                       numOut, soundLength - position, 0);

            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                buffer.addFrom (channel, 0, out, numOut);

            position += consumed;
            readPosition.store (position);
        }
    }

    if (numOut <= 0 || position >= soundLength)
        playing.store (false);
}

} // namespace halvo
