#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

namespace halvo
{

/** The pitch analysis behind a capture: finds the root of a recorded or dropped sound and cuts
    one period of it into a 2048-sample cycle.

    The pitch comes from a YIN detector run on up to eight 2048-sample windows of a copy of the
    sound band-limited to 70..1000 Hz, where voices and instruments keep their fundamental;
    the windows' answers are combined by their median and the inliers around it, so one window
    caught on a transient or an octave does not decide. When no pitch is found the cycle falls
    back to the span between two rising zero crossings, and then to the whole sound.

    Everything here runs on the message thread and allocates freely. */
class CaptureAnalysis
{
public:
    static constexpr int cycleLength = 2048;
    static constexpr int windowLength = 2048;
    static constexpr int maxWindows = 8;
    static constexpr float yinThreshold = 0.15f;
    static constexpr float lowestPitch = 70.0f, highestPitch = 600.0f;
    static constexpr float fallbackFrequency = 261.62576f;

    struct WindowPitch
    {
        float frequency = 0.0f;   // Hz, 0 without a pitch
        float confidence = 0.0f;  // 1, 0.5 or 0
    };

    struct Result
    {
        bool usable = false;                  // false: nothing to publish, clear the engine
        std::array<float, cycleLength> cycle {};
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

    /** The copy the detector reads: mean removed, high-passed at 70 Hz and low-passed at
        1 kHz (second-order Butterworth each), peak-normalised. */
    static std::vector<float> makeAnalysisCopy (const std::vector<float>& sound, double sampleRate);

    /** YIN on a[start .. start + 4095] for periods of lagMin..lagMax samples. */
    static WindowPitch detectWindow (const std::vector<float>& analysisCopy, int start, double sampleRate,
                                     int lagMin, int lagMax);

    /** Where each of the windows of a sound of numSamples starts; none below 4096 samples. */
    static std::vector<int> windowStarts (int numSamples);
};

} // namespace halvo
