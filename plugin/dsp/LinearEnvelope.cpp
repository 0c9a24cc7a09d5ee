#include "dsp/LinearEnvelope.h"

#include <algorithm>

namespace halvo
{

namespace
{
    /** Level change per sample for a segment of the given length. A segment of no length (or
        a missing sample rate) completes in one sample. */
    float perSampleRate (float seconds, double sampleRate) noexcept
    {
        if (seconds <= 0.0f || sampleRate <= 0.0)
            return 1.0f;

        return 1.0f / (float) (seconds * sampleRate);
    }
} // namespace

void LinearEnvelope::setSampleRate (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    updateRates();
}

void LinearEnvelope::setParameters (float attackSeconds, float decaySeconds, float newSustain, float releaseSeconds) noexcept
{
    attackTime = attackSeconds;
    decayTime = decaySeconds;
    sustainLevel = std::clamp (newSustain, 0.0f, 1.0f);
    releaseTime = releaseSeconds;
    updateRates();
}

void LinearEnvelope::updateRates() noexcept
{
    attackRate = perSampleRate (attackTime, sampleRate);
    // The decay covers only the distance from the peak down to the sustain level.
    decayRate = std::max (0.0f, 1.0f - sustainLevel) * perSampleRate (decayTime, sampleRate);
    releaseRate = perSampleRate (releaseTime, sampleRate);
}

void LinearEnvelope::noteOn() noexcept
{
    stage = attack;
    level = 0.0f;
}

void LinearEnvelope::noteOff() noexcept
{
    if (stage != idle)
        stage = release;
}

void LinearEnvelope::reset() noexcept
{
    stage = idle;
    level = 0.0f;
}

void LinearEnvelope::advance (int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        step();
        // Held at the sustain level or at rest, further steps leave the envelope as it is now:
        // a mod envelope spends most of a long note there.
        if (stage == sustain || stage == idle)
            return;
    }
}

} // namespace halvo
