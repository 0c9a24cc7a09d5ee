#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

namespace halvo
{

/** The pitch analysis behind a capture: finds the root of a recorded or dropped sound and cuts
    one period of it into a 2048-sample cycle.

    The pitch comes from a YIN detector (YinPitchDetector) run on up to eight windows of a copy
    of the sound band-limited to 30..1400 Hz, which keeps the fundamental of everything from a
    bass guitar's low E (41 Hz) to the top of a flute or a soprano (about 1100 Hz); the
    windows' answers are combined by their median and the inliers within a semitone of it, so
    one window caught on a transient or an octave does not decide, and the confidence falls
    with every window that hears the sound but disagrees or finds no pitch.

    A sound that can be heard is never thrown away: without a pitch the cycle is one stable
    span between rising zero crossings of the band-limited copy, at least 32 samples long
    however much hiss or clicking the sound starts with, or else the whole sound, and it is
    marked unpitched with no confidence. Only a sound that holds nothing (no samples, silence,
    fewer samples than a cycle needs) is rejected, with the reason.

    Everything here runs off the audio thread and allocates freely. */
class CaptureAnalysis
{
public:
    static constexpr int cycleLength = 2048;
    /** Windows compare 2048 samples at 48 kHz and below, the same time span above. */
    static constexpr int windowLength = 2048;
    static constexpr int maxWindows = 8;
    static constexpr float lowestPitch = 35.0f, highestPitch = 1200.0f;
    /** The band the detector reads: under the lowest pitch, and past the highest fundamental
        while the upper harmonics that cause octave slips are already much weaker. */
    static constexpr double analysisHighPassHz = 30.0, analysisLowPassHz = 1400.0;
    static constexpr float fallbackFrequency = 261.62576f;
    static constexpr int minimumCycle = 32;
    /** A sound whose peak stays below this (-80 dBFS) is silence. */
    static constexpr float silenceLevel = 1.0e-4f;

    struct WindowPitch
    {
        float frequency = 0.0f;   // Hz, 0 without a pitch
        float confidence = 0.0f;  // 0..1, from the clarity of the window's dip
    };

    /** Why a sound gave nothing to publish. */
    enum class Rejection
    {
        none,
        empty,      // no samples, no channels or no sample rate
        tooShort,   // fewer samples than the shortest cycle
        silent      // nothing above silenceLevel
    };

    struct Result
    {
        bool usable = false;                  // false: nothing to publish (see rejection)
        Rejection rejection = Rejection::empty;
        bool pitched = false;                 // the root was found, not assumed
        std::array<float, cycleLength> cycle {};
        int cutLength = 0;                    // samples of the sound the cycle was cut from
        std::vector<float> sound;             // mono, mean removed, peak-normalised
        float frequency = fallbackFrequency;
        float confidence = 0.0f;

        std::vector<WindowPitch> windows;
        std::vector<int> inliers;             // per window, 1 when it entered the average
        float medianFrequency = 0.0f;
        juce::String method;
    };

    static Result analyse (const juce::AudioBuffer<float>& buffer, double sampleRate);

    //==============================================================================
    // The steps, exposed for testing.

    /** Mean of the channels (non-finite samples count as 0), mean removed, peak-normalised. */
    static std::vector<float> makeMonoSound (const juce::AudioBuffer<float>& buffer);

    /** The copy the detector reads: mean removed, high-passed and low-passed at the analysis
        band's edges (second-order Butterworth each), peak-normalised. */
    static std::vector<float> makeAnalysisCopy (const std::vector<float>& sound, double sampleRate);

    /** The window length at a sample rate: 2048 samples up to 48 kHz, proportionally more above. */
    static int windowLengthFor (double sampleRate);

    /** Where each of the windows of a sound of numSamples starts, each reading span samples
        (its length plus the longest period) and spaced at least windowLength apart; none
        when the sound is shorter than one span. */
    static std::vector<int> windowStarts (int numSamples, int span, int length);
};

} // namespace halvo
