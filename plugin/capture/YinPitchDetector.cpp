#include "capture/YinPitchDetector.h"

#include "util/FftwPlans.h"

#include <algorithm>
#include <cmath>

namespace halvo
{

namespace
{
    /** Below this RMS a window is taken as silent. */
    constexpr double silentWindowRms = 1.0e-4;

    /** A dip at a half or a third of a best-dip lag that is at most this much shallower is the
        true period: the best dip was a multiple of it. */
    constexpr double higherOctaveMargin = 0.04;

    /** A dip at half the period this deep or deeper leaves the octave in no doubt. */
    constexpr double octaveDoubtDepth = 0.3;

    int nextPowerOfTwo (int value)
    {
        int size = 2;
        while (size < value)
            size *= 2;
        return size;
    }
} // namespace

YinPitchDetector::YinPitchDetector (double rate, int length, float lowest, float highest)
    : sampleRate (rate),
      windowLength (std::max (1, length)),
      lagMin (std::max (2, (int) std::floor (rate / highest))),
      lagMax (std::max (3, (int) std::ceil (rate / lowest))),
      fftSize (nextPowerOfTwo (windowLength + lagMax)),
      lowestHz (lowest),
      highestHz (highest),
      timeBuffer (fftw_alloc_real ((size_t) fftSize)),
      frameSpectrum (fftw_alloc_complex ((size_t) fftSize / 2 + 1)),
      segmentSpectrum (fftw_alloc_complex ((size_t) fftSize / 2 + 1)),
      squaresPrefix ((size_t) (windowLength + lagMax) + 1, 0.0),
      difference ((size_t) lagMax + 1, 0.0),
      normalised ((size_t) lagMax + 1, 1.0)
{
}

void YinPitchDetector::computeDifference (const float* x)
{
    // d(tau) = sum over the window of (x[j] - x[j + tau])^2
    //        = energy of the window + energy of the window moved by tau - 2 r(tau),
    // with the correlation r of the window against the whole span taken through the FFT.
    const int spanLength = span();
    for (int i = 0; i < spanLength; ++i)
        squaresPrefix[(size_t) i + 1] = squaresPrefix[(size_t) i] + (double) x[i] * x[i];

    const auto& plans = fftw::realPlans (fftSize);
    double* time = timeBuffer.get();

    std::fill (time, time + fftSize, 0.0);
    std::copy (x, x + windowLength, time);
    fftw_execute_dft_r2c (plans.forward, time, frameSpectrum.get());

    std::fill (time, time + fftSize, 0.0);
    std::copy (x, x + spanLength, time);
    fftw_execute_dft_r2c (plans.forward, time, segmentSpectrum.get());

    // conj (frame) * segment: the correlation at positive lags.
    for (int k = 0; k <= fftSize / 2; ++k)
    {
        const double fr = frameSpectrum[(size_t) k][0], fi = frameSpectrum[(size_t) k][1];
        const double sr = segmentSpectrum[(size_t) k][0], si = segmentSpectrum[(size_t) k][1];
        segmentSpectrum[(size_t) k][0] = fr * sr + fi * si;
        segmentSpectrum[(size_t) k][1] = fr * si - fi * sr;
    }
    fftw_execute_dft_c2r (plans.inverse, segmentSpectrum.get(), time);

    const double scale = 1.0 / (double) fftSize;
    const double windowEnergy = squaresPrefix[(size_t) windowLength];
    double runningSum = 0.0;
    difference[0] = 0.0;
    normalised[0] = 1.0;
    for (int tau = 1; tau <= lagMax; ++tau)
    {
        const double movedEnergy = squaresPrefix[(size_t) (tau + windowLength)] - squaresPrefix[(size_t) tau];
        const double d = std::max (0.0, windowEnergy + movedEnergy - 2.0 * time[tau] * scale);
        difference[(size_t) tau] = d;
        runningSum += d;
        normalised[(size_t) tau] = runningSum > 0.0 ? d * tau / runningSum : 1.0;
    }
}

int YinPitchDetector::deepestNear (int centre, int radius) const
{
    const int from = std::max (1, centre - radius), to = std::min (lagMax - 1, centre + radius);
    int best = -1;
    for (int t = from; t <= to; ++t)
        if (best < 0 || normalised[(size_t) t] < normalised[(size_t) best])
            best = t;
    return best;
}

int YinPitchDetector::chooseLag() const
{
    const auto dn = [this] (int tau) { return normalised[(size_t) tau]; };
    const int searchEnd = lagMax - 1;

    // The first dip under the strict threshold, followed down to its bottom.
    for (int tau = lagMin; tau <= searchEnd; ++tau)
    {
        if (dn (tau) < strictThreshold)
        {
            while (tau + 1 <= searchEnd && dn (tau + 1) < dn (tau))
                ++tau;
            return checkLowerOctaves (tau);
        }
    }

    // None: the deepest dip, if it is clear enough, and then the shortest period it repeats.
    int best = -1;
    for (int tau = std::max (lagMin, 1); tau <= searchEnd; ++tau)
        if (dn (tau) <= dn (tau - 1) && dn (tau) <= dn (tau + 1) && dn (tau) < tolerantCeiling
            && (best < 0 || dn (tau) < dn (best)))
            best = tau;

    return best < 0 ? -1 : checkHigherOctaves (checkLowerOctaves (best));
}

int YinPitchDetector::checkLowerOctaves (int tau0) const
{
    // A shallow dip may be the second harmonic of the true period: a clearly deeper dip at
    // twice or three times the lag wins.
    const auto dn = [this] (int tau) { return normalised[(size_t) tau]; };
    int tau = tau0;
    if (dn (tau0) <= 0.05)
        return tau;

    for (int multiple : { 2, 3 })
    {
        // A lag one off the true half period lands a few lags off the true period at twice
        // it, more the longer the period: the search reaches 2 % either side.
        const int target = multiple * tau0;
        if (target + 1 >= lagMax)
            continue;

        const int best = deepestNear (target, std::max (1, target / 50));
        if (best > 1 && dn (best) <= dn (best - 1) && dn (best) <= dn (best + 1) && dn (best) < 0.5 * dn (tau0))
            tau = best;
    }
    return tau;
}

int YinPitchDetector::checkHigherOctaves (int tau) const
{
    // The deepest dip of a sound that drifts or decays is often at two or three periods, where
    // the slow change has cancelled best; an almost equal dip at a half or a third of it is
    // the period itself.
    const auto dn = [this] (int lag) { return normalised[(size_t) lag]; };
    for (bool moved = true; moved;)
    {
        moved = false;
        for (int divisor : { 3, 2 })
        {
            const int target = (int) std::lround ((double) tau / divisor);
            if (target <= lagMin)
                continue;

            const int t = deepestNear (target, std::max (1, target / 50));
            if (t > lagMin && dn (t) <= dn (t - 1) && dn (t) <= dn (t + 1)
                && dn (t) <= dn (tau) + higherOctaveMargin && dn (t) < tolerantCeiling)
            {
                tau = t;
                moved = true;
                break;
            }
        }
    }
    return tau;
}

double YinPitchDetector::octaveClarity (int tau) const
{
    // A sound that nearly repeats after half the period as well (an organ with a sub-octave
    // stop, a hum with a strong second harmonic) has two candidate octaves; whichever was
    // chosen, the confidence says the octave is open to doubt.
    const int half = (int) std::lround (tau / 2.0);
    if (half <= lagMin)
        return 1.0;

    const int t = deepestNear (half, std::max (1, half / 50));
    return std::clamp (normalised[(size_t) t] / octaveDoubtDepth, 0.0, 1.0);
}

double YinPitchDetector::refinedPeriod (int tau) const
{
    const auto dn = [this] (int lag) { return normalised[(size_t) lag]; };
    if (tau <= 0 || tau >= lagMax)
        return tau;

    const double q = dn (tau - 1) + dn (tau + 1) - 2.0 * dn (tau);
    if (std::abs (q) < 1.0e-12)
        return tau;

    const double delta = 0.5 * (dn (tau - 1) - dn (tau + 1)) / q;
    return std::abs (delta) <= 1.0 ? tau + delta : (double) tau;
}

YinPitchDetector::Pitch YinPitchDetector::detect (const float* samples)
{
    double energy = 0.0;
    for (int j = 0; j < windowLength; ++j)
        energy += (double) samples[j] * samples[j];
    if (std::sqrt (energy / windowLength) < silentWindowRms || lagMin >= lagMax - 1)
        return {};

    computeDifference (samples);

    const int tau = chooseLag();
    if (tau < 0)
        return {};

    const double period = refinedPeriod (tau);
    if (period <= 0.0)
        return {};

    const auto frequency = sampleRate / period;
    if (frequency < 0.5 * lowestHz || frequency > 2.0 * highestHz)
        return {};

    // Clarity: how completely the sound repeats after one period. Dips at or below 0.1 are as
    // clean as a steady tone gets; from there the confidence falls to nothing at the ceiling.
    const double depth = normalised[(size_t) tau];
    if (depth >= tolerantCeiling)
        return {};
    const double clarity = std::clamp (1.0 - (depth - fullConfidenceDepth) / (tolerantCeiling - fullConfidenceDepth), 0.0, 1.0);
    return { (float) frequency, (float) (clarity * octaveClarity (tau)) };
}

} // namespace halvo
