/*
 * Final processing of a block: master gain in decibels, a soft clipper that bends only samples
 * above softClipThreshold, and a peak reading across channels. Each function works on the first
 * min(numSamples, buffer length) samples of every channel.
 */
#include "engine/OutputStage.h"

#include "dsp/FastMath.h"

#include <cmath>

namespace halvo::output
{

float masterGainFactor (float gainDb) noexcept
{
    // -60 dB, the bottom of the master gain parameter, and anything lower give silence rather than
    // 0.001; 6 dB gives about 1.995.
    return gainDb > -60.0f ? std::pow (10.0f, gainDb / 20.0f) : 0.0f;
}

void applyMasterGain (juce::AudioBuffer<float>& buffer, int numSamples, float gainDb) noexcept
{
    const int n = std::min (numSamples, buffer.getNumSamples());
    if (n <= 0)
        return;

    const float gain = masterGainFactor (gainDb);

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        // Unity gain leaves the samples untouched.
        if (gain == 0.0f)
            juce::FloatVectorOperations::clear (buffer.getWritePointer (channel), n);
        else if (gain != 1.0f)
            juce::FloatVectorOperations::multiply (buffer.getWritePointer (channel), gain, n);
    }
}

float softClipSample (float x) noexcept
{
    // NaN or infinite input becomes silence instead of being passed on.
    if (! std::isfinite (x))
        return 0.0f;

    const float magnitude = std::abs (x);
    if (magnitude <= softClipThreshold)
        return x;

    constexpr float headroom = 1.0f - softClipThreshold; // 0.0199999809 in single precision
    // Only the excess over the threshold goes through fastmath::tanh and is scaled into the
    // headroom. The sign is put back afterwards.
    const float bent = softClipThreshold + headroom * fastmath::tanh (magnitude - softClipThreshold);
    return x < 0.0f ? -bent : bent;
}

void applySoftClip (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const int n = std::min (numSamples, buffer.getNumSamples());

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);
        for (int i = 0; i < n; ++i)
            samples[i] = softClipSample (samples[i]);
    }
}

float peakOf (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const int n = std::min (numSamples, buffer.getNumSamples());
    if (n <= 0)
        return 0.0f;

    float peak = 0.0f;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        peak = std::max (peak, buffer.getMagnitude (channel, 0, n));

    return peak;
}

} // namespace halvo::output
