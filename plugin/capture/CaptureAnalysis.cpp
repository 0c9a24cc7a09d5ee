#include "capture/CaptureAnalysis.h"

#include "wavetable/CycleMath.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace halvo
{

namespace
{
    constexpr int minimumCycle = 32;
    constexpr int seamLength = 32;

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

    /** One period cut from the sound, as a start and a length, and the method that found it. */
    struct Cut
    {
        int start = 0;
        int length = 0;
        bool pitched = false;
        const char* method = "";
    };

    Cut cutCycle (const std::vector<float>& sound, double sampleRate, float frequency)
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

        if (const int first = firstRisingZeroCrossing (sound, 1); first >= 0)
            if (const int next = firstRisingZeroCrossing (sound, first + 2); next >= 0)
                return { first, next - first, false, "zero_crossing_fallback" };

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
    cycle::normalisePeak (sound.data(), (int) sound.size());
    return sound;
}

std::vector<float> CaptureAnalysis::makeAnalysisCopy (const std::vector<float>& sound, double sampleRate)
{
    auto copy = sound;
    removeMean (copy);
    runButterworth (copy, lowestPitch, sampleRate, true);
    runButterworth (copy, 1000.0, sampleRate, false);
    cycle::normalisePeak (copy.data(), (int) copy.size());
    return copy;
}

std::vector<int> CaptureAnalysis::windowStarts (int numSamples)
{
    constexpr int span = 2 * windowLength; // a window plus the longest lag it compares with
    if (numSamples < span)
        return {};

    const int spare = numSamples - span;
    const int count = std::min (maxWindows, spare / windowLength + 1);
    std::vector<int> starts;
    for (int w = 0; w < count; ++w)
        starts.push_back (count == 1 ? 0 : std::clamp ((int) ((double) w * spare / (double) (count - 1)), 0, spare));
    return starts;
}

CaptureAnalysis::WindowPitch CaptureAnalysis::detectWindow (const std::vector<float>& a, int start, double sampleRate,
                                                            int lagMin, int lagMax)
{
    const float* x = a.data() + start;

    double energy = 0.0;
    for (int j = 0; j < windowLength; ++j)
        energy += (double) x[j] * x[j];
    if (std::sqrt (energy / windowLength) < 1.0e-4 || lagMin >= lagMax)
        return {};

    // Difference function and its cumulative mean normalisation over lags 0..2048.
    std::vector<double> normalised ((size_t) windowLength + 1, 1.0);
    double runningSum = 0.0;
    for (int tau = 1; tau <= windowLength; ++tau)
    {
        double d = 0.0;
        for (int j = 0; j < windowLength; ++j)
        {
            const double diff = (double) x[j] - (double) x[j + tau];
            d += diff * diff;
        }
        runningSum += d;
        normalised[(size_t) tau] = runningSum > 0.0 ? d * tau / runningSum : 1.0;
    }
    const auto dn = [&normalised] (int tau) { return normalised[(size_t) tau]; };

    // The first dip under the threshold, followed down to its bottom.
    const int searchEnd = std::min (windowLength - 1, lagMax);
    int tau0 = -1;
    for (int tau = lagMin; tau <= searchEnd; ++tau)
    {
        if (dn (tau) < yinThreshold)
        {
            tau0 = tau;
            while (tau0 + 1 <= searchEnd && dn (tau0 + 1) < dn (tau0))
                ++tau0;
            break;
        }
    }
    if (tau0 < 0)
        return {};

    // A shallow dip may be the second harmonic of the true period: a clearly deeper dip at
    // twice or three times the lag wins.
    int tau = tau0;
    if (dn (tau0) > 0.05)
    {
        for (int multiple : { 2, 3 })
        {
            const int target = multiple * tau0;
            if (target > lagMax || target >= windowLength)
                continue;

            const int from = std::max (3, target) - 1;
            const int to = std::min (target + 1, windowLength - 1);
            int best = from;
            for (int t = from + 1; t <= to; ++t)
                if (dn (t) < dn (best))
                    best = t;

            if (dn (best) <= dn (best - 1) && dn (best) <= dn (best + 1) && dn (best) < 0.5 * dn (tau0))
                tau = best;
        }
    }

    double period = tau;
    if (tau > 0 && tau < windowLength)
    {
        const double q = dn (tau - 1) + dn (tau + 1) - 2.0 * dn (tau);
        if (std::abs (q) >= 1.0e-12)
        {
            const double delta = 0.5 * (dn (tau - 1) - dn (tau + 1)) / q;
            if (std::abs (delta) <= 1.0)
                period = tau + delta;
        }
    }
    if (period <= 0.0)
        return {};

    const auto frequency = sampleRate / period;
    if (frequency < 0.5 * lowestPitch || frequency > 2.0 * highestPitch)
        return {};

    const double depth = dn (tau);
    if (depth < 0.1)
        return { (float) frequency, 1.0f };
    if (depth < 0.3)
        return { (float) frequency, 0.5f };
    return {};
}

//==============================================================================
CaptureAnalysis::Result CaptureAnalysis::analyse (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    Result result;
    const int n = buffer.getNumSamples();
    if (! (sampleRate > 0.0) || buffer.getNumChannels() <= 0 || n <= 0)
        return result;

    result.sound = makeMonoSound (buffer);
    const auto analysisCopy = makeAnalysisCopy (result.sound, sampleRate);

    const int lagMin = std::max (2, (int) std::floor (sampleRate / highestPitch));
    const int lagMax = (int) std::min ((double) windowLength, std::ceil (sampleRate / lowestPitch));

    std::vector<float> pitched;
    for (const int start : windowStarts (n))
    {
        const auto window = detectWindow (analysisCopy, start, sampleRate, lagMin, lagMax);
        result.windows.push_back (window);
        if (window.frequency > 0.0f && window.confidence > 0.0f)
            pitched.push_back (window.frequency);
    }

    // Windows far from the median (an octave slip, a noisy onset) stay out of the average.
    float frequency = 0.0f, confidence = 0.0f;
    result.inliers.assign (result.windows.size(), 0);
    if (! pitched.empty())
    {
        result.medianFrequency = medianOf (pitched);
        double weighted = 0.0, weights = 0.0;
        int count = 0;
        for (size_t w = 0; w < result.windows.size(); ++w)
        {
            const auto& window = result.windows[w];
            if (window.frequency > 0.0f && window.confidence > 0.0f
                && std::abs (window.frequency - result.medianFrequency) / result.medianFrequency <= 0.5f)
            {
                result.inliers[w] = 1;
                weighted += (double) window.frequency * window.confidence;
                weights += window.confidence;
                ++count;
            }
        }
        if (count > 0 && weights > 0.0)
        {
            frequency = (float) (weighted / weights);
            confidence = (float) (weights / count);
        }
    }

    const auto cut = cutCycle (result.sound, sampleRate, frequency);
    if (cut.length < minimumCycle)
        return result;

    result.method = cut.method;
    result.frequency = cut.pitched ? frequency : fallbackFrequency;
    result.confidence = cut.pitched ? confidence : 0.0f;

    resampleToCycle (result.sound.data() + cut.start, cut.length, result.cycle);
    smoothSeam (result.cycle);
    cycle::normalisePeak (result.cycle.data(), (int) result.cycle.size(), 1.0e-6f);
    result.usable = true;
    return result;
}

} // namespace halvo
