#pragma once

#include <fftw3.h>

#include <mutex>

namespace halvo::fftw
{

/** FFTW's planner (making and destroying plans) is not thread-safe, while executing a plan
    through the new-array functions is. Every plan in the program is made under this one lock. */
std::mutex& plannerLock() noexcept;

/** A forward real-to-complex and an inverse complex-to-real plan of one size, for arrays from
    fftw_alloc_real / fftw_alloc_complex. Made once per size with FFTW_ESTIMATE (so every run
    rounds the same way) and kept until the program ends; execute them only through
    fftw_execute_dft_r2c and fftw_execute_dft_c2r. */
struct RealPlans
{
    int size = 0;
    fftw_plan forward = nullptr;
    fftw_plan inverse = nullptr;
};

/** The plans of a size of at least 2, made on first use. Any thread. */
const RealPlans& realPlans (int size);

} // namespace halvo::fftw
