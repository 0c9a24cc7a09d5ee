/*
 * Checks that DcBlocker removes a constant offset while passing tones at their full level, at
 * three sample rates. Each case first runs half a second so the blocker can settle, then measures
 * the mean of what follows and, for a tone, its level in dB against the 0.5 amplitude fed in.
 */
#include "dsp/DcBlocker.h"

#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace halvo
{

TEST (DcBlocker, TakesAStepOffsetAwayAndLeavesTonesAsTheyWere)
{
    const struct { double frequency; double offset; } cases[] = {
        { 0.0, 0.3 },      // a pure offset
        { 41.2, 0.2 },     // the low E of a bass, over an offset
        { 440.0, -0.4 },
        { 8000.0, 0.1 },
    };
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const auto& c : cases)
        {
            DcBlocker blocker;
            blocker.prepare (rate);
            // Whole periods of the tone, so that its own mean over them is zero.
            const int settle = (int) (0.5 * rate);
            // floor(f)/f seconds hold whole periods: 41.2 Hz at 44100 gives round(41 × 44100 /
            // 41.2) = 43886 samples, 41 periods. A pure offset is measured over one second.
            const int length = c.frequency > 0.0 ? (int) std::round (std::floor (c.frequency) * rate / c.frequency) : (int) rate;
            std::vector<float> out;
            for (int i = 0; i < settle + length; ++i)
            {
                const double tone = c.frequency > 0.0 ? 0.5 * std::sin (2.0 * 3.14159265358979323846 * c.frequency * i / rate) : 0.0;
                const float y = blocker.process ((float) (c.offset + tone));
                if (i >= settle)
                    out.push_back (y);
            }

            double mean = 0.0;
            for (const float y : out)
                mean += y;
            mean /= (double) out.size();
            // The remaining offset must be below 0.002.
            EXPECT_LT (std::abs (mean), 2.0e-3) << rate << " " << c.frequency;
            if (c.frequency > 0.0)
                EXPECT_NEAR (20.0 * std::log10 (test::amplitudeAt (out.data(), (int) out.size(), c.frequency, rate) / 0.5), 0.0, 0.3)
                    << rate << " " << c.frequency;
        }
}

} // namespace halvo
