#include "capture/CaptureAnalysis.h"

#include "capture/YinPitchDetector.h"

#include "wavetable/CycleMath.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace halvo
{

namespace
{
    constexpr int minimumCycle = CaptureAnalysis::minimumCycle;
    constexpr int seamLength = 32;

    /** Windows within this many cents of the pitch most windows agree on enter the average. */
    constexpr double inlierCents = 100.0;

    double meanOf (const std::vector<float>& samples)
    {
        if (samples.empty())
            return 0.0;
        double sum = 0.0;
        for (auto sample : samples)
            sum += sample;
        return sum / (double) samples.size();
    }

    void removeMean (std::vector<float>& samples)
    {
        const auto mean = (float) meanOf (samples);
        for (auto& sample : samples)
            sample -= mean;
    }

    /** A second-order Butterworth section (cookbook form, Q = 1/sqrt 2) in transposed direct
        form II, run over a whole signal from a silent state. */
    void runButterworth (std::vector<float>& samples, double cutoff, double sampleRate, bool highPass)
    {
        // A cutoff at or above Nyquist has no stable design; such rates only come from damaged
        // files, and pulling the corner just below Nyquist keeps the copy finite.
        cutoff = std::min (cutoff, 0.45 * sampleRate);

        const double w0 = juce::MathConstants<double>::twoPi * cutoff / sampleRate;
        const double cosW = std::cos (w0);
        const double q = 1.0 / juce::MathConstants<double>::sqrt2;
        const double alpha = std::sin (w0) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        const double side = highPass ? (1.0 + cosW) / 2.0 : (1.0 - cosW) / 2.0;
        const double b0 = side / a0;
        const double b1 = (highPass ? -(1.0 + cosW) : (1.0 - cosW)) / a0;
        const double b2 = side / a0;
        const double a1 = -2.0 * cosW / a0;
        const double a2 = (1.0 - alpha) / a0;

        double z1 = 0.0, z2 = 0.0;
        for (auto& sample : samples)
        {
            const double x = sample;
            const double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            sample = (float) y;
        }
    }

    /** The mean of the channels (non-finite samples count as 0) with its own mean removed, at
        the level it was recorded. */
    std::vector<float> mixToMono (const juce::AudioBuffer<float>& buffer)
    {
        const int channels = buffer.getNumChannels();
        const int n = buffer.getNumSamples();
        std::vector<float> sound ((size_t) std::max (0, n), 0.0f);
        if (channels <= 0)
            return sound;

        for (int channel = 0; channel < channels; ++channel)
        {
            const auto* samples = buffer.getReadPointer (channel);
            for (int i = 0; i < n; ++i)
                if (std::isfinite (samples[i]))
                    sound[(size_t) i] += samples[i];
        }
        for (auto& sample : sound)
            sample /= (float) channels;

        removeMean (sound);
        return sound;
    }

    float peakOf (const std::vector<float>& samples)
    {
        float peak = 0.0f;
        for (auto sample : samples)
            peak = std::max (peak, std::abs (sample));
        return peak;
    }

    double rmsOf (const float* samples, int count)
    {
        double energy = 0.0;
        for (int i = 0; i < count; ++i)
            energy += (double) samples[i] * samples[i];
        return std::sqrt (energy / std::max (1, count));
    }

    float medianOf (std::vector<float> values)
    {
        std::sort (values.begin(), values.end());
        const auto n = values.size();
        return n % 2 == 1 ? values[n / 2] : 0.5f * (values[n / 2 - 1] + values[n / 2]);
    }

    int firstRisingZeroCrossing (const std::vector<float>& samples, int from)
    {
        for (int i = std::max (1, from); i < (int) samples.size(); ++i)
            if (samples[(size_t) i - 1] <= 0.0f && samples[(size_t) i] > 0.0f)
                return i;
        return -1;
    }

    bool agree (float a, float b)
    {
        return std::abs (1200.0 * std::log2 ((double) a / (double) b)) <= inlierCents;
    }

    /** The windows' answers as one pitch and confidence. */
    struct Combined
    {
        float frequency = 0.0f;   // 0: no pitch
        float confidence = 0.0f;
        float median = 0.0f;      // of the windows that agree
        std::vector<int> inliers;
    };

    /** The pitch most windows agree on: the window answer with the most confidence within a
        semitone of it (a plain median of windows split between octaves would fall between
        them), the median of those windows, and the confidence-weighted mean of them.
        Every window that hears the sound without agreeing weakens the confidence: an unpitched
        one by its share, one with another pitch (an octave slip, a second note) by its share
        again, since two answers are a sign of a sound without one clear pitch. */
    Combined combineWindows (const std::vector<CaptureAnalysis::WindowPitch>& windows, int audibleWindows)
    {
        Combined combined;
        combined.inliers.assign (windows.size(), 0);
        const auto hasPitch = [] (const CaptureAnalysis::WindowPitch& w) { return w.frequency > 0.0f && w.confidence > 0.0f; };

        int best = -1, pitchedCount = 0;
        double bestSupport = 0.0;
        for (size_t i = 0; i < windows.size(); ++i)
        {
            if (! hasPitch (windows[i]))
                continue;
            ++pitchedCount;
            double support = 0.0;
            for (const auto& other : windows)
                if (hasPitch (other) && agree (other.frequency, windows[i].frequency))
                    support += other.confidence;
            if (support > bestSupport + 1.0e-9)
            {
                bestSupport = support;
                best = (int) i;
            }
        }
        if (best < 0)
            return combined;

        std::vector<float> agreeing;
        double weighted = 0.0, weights = 0.0;
        for (size_t i = 0; i < windows.size(); ++i)
        {
            if (hasPitch (windows[i]) && agree (windows[i].frequency, windows[(size_t) best].frequency))
            {
                combined.inliers[i] = 1;
                agreeing.push_back (windows[i].frequency);
                weighted += (double) windows[i].frequency * windows[i].confidence;
                weights += windows[i].confidence;
            }
        }

        const auto count = (int) agreeing.size();
        combined.median = medianOf (agreeing);
        combined.frequency = (float) (weighted / weights);
        combined.confidence = (float) (weights / std::max (count, audibleWindows) * count / pitchedCount);
        return combined;
    }

    /** One period cut from the sound, as a start and a length, and the method that found it. */
    struct Cut
    {
        int start = 0;
        int length = 0;
        bool pitched = false;
        const char* method = "";
    };

    std::vector<int> risingZeroCrossings (const std::vector<float>& samples)
    {
        std::vector<int> crossings;
        for (int i = 1; i < (int) samples.size(); ++i)
            if (samples[(size_t) i - 1] <= 0.0f && samples[(size_t) i] > 0.0f)
                crossings.push_back (i);
        return crossings;
    }

    /** A cycle for a sound without a pitch, from the rising zero crossings of its band-limited
        copy, which hiss and clicks barely move: the first span of at least minimumCycle samples
        that the next span repeats within 5 %, else the first span of at least minimumCycle
        samples, else nothing (length 0). */
    Cut crossingFallback (const std::vector<float>& analysisCopy)
    {
        const auto crossings = risingZeroCrossings (analysisCopy);
        const auto longEnoughAfter = [&crossings] (size_t from)
        {
            size_t next = from + 1;
            while (next < crossings.size() && crossings[next] - crossings[from] < minimumCycle)
                ++next;
            return next;
        };

        Cut firstLongEnough;
        for (size_t i = 0; i < crossings.size(); ++i)
        {
            const size_t k = longEnoughAfter (i);
            if (k >= crossings.size())
                break;

            const int span = crossings[k] - crossings[i];
            if (firstLongEnough.length == 0)
                firstLongEnough = { crossings[i], span, false, "zero_crossing_fallback" };

            if (const size_t l = longEnoughAfter (k); l < crossings.size())
                if (std::abs ((crossings[l] - crossings[k]) - span) <= span / 20)
                    return { crossings[i], span, false, "zero_crossing_fallback" };
        }
        return firstLongEnough;
    }

    Cut cutCycle (const std::vector<float>& sound, const std::vector<float>& analysisCopy, double sampleRate, float frequency)
    {
        const int n = (int) sound.size();

        if (frequency > 0.0f)
        {
            // The cut starts at a rising zero crossing a little into the sound, past the
            // attack, so that the cycle begins and ends near zero.
            const auto period = std::lround (sampleRate / frequency);
            if (period >= minimumCycle && period <= n)
            {
                const int c = (int) period;
                const int crossing = firstRisingZeroCrossing (sound, std::min (n / 20, c) + 1);
                if (crossing >= 0 && crossing + c <= n)
                    return { crossing, c, true, "yin_multiwindow" };
                return { 0, c, true, "yin_multiwindow" };
            }
        }

        if (const auto cut = crossingFallback (analysisCopy); cut.length >= minimumCycle)
            return cut;

        return { 0, n, false, "whole_buffer_fallback" };
    }

    void resampleToCycle (const float* source, int length, std::array<float, CaptureAnalysis::cycleLength>& cycle)
    {
        for (int i = 0; i < CaptureAnalysis::cycleLength; ++i)
        {
            const double position = (double) i / (double) CaptureAnalysis::cycleLength * (double) length;
            const auto k = std::max (0, (int) position);
            if (k < length - 1)
                cycle[(size_t) i] = source[k] + (float) (position - k) * (source[k + 1] - source[k]);
            else
                cycle[(size_t) i] = source[length - 1];
        }
    }

    /** Eases both ends of the cycle to their common mean, so the loop has no step. */
    void smoothSeam (std::array<float, CaptureAnalysis::cycleLength>& cycle)
    {
        const float meeting = 0.5f * (cycle.front() + cycle.back());
        for (int k = 0; k < seamLength; ++k)
        {
            const auto w = (float) ((1.0 - std::cos (juce::MathConstants<double>::pi * k / seamLength)) / 2.0);
            auto& head = cycle[(size_t) k];
            auto& tail = cycle[(size_t) (CaptureAnalysis::cycleLength - 1 - k)];
            head = meeting + (head - meeting) * w;
            tail = meeting + (tail - meeting) * w;
        }
    }
} // namespace

//==============================================================================
std::vector<float> CaptureAnalysis::makeMonoSound (const juce::AudioBuffer<float>& buffer)
{
    auto sound = mixToMono (buffer);
    cycle::normalisePeak (sound.data(), (int) sound.size());
    return sound;
}

std::vector<float> CaptureAnalysis::makeAnalysisCopy (const std::vector<float>& sound, double sampleRate)
{
    auto copy = sound;
    removeMean (copy);
    runButterworth (copy, analysisHighPassHz, sampleRate, true);
    runButterworth (copy, analysisLowPassHz, sampleRate, false);
    cycle::normalisePeak (copy.data(), (int) copy.size());
    return copy;
}

int CaptureAnalysis::windowLengthFor (double sampleRate)
{
    return std::max (windowLength, (int) std::lround (windowLength * sampleRate / 48000.0));
}

std::vector<int> CaptureAnalysis::windowStarts (int numSamples, int span, int length)
{
    if (span <= 0 || length <= 0 || numSamples < span)
        return {};

    const int spare = numSamples - span;
    const int count = std::min (maxWindows, spare / length + 1);
    std::vector<int> starts;
    for (int w = 0; w < count; ++w)
        starts.push_back (count == 1 ? 0 : std::clamp ((int) ((double) w * spare / (double) (count - 1)), 0, spare));
    return starts;
}

//==============================================================================
CaptureAnalysis::Result CaptureAnalysis::analyse (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    Result result;
    const int n = buffer.getNumSamples();
    if (! (sampleRate > 0.0) || buffer.getNumChannels() <= 0 || n <= 0)
        return result;   // Rejection::empty

    result.sound = mixToMono (buffer);
    if (n < minimumCycle)
    {
        result.rejection = Rejection::tooShort;
        return result;
    }
    if (peakOf (result.sound) < silenceLevel)
    {
        result.rejection = Rejection::silent;
        return result;
    }
    cycle::normalisePeak (result.sound.data(), (int) result.sound.size());

    const auto analysisCopy = makeAnalysisCopy (result.sound, sampleRate);
    const int length = windowLengthFor (sampleRate);
    YinPitchDetector detector (sampleRate, length, lowestPitch, highestPitch);

    int audibleWindows = 0;
    for (const int start : windowStarts (n, detector.span(), length))
    {
        const auto found = detector.detect (analysisCopy.data() + start);
        const WindowPitch window { found.frequency, found.confidence };
        result.windows.push_back (window);
        if (rmsOf (analysisCopy.data() + start, length) >= silenceLevel)
            ++audibleWindows;
    }

    const auto combined = combineWindows (result.windows, audibleWindows);
    result.inliers = combined.inliers;
    result.medianFrequency = combined.median;
    const float frequency = combined.frequency;
    const float confidence = combined.confidence;

    const auto cut = cutCycle (result.sound, analysisCopy, sampleRate, frequency);

    result.method = cut.method;
    result.cutLength = cut.length;
    result.pitched = cut.pitched;
    result.frequency = cut.pitched ? frequency : fallbackFrequency;
    result.confidence = cut.pitched ? confidence : 0.0f;

    resampleToCycle (result.sound.data() + cut.start, cut.length, result.cycle);
    smoothSeam (result.cycle);
    cycle::normalisePeak (result.cycle.data(), (int) result.cycle.size(), 1.0e-6f);
    result.usable = true;
    result.rejection = Rejection::none;
    return result;
}

} // namespace halvo
