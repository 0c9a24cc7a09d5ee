/*
 * Gives the sources their update steps: a clamped direct value, a block-rate glide toward the last
 * MIDI value, and one-pole coefficients that prepare derives from the follower's times.
 */
#include "modulation/ModulationSource.h"

#include <algorithm>
#include <cmath>

namespace halvo
{

void ValueModulationSource::setValue (float newValue) noexcept
{
    value = std::clamp (newValue, bipolar ? -1.0f : 0.0f, 1.0f);
}

void GlidingValueSource::glideToMidiValue (int midiValue) noexcept
{
    target = std::clamp ((float) midiValue / 127.0f, 0.0f, 1.0f);
}

void GlidingValueSource::processBlock (int numSamples)
{
    constexpr double glideSeconds = 0.02;
    // At 48000 Hz a 512-sample block gives 1 - exp(-512 / 960), about 0.41 of the remaining gap.
    const auto step = (float) (1.0 - std::exp (-(double) numSamples / (sampleRate * glideSeconds)));
    // Snaps to the target within 1e-4, so the glide ends instead of approaching forever.
    value = std::abs (target - value) < 1.0e-4f ? target : value + (target - value) * step;
}

namespace
{
    /** One-pole coefficient for a time constant; a time of 0 or below follows at once. */
    float followerCoefficient (float seconds, double sampleRate) noexcept
    {
        if (seconds <= 0.0f)
            return 1.0f;

        // At 48000 Hz a 1 ms attack gives 1 - exp(-1/48), about 0.0206.
        return (float) (1.0 - std::exp (-1.0 / ((double) seconds * sampleRate)));
    }
} // namespace

void CaptureAmplitudeSource::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;
    attackCoefficient = followerCoefficient (attackTime, sampleRate);
    releaseCoefficient = followerCoefficient (releaseTime, sampleRate);
}

} // namespace halvo
