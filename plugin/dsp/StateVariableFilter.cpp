/*
 * Holds the parts of the trapezoidal state-variable stage that are not inline: clamping the
 * cutoff, preparing the 20 ms linear ramps, setting ramp targets, building coefficients from the
 * ramped cutoff and resonance, running blocks, and computing an exact magnitude curve for display.
 * prepare() gives the ramps the sample rate, and it must run before any samples are processed. The
 * stage keeps its integrators (ic1, ic2) and the cutoff and resonance its coefficients were last
 * built from (lastCutoff, lastResonance). Setting those two to -1 makes the next sample rebuild
 * the coefficients. process() runs one sample at a time while a ramp moves, then switches to a
 * loop specialised for the mode.
 */
#include "dsp/StateVariableFilter.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace halvo
{

namespace
{
    // Cutoff and resonance changes glide over this time so that modulation does not click.
    constexpr double rampSeconds = 0.02;

    constexpr float minimumCutoffHz = 20.0f;
    // At 44.1 kHz this caps the cutoff at 19845 Hz. Near 0.5, tan (pi * fc / fs) grows without
    // bound.
    constexpr double maximumCutoffFraction = 0.45;  // of the sample rate, safely below Nyquist

    template <typename Ramp>
    void setRampTarget (Ramp& ramp, float target) noexcept
    {
        // A target that only differs by rounding must not restart a glide that is already there.
        if (juce::approximatelyEqual (target, ramp.getTargetValue()))
            return;

        ramp.setTargetValue (target);
    }
} // namespace

float StateVariableFilter::limitCutoff (float cutoffHz, double sampleRate) noexcept
{
    // A NaN fails this test and reaches std::min, which then returns its first argument, the
    // maximum.
    if (cutoffHz < minimumCutoffHz)
        return minimumCutoffHz;

    // At 48 kHz a 30000 Hz request becomes 21600 Hz.
    return std::min ((float) (maximumCutoffFraction * sampleRate), cutoffHz);
}

void StateVariableFilter::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;

    // With no valid rate the ramps keep their earlier timing, but the integrators are still
    // cleared.
    if (sampleRate > 0.0)
    {
        cutoffRamp.reset (sampleRate, rampSeconds);
        resonanceRamp.reset (sampleRate, rampSeconds);
    }

    startFromTargets();
}

void StateVariableFilter::setCutoffTarget (float hz) noexcept
{
    setRampTarget (cutoffRamp, hz);
}

void StateVariableFilter::setResonanceTarget (float resonance) noexcept
{
    setRampTarget (resonanceRamp, resonance);
}

void StateVariableFilter::startFromTargets() noexcept
{
    cutoffRamp.setCurrentAndTargetValue (cutoffRamp.getTargetValue());
    resonanceRamp.setCurrentAndTargetValue (resonanceRamp.getTargetValue());

    ic1 = 0.0f;
    ic2 = 0.0f;
    // No positive ramp value equals -1, so the first sample rebuilds the coefficients.
    lastCutoff = -1.0f;
    lastResonance = -1.0f;
}

void StateVariableFilter::updateCoefficients (float cutoffHz, float resonance) noexcept
{
    // The prewarped gain: 1 kHz at 48 kHz gives tan (0.0654) ≈ 0.0655.
    g = (float) std::tan (juce::MathConstants<double>::pi * (double) cutoffHz / sampleRate);
    // A resonance of 0 gives k = 2, which is fully damped. A resonance of 0.99 gives k = 0.02.
    k = 2.0f - 2.0f * resonance;
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
    // Folds ic1 = 2 bp - ic1 and ic2 = 2 lp - ic2 into a matrix. Substituting bp = a1 ic1 + a2 (x
    // - ic2) gives ic1' = (2 a1 - 1) ic1 - 2 a2 ic2 + 2 a2 x, and likewise for ic2.
    state11 = 2.0f * a1 - 1.0f;
    state12 = -2.0f * a2;
    state21 = 2.0f * a2;
    state22 = 1.0f - 2.0f * a3;

    // Both processSample's change test and isSteady() compare against these.
    lastCutoff = cutoffHz;
    lastResonance = resonance;
}

void StateVariableFilter::process (float* samples, int numSamples) noexcept
{
    int i = 0;
    // Runs one sample at a time until both ramps have stopped and the coefficients match the
    // targets. A run that ends first never reaches the specialised loop.
    for (; i < numSamples && ! isSteady(); ++i)
        samples[i] = processSample (samples[i]);

    if (i == numSamples)
        return;

    switch (mode)
    {
        case FilterMode::High:  processSteady<FilterMode::High> (samples + i, numSamples - i); break;
        case FilterMode::Band:  processSteady<FilterMode::Band> (samples + i, numSamples - i); break;
        case FilterMode::Notch: processSteady<FilterMode::Notch> (samples + i, numSamples - i); break;
        case FilterMode::Low:
        default:                processSteady<FilterMode::Low> (samples + i, numSamples - i); break;
    }
}

template <FilterMode steadyMode>
void StateVariableFilter::processSteady (float* samples, int numSamples) noexcept
{
    // The states stay in registers for the run.
    float state1 = ic1, state2 = ic2;
    for (int i = 0; i < numSamples; ++i)
        samples[i] = step<steadyMode> (samples[i], state1, state2);

    ic1 = state1;
    ic2 = state2;
}

float StateVariableFilter::magnitudeResponse (FilterMode mode, float cutoffHz, float resonance,
                                              float frequencyHz, double sampleRate) noexcept
{
    if (! std::isfinite (frequencyHz) || frequencyHz <= 0.0f || sampleRate <= 0.0)
        return 0.0f;

    using Complex = std::complex<double>;

    // z^-1 = e^(-j omega) lies on the unit circle.
    const double omega = juce::MathConstants<double>::twoPi * (double) frequencyHz / sampleRate;
    const Complex zInverse (std::cos (omega), -std::sin (omega));
    const Complex onePlusZInverse = 1.0 + zInverse;

    // At Nyquist the bilinear map sends s to infinity: only the s^2 numerators survive.
    if (std::abs (onePlusZInverse) < 1.0e-9)
        return (mode == FilterMode::High || mode == FilterMode::Notch) ? 1.0f : 0.0f;

    // The same prewarped g as the running stage, so the curve matches what is heard.
    const double cutoff = (double) limitCutoff (cutoffHz, sampleRate);
    const double prewarped = std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate);
    // The bilinear map divided by the prewarped gain puts the cutoff at s = j, as in the running
    // stage.
    const Complex s = (1.0 - zInverse) / onePlusZInverse / prewarped;
    // The resonance is clamped to 0..maximumResonance before the damping is formed.
    const double damping = 2.0 - 2.0 * (double) juce::jlimit (0.0f, maximumResonance, resonance);

    const Complex denominator = s * s + damping * s + 1.0;
    // The denominator vanishes only at an undamped pole. The value 1 stands in for an unbounded
    // peak there.
    if (std::abs (denominator) < 1.0e-12)
        return 1.0f;

    Complex numerator;
    switch (mode)
    {
        case FilterMode::High:  numerator = s * s; break;
        case FilterMode::Band:  numerator = s; break;
        // s^2 + 1 is zero at s = j, so the notch falls exactly at the cutoff.
        case FilterMode::Notch: numerator = s * s + 1.0; break;
        case FilterMode::Low:
        default:                numerator = 1.0; break;
    }

    const double magnitude = std::abs (numerator / denominator);
    // Any infinity or NaN left by the arithmetic reads as silence.
    return std::isfinite (magnitude) ? (float) magnitude : 0.0f;
}

} // namespace halvo
