#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace halvo
{

/** The "Low", "High", "Band" and "Notch" choices of the filter mode parameters. */
enum class FilterMode
{
    Low = 0,
    High = 1,
    Band = 2,
    Notch = 3
};

/** One trapezoidal state-variable stage with 20 ms ramps on cutoff and resonance.
    Coefficients are recomputed only in samples where the ramped values changed. */
class StateVariableFilter
{
public:
    /** Stores the rate, gives both ramps 20 ms with current = target, clears the integrators
        and forces a coefficient update. */
    void prepare (double sampleRate) noexcept;

    void setMode (FilterMode newMode) noexcept { mode = newMode; }
    FilterMode getMode() const noexcept { return mode; }
    double getSampleRate() const noexcept { return sampleRate; }

    /** Sets the ramp targets (a target equal to the current one changes nothing). */
    void setCutoffTarget (float hz) noexcept;
    void setResonanceTarget (float resonance) noexcept;
    float getCutoffTarget() const noexcept { return cutoffRamp.getTargetValue(); }
    float getResonanceTarget() const noexcept { return resonanceRamp.getTargetValue(); }
    float getCurrentCutoff() const noexcept { return cutoffRamp.getCurrentValue(); }
    float getCurrentResonance() const noexcept { return resonanceRamp.getCurrentValue(); }

    /** For a new note: both ramps jump to their targets, the coefficients are recomputed at
        the next sample and the integrators are cleared. */
    void startFromTargets() noexcept;

    inline float processSample (float x) noexcept;

    /** Filters samples in place, exactly as processSample would one at a time. Once both
        ramps stand still the coefficients and the mode are fixed for the rest of the run. */
    void process (float* samples, int numSamples) noexcept;

    /** The exact magnitude (linear) of one stage at a frequency, as the stage would filter it.
        Gives 0 for a frequency that is not finite or not positive, or a rate of 0 or below. */
    static float magnitudeResponse (FilterMode mode, float cutoffHz, float resonance, float frequencyHz, double sampleRate) noexcept;

    /** The cutoff a stage actually uses: 20 Hz at least, 0.45 of the rate at most. */
    static float limitCutoff (float cutoffHz, double sampleRate) noexcept;

    /** Resonance stops short of 1 so that the damping k = 2 - 2r never falls below 0.02. */
    static constexpr float maximumResonance = 0.99f;

private:
    void updateCoefficients (float cutoffHz, float resonance) noexcept;

    /** Both ramps at their targets, and the coefficients made from those targets. */
    bool isSteady() const noexcept
    {
        return ! cutoffRamp.isSmoothing() && ! resonanceRamp.isSmoothing()
            && cutoffRamp.getTargetValue() == lastCutoff && resonanceRamp.getTargetValue() == lastResonance;
    }

    /** One sample through the stage in a mode, moving the two integrator states on. */
    template <FilterMode stepMode>
    float step (float x, float& state1, float& state2) const noexcept;

    template <FilterMode steadyMode>
    void processSteady (float* samples, int numSamples) noexcept;

    double sampleRate = 44100.0;
    FilterMode mode = FilterMode::Low;
    float ic1 = 0.0f, ic2 = 0.0f;
    float g = 0.0f, k = 2.0f, a1 = 1.0f, a2 = 0.0f, a3 = 0.0f;
    float state11 = 1.0f, state12 = 0.0f, state21 = 0.0f, state22 = 1.0f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> cutoffRamp { 1000.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> resonanceRamp { 0.0f };
    float lastCutoff = -1.0f, lastResonance = -1.0f;
};

// Inline: every voice runs up to four of these on every sample.
inline float StateVariableFilter::processSample (float x) noexcept
{
    const float cutoff = cutoffRamp.getNextValue();
    const float resonance = resonanceRamp.getNextValue();

    // The tangent and the division are only paid while a ramp is moving.
    if (cutoff != lastCutoff || resonance != lastResonance)
        updateCoefficients (cutoff, resonance);

    switch (mode)
    {
        case FilterMode::High:  return step<FilterMode::High> (x, ic1, ic2);
        case FilterMode::Band:  return step<FilterMode::Band> (x, ic1, ic2);
        case FilterMode::Notch: return step<FilterMode::Notch> (x, ic1, ic2);
        case FilterMode::Low:
        default:                return step<FilterMode::Low> (x, ic1, ic2);
    }
}

template <FilterMode stepMode>
inline float StateVariableFilter::step (float x, float& state1, float& state2) const noexcept
{
    const float t = x - state2;
    const float bp = a1 * state1 + a2 * t;
    const float lp = state2 + a2 * state1 + a3 * t;

    // The integrators' update (ic1 = 2 bp - ic1, ic2 = 2 lp - ic2) written as one product per
    // state and term: the next sample waits on a multiply and two adds instead of five steps.
    const float next1 = state11 * state1 + state12 * state2 + 2.0f * a2 * x;
    state2 = state21 * state1 + state22 * state2 + 2.0f * a3 * x;
    state1 = next1;

    if constexpr (stepMode == FilterMode::High)
        return x - k * bp - lp;
    else if constexpr (stepMode == FilterMode::Band)
        return bp;
    else if constexpr (stepMode == FilterMode::Notch)
        return x - k * bp;
    else
        return lp;
}

} // namespace halvo
