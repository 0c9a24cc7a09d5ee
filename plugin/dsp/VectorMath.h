#pragma once

namespace halvo::vectormath
{

/** samples[i] += (tanh (drive * samples[i]) * normaliser - samples[i]) * mix for count samples:
    a soft clip blended in at the mix, several samples at a time on the widest instruction set
    the CPU offers. The tanh is within a few ulps of the library's; allocates nothing. */
void saturate (float* samples, int count, float drive, float normaliser, float mix) noexcept;

} // namespace halvo::vectormath
