/*
 * Builds one filter slot from optional drive, one or two state variable stages in series and a
 * wet/dry mix, and pairs two slots in FilterSection, either in series or in parallel with their
 * outputs averaged. update loads both slots' parameters and then pushes key-tracked cutoff and
 * resonance targets to the stages. startNote moves the stages straight to those targets, and
 * process works through each block in runs of at most maximumRunLength samples, so the dry copy
 * fits a fixed array on the stack. prepare must come before any of these.
 */
#include "dsp/DualFilter.h"

#include <cmath>

namespace halvo
{

namespace
{
    // The 24 dB chain would peak twice as hard as one stage; the first stage takes half the resonance.
    constexpr float firstOfTwoStagesResonanceScale = 0.5f;
} // namespace

//==============================================================================
void DualFilter::prepare (double sampleRate) noexcept
{
    for (auto& stage : stages)
        stage.prepare (sampleRate);
}

void DualFilter::load (const SingleFilterParams& newParams) noexcept
{
    params = newParams;
    // Slope 1 selects the 24 dB chain of two stages; any other value uses one.
    stageCount = params.slope == 1 ? 2 : 1;

    // Out-of-range mode values are clamped to the four modes 0..3.
    const auto mode = (FilterMode) juce::jlimit (0, 3, (int) params.mode);
    for (auto& stage : stages)
        stage.setMode (mode);

    const float drive = params.drive;
    driveGain = 3.0f * drive + 1.0f;
    // Drive 0.5 gives a gain of 2.5 and a weight of 0.5 / tanh(2.5), about 0.507. At or below
    // inaudibleAmount the weight is 0, and process skips the drive entirely.
    normalisedDriveWeight = drive > inaudibleAmount ? (1.0f - drive) / std::tanh (driveGain) : 0.0f;
}

void DualFilter::pushCutoff (float keyFrequencyHz) noexcept
{
    pushCutoff (stages, stageCount, params, keyFrequencyHz);
}

void DualFilter::pushCutoff (std::array<StateVariableFilter, 2>& filterStages, int count,
                             const SingleFilterParams& settings, float keyFrequencyHz) noexcept
{
    if (count <= 0)
        return;

    // At a key equal to keyTrackReference the cutoff is unchanged. At twice that frequency,
    // tracking 1 doubles the cutoff and tracking 0.5 multiplies it by 1.5.
    const float trackedCutoff = ((keyFrequencyHz / keyTrackReference - 1.0f) * settings.keyTrack + 1.0f) * settings.cutoff;
    const float fullResonance = juce::jlimit (0.0f, StateVariableFilter::maximumResonance, settings.resonance);

    if (count >= 2)
    {
        const float halfResonance = juce::jlimit (0.0f, StateVariableFilter::maximumResonance,
                                                  settings.resonance * firstOfTwoStagesResonanceScale);

        // Both stages get the same tracked cutoff, each limited against its own sample rate.
        for (auto& stage : filterStages)
            stage.setCutoffTarget (StateVariableFilter::limitCutoff (trackedCutoff, stage.getSampleRate()));

        filterStages[0].setResonanceTarget (halfResonance);
        filterStages[1].setResonanceTarget (fullResonance);
    }
    else
    {
        // With one stage only stage 0 is updated; stage 1 keeps stale targets but is not run.
        filterStages[0].setCutoffTarget (StateVariableFilter::limitCutoff (trackedCutoff, filterStages[0].getSampleRate()));
        filterStages[0].setResonanceTarget (fullResonance);
    }
}

void DualFilter::startFromTargets() noexcept
{
    for (auto& stage : stages)
        stage.startFromTargets();
}

void DualFilter::process (float* samples, int numSamples) noexcept
{
    if (isBypassed())
        return;

    for (int start = 0; start < numSamples; start += maximumRunLength)
    {
        float* run = samples + start;
        const int length = std::min (maximumRunLength, numSamples - start);

        // The unfiltered run is kept for the dry part of the mix, since the stages overwrite run
        // in place.
        std::array<float, maximumRunLength> input;
        std::copy (run, run + length, input.begin());

        if (params.drive > inaudibleAmount)
            for (int i = 0; i < length; ++i)
                run[i] = driven (run[i]);

        // Guards against a stage count larger than the array.
        const int activeStages = std::min (stageCount, (int) stages.size());
        for (int stage = 0; stage < activeStages; ++stage)
            stages[(size_t) stage].process (run, length);

        // Mix 0.25 gives 0.75 of the dry input plus 0.25 of the filtered signal.
        const float wet = params.mix, dry = 1.0f - params.mix;
        for (int i = 0; i < length; ++i)
            run[i] = dry * input[(size_t) i] + wet * run[i];
    }
}

//==============================================================================
void FilterSection::process (float* samples, int numSamples) noexcept
{
    // Any routing other than 1 is series: filter2 works on filter1's output.
    if (routing != 1)
    {
        filter1.process (samples, numSamples);
        filter2.process (samples, numSamples);
        return;
    }

    for (int start = 0; start < numSamples; start += DualFilter::maximumRunLength)
    {
        float* run = samples + start;
        const int length = std::min (DualFilter::maximumRunLength, numSamples - start);

        std::array<float, DualFilter::maximumRunLength> second;
        // In parallel both filters start from the same input, so filter2 works on a copy.
        std::copy (run, run + length, second.begin());
        filter1.process (run, length);
        filter2.process (second.data(), length);

        // Halving the sum keeps two bypassed filters at unity gain.
        for (int i = 0; i < length; ++i)
            run[i] = (run[i] + second[(size_t) i]) * 0.5f;
    }
}

void FilterSection::prepare (double sampleRate) noexcept
{
    filter1.prepare (sampleRate);
    filter2.prepare (sampleRate);
}

void FilterSection::update (const SingleFilterParams& newFilter1, const SingleFilterParams& newFilter2,
                            int newRouting, float keyFrequencyHz) noexcept
{
    filter1.load (newFilter1);
    filter2.load (newFilter2);
    routing = newRouting;

    filter1.pushCutoff (keyFrequencyHz);
    filter2.pushCutoff (keyFrequencyHz);
}

void FilterSection::startNote() noexcept
{
    // update must run first, so that the targets the stages start from are the new note's.
    filter1.startFromTargets();
    filter2.startFromTargets();
}

float FilterSection::keyFrequency (float note, float bendSemitones) noexcept
{
    const float hz = 440.0f * std::exp2 ((note + bendSemitones - 69.0f) / 12.0f);
    // A non-finite or non-positive result falls back to the reference frequency, where key
    // tracking leaves the cutoff unchanged. Note 69 gives 440 Hz; note 81 gives 880 Hz.
    return std::isfinite (hz) && hz > 0.0f ? hz : DualFilter::keyTrackReference;
}

} // namespace halvo
