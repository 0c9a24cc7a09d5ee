#pragma once

#include "dsp/FastMath.h"
#include "dsp/SingleFilterParams.h"
#include "dsp/StateVariableFilter.h"

#include <algorithm>
#include <array>

namespace halvo
{

/** One of the voice's two filters: one state-variable stage for "12 dB", two for "24 dB",
    with drive, dry/wet mix and key tracking. */
struct DualFilter
{
    /** The note frequency at which key tracking leaves the cutoff unchanged (C3). */
    static constexpr float keyTrackReference = 130.81f;

    /** Below this a mix or a drive is inaudible, and skipping the work keeps the signal bit-exact. */
    static constexpr float inaudibleAmount = 1.0e-4f;

    static constexpr float maximumDrivenLevel = 2.0f;

    std::array<StateVariableFilter, 2> stages;
    int stageCount = 1;
    SingleFilterParams params;

    /** The drive curve's block constants, derived from params.drive by load(): the gain G = 3d + 1
        and the weight (1 - d) / tanh (G) of the level-normalised part, so that the per-sample path
        needs a single tanh. */
    float driveGain = 1.0f;
    float normalisedDriveWeight = 0.0f;

    void prepare (double sampleRate) noexcept;

    /** Takes the filter's settings for this block: stage count from the slope, both stages'
        mode from the filter's mode, and the drive curve's constants. Settings are changed
        through here rather than by writing params directly. */
    void load (const SingleFilterParams& newParams) noexcept;

    /** Sets the stages' cutoff and resonance targets from the settings and the key frequency. */
    void pushCutoff (float keyFrequencyHz) noexcept;

    static void pushCutoff (std::array<StateVariableFilter, 2>& stages, int stageCount,
                            const SingleFilterParams& params, float keyFrequencyHz) noexcept;

    /** Ramps jump to their targets and the integrators clear, for a new note. */
    void startFromTargets() noexcept;

    /** True when the filter passes its input untouched (disabled, or mix 1e-4 or less). */
    bool isBypassed() const noexcept;

    /** The drive's curve for one sample, whatever the amount. */
    float driven (float input) const noexcept;

    /** Drive, the stages in order, and the dry/wet mix against the undriven input. */
    float processSample (float input) noexcept;

    /** processSample over a run of samples in place, a stage at a time. */
    void process (float* samples, int numSamples) noexcept;

    /** The longest run process() and FilterSection::process() take in one pass; longer runs
        go through in pieces of this length. */
    static constexpr int maximumRunLength = 64;
};

/** The voice's two filters and their routing, run on the voice's mid signal. */
class FilterSection
{
public:
    void prepare (double sampleRate) noexcept;

    /** Per block: both filters' settings (already modulated) and the routing (0 series,
        1 parallel), then the cutoffs pushed for the key frequency. */
    void update (const SingleFilterParams& filter1, const SingleFilterParams& filter2, int routing, float keyFrequencyHz) noexcept;

    /** For a new note, after update(): start exactly at the targets from silence. */
    void startNote() noexcept;

    float processSample (float mid) noexcept;

    /** processSample over a run of samples in place. */
    void process (float* samples, int numSamples) noexcept;

    /** 440 * 2^((note + bend - 69) / 12), or the C3 reference when that is not a positive
        finite number. */
    static float keyFrequency (float note, float bendSemitones) noexcept;

    const DualFilter& getFilter1() const noexcept { return filter1; }
    const DualFilter& getFilter2() const noexcept { return filter2; }

private:
    DualFilter filter1, filter2;
    int routing = 0;
};

// Inline, as the stages are: the voice runs the whole chain on every sample.
inline bool DualFilter::isBypassed() const noexcept
{
    return ! params.enabled || params.mix <= inaudibleAmount;
}

inline float DualFilter::driven (float input) const noexcept
{
    // A blend of plain saturation (quieter signals get louder) and saturation normalised so
    // that a full-scale input stays at full scale.
    const float saturated = fastmath::tanh (driveGain * input);
    return juce::jlimit (-maximumDrivenLevel, maximumDrivenLevel, params.drive * saturated + normalisedDriveWeight * saturated);
}

inline float DualFilter::processSample (float input) noexcept
{
    if (isBypassed())
        return input;

    float x = params.drive > inaudibleAmount ? driven (input) : input;

    const int activeStages = std::min (stageCount, (int) stages.size());
    for (int i = 0; i < activeStages; ++i)
        x = stages[(size_t) i].processSample (x);

    // The dry part is the undriven input, so the mix also blends the drive in.
    return (1.0f - params.mix) * input + params.mix * x;
}

inline float FilterSection::processSample (float mid) noexcept
{
    const float y1 = filter1.processSample (mid);

    // A bypassed filter 2 returns its input, which gives y1 in series and the plain mid in parallel.
    if (routing == 1)
        return (y1 + filter2.processSample (mid)) * 0.5f;

    return filter2.processSample (y1);
}

} // namespace halvo
