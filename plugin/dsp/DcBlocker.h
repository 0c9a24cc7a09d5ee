#pragma once

#include <cmath>

namespace halvo
{

/** A first-order high-pass at a few hertz that takes a steady offset out of a signal and
    leaves everything audible as it was: y[n] = x[n] - x[n-1] + r * y[n-1].

    Warped cycles (a pulse squeezed by PWM, a cycle read forwards then backwards at two
    speeds by a partial mirror) have a mean that is not zero; summed over a chord it eats the
    output's headroom and pushes it onto the soft clip on one side only. */
class DcBlocker
{
public:
    static constexpr double cutoffHz = 10.0;

    void prepare (double sampleRate) noexcept
    {
        const double rate = sampleRate > 0.0 && std::isfinite (sampleRate) ? sampleRate : 44100.0;
        pole = (float) std::exp (-2.0 * 3.14159265358979323846 * cutoffHz / rate);
        reset();
    }

    void reset() noexcept { previousInput = previousOutput = 0.0f; }

    /** Starts from a signal already at x, passing it on as it is; its offset then fades out
        over the blocker's time constant, without the step a cleared blocker would give. */
    void startFrom (float x) noexcept { previousInput = previousOutput = x; }

    float process (float x) noexcept
    {
        const float y = x - previousInput + pole * previousOutput;
        previousInput = x;
        previousOutput = y;
        return y;
    }

private:
    float pole = 0.9987f;
    float previousInput = 0.0f, previousOutput = 0.0f;
};

} // namespace halvo
