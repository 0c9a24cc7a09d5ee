#pragma once

#include <fftw3.h>

#include <memory>
#include <vector>

namespace halvo
{

/** YIN pitch detection on one window of a band-limited sound, for the capture analysis.

    The difference function comes from FFT correlation (FFTW) rather than a sum per lag, so the
    lags reach the period of a bass guitar's low E at any sample rate for the cost of three
    transforms. Among the dips of the normalised difference the detector takes the first one
    under the strict threshold, as YIN does; when none gets there, real sounds that drift,
    decay or beat still have a clear best dip, and that one is taken up to a tolerant ceiling.
    Octave checks then run both ways: a clearly deeper dip at two or three times the lag means
    the pitch is lower (the dip found was a harmonic), and an almost equal dip at a half or a
    third of a best-dip lag means the pitch is higher (the best dip was a sub-harmonic).

    The clarity of the chosen dip (how deep it is) becomes the window's confidence, lowered
    when the sound also nearly repeats after half the period, where the octave is in doubt. One
    detector serves all the windows of one analysis; it allocates its buffers once. Not for the
    audio thread. */
class YinPitchDetector
{
public:
    static constexpr double strictThreshold = 0.15;
    /** Dips up to here still count when no dip reaches the strict threshold. */
    static constexpr double tolerantCeiling = 0.45;
    /** Dips this clear or clearer give full confidence. */
    static constexpr double fullConfidenceDepth = 0.1;

    struct Pitch
    {
        float frequency = 0.0f;   // Hz, 0 without a pitch
        float confidence = 0.0f;  // 0..1, from the clarity of the dip
    };

    /** Periods from sampleRate / highestHz to sampleRate / lowestHz samples, compared over
        windowLength samples. */
    YinPitchDetector (double sampleRate, int windowLength, float lowestHz, float highestHz);

    /** The samples one window reads: its own length plus the longest period. */
    int span() const noexcept { return windowLength + lagMax; }
    int getLagMin() const noexcept { return lagMin; }
    int getLagMax() const noexcept { return lagMax; }

    /** The pitch of samples[0 .. span()). Silent windows (RMS below 1e-4) have none. */
    Pitch detect (const float* samples);

    /** The cumulative mean normalised difference of the last detect, lags 0..lagMax. */
    const std::vector<double>& normalisedDifference() const noexcept { return normalised; }

private:
    void computeDifference (const float* samples);
    int chooseLag() const;
    int checkLowerOctaves (int tau) const;
    int checkHigherOctaves (int tau) const;
    double refinedPeriod (int tau) const;
    double octaveClarity (int tau) const;
    int deepestNear (int centre, int radius) const;

    double sampleRate;
    int windowLength, lagMin, lagMax, fftSize;
    float lowestHz, highestHz;

    // FFTW's own allocations: the plans were made for its alignment.
    struct FftwFree { void operator() (void* memory) const noexcept { fftw_free (memory); } };
    std::unique_ptr<double[], FftwFree> timeBuffer;
    std::unique_ptr<fftw_complex[], FftwFree> frameSpectrum, segmentSpectrum;

    std::vector<double> squaresPrefix, difference, normalised;
};

} // namespace halvo
