/*
 * Plays a captured sound for one voice, either as a single cycle through a TableOscillator or as
 * grains. prepare fixes the rates and the grain size, startNote and adopt pick up the engine's
 * cycle and sound, and setPitch sets the speeds. In grain mode, each sample starts a grain every
 * grainHop samples in the first free of the four slots. It then sums the active grains'
 * Hann-windowed reads and moves the play-head on through the sound at the source's own rate.
 */
#include "voice/CapturePlayer.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float twoPi = 6.28318530717958647692f;
}

namespace halvo
{

void CapturePlayer::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    cycle.sampleRate = newSampleRate;
    cycle.phase = 0.0f;

    // Example: at 44100 Hz the length is 2205 and the hop 1102. At 192000 Hz, 9600 is clamped to
    // 8192 with a hop of 4096.
    grainLength = std::clamp ((int) (0.05 * newSampleRate), 256, 8192);
    grainHop = grainLength / 2;

    for (auto& grain : grains)
        grain.active = false;

    playHead = 0.0;
    spawnCountdown = 0;
}

void CapturePlayer::startNote (const CaptureEngine* engine) noexcept
{
    cycle.table = engine != nullptr ? engine->getBlockWavetable() : nullptr;
    cycle.phase = 0.0f;

    for (auto& grain : grains)
        grain.active = false;

    playHead = 0.0;
    spawnCountdown = 0;
}

bool CapturePlayer::adopt (const CaptureEngine* engine) noexcept
{
    const Wavetable* newCycle = nullptr;
    // Cleared first, so an engine without a sound leaves grain mode silent. A non-positive source
    // rate falls back to 44100.
    source = nullptr;
    sourceLength = 0;

    if (engine != nullptr && engine->hasBlockData())
    {
        newCycle = engine->getBlockWavetable();

        if (const auto* grainSource = engine->getBlockGrainSource())
        {
            source = grainSource->samples.data();
            sourceLength = (int) grainSource->samples.size();
            sourceSampleRate = grainSource->sampleRate > 0.0 ? grainSource->sampleRate : 44100.0;
        }
    }

    const bool changed = newCycle != cycle.table;
    cycle.table = newCycle;
    return changed;
}

void CapturePlayer::setPitch (double cycleFrequencyHz, float grainPitchRatio) noexcept
{
    cycle.setFrequency (cycleFrequencyHz);
    pitchRatio = std::clamp (grainPitchRatio, 1.0f / 32.0f, 32.0f);
}

void CapturePlayer::startGrain() noexcept
{
    // When all four slots are busy, no grain starts this time.
    for (auto& grain : grains)
    {
        if (! grain.active)
        {
            grain = { true, playHead, 0.0, 0 };
            return;
        }
    }
}

float CapturePlayer::readSource (double position) const noexcept
{
    const double length = (double) sourceLength;
    // Wraps any position into 0..length. A NaN result, or one rounded up to length, falls back to
    // 0. Example with length 1000: 1002.5 reads halfway between samples 2 and 3.
    double wrapped = position - length * std::floor (position / length);
    if (! (wrapped >= 0.0 && wrapped < length))
        wrapped = 0.0;

    const int index = (int) wrapped;
    const int nextIndex = index + 1 < sourceLength ? index + 1 : 0;
    const float fraction = (float) (wrapped - (double) index);
    return source[index] + (source[nextIndex] - source[index]) * fraction;
}

void CapturePlayer::skip (bool granular, int numSamples) noexcept
{
    if (! granular)
    {
        cycle.advance (numSamples);
        return;
    }

    // The grains' spawning and ageing carry on unheard; without a sound there are none.
    for (int i = 0; i < numSamples && source != nullptr; ++i)
        nextGrainSample();
}

float CapturePlayer::nextGrainSample() noexcept
{
    if (source == nullptr || sourceLength < minimumSourceLength || grainLength < 1)
        return 0.0f;

    // After startNote the countdown is 0, so a grain starts at the first sample. After that, one
    // starts every grainHop samples.
    if (spawnCountdown-- <= 1)
    {
        startGrain();
        spawnCountdown = grainHop;
    }

    // Grains read at the played pitch; the play-head itself walks through the sound at its
    // own speed, so the sound's timing does not follow the key.
    const double sourceStep = sourceSampleRate / sampleRate;
    // Example with the same input and output rate and a ratio of 2: grains read two source samples
    // per output sample while the play-head moves one.
    const double grainStep = (double) pitchRatio * sourceStep;
    const float twoPiOverLength = twoPi / (float) grainLength;

    float sum = 0.0f;
    for (auto& grain : grains)
    {
        if (! grain.active)
            continue;

        // The window rises from 0 at age 0 to 1 at half the grain's length, so grains fade in and
        // out without clicks.
        const float window = 0.5f * (1.0f - std::cos (twoPiOverLength * (float) grain.age));
        sum += readSource (grain.start + grain.offset) * window;

        grain.offset += grainStep;
        if (++grain.age >= grainLength)
            grain.active = false;
    }

    playHead += sourceStep;
    if (playHead >= (double) sourceLength)
        playHead -= (double) sourceLength;

    return sum;
}

} // namespace halvo
