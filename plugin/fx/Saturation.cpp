#include "fx/Saturation.h"

#include "dsp/VectorMath.h"
#include "fx/EffectMath.h"

#include <cmath>

namespace halvo
{

void Saturation::setParameters (float newDrive, float newMix) noexcept
{
    drive = fx::clampParameter (newDrive, 1.0f, 24.0f);
    driveNormaliser = std::tanh (drive);
    mix = fx::clampParameter (newMix, 0.0f, 1.0f);
}

void Saturation::process (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    // tanh (drive x) / tanh (drive) blended in at the mix, several samples at a time: it runs over
    // every output sample, where the library's tanh was a tenth of a whole chord's cost.
    fx::processEveryChannel (buffer, numSamples, mix, [this] (float* samples, int n)
    {
        vectormath::saturate (samples, n, drive, 1.0f / driveNormaliser, mix);
    });
}

} // namespace halvo
