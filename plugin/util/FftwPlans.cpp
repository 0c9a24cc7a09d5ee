#include "util/FftwPlans.h"

#include <map>
#include <memory>

namespace halvo::fftw
{

namespace
{
    struct OwnedPlans : RealPlans
    {
        explicit OwnedPlans (int planSize)
        {
            size = planSize;
            auto* real = fftw_alloc_real ((size_t) planSize);
            auto* spectrum = fftw_alloc_complex ((size_t) planSize / 2 + 1);
            forward = fftw_plan_dft_r2c_1d (planSize, real, spectrum, FFTW_ESTIMATE);
            inverse = fftw_plan_dft_c2r_1d (planSize, spectrum, real, FFTW_ESTIMATE);
            fftw_free (spectrum);
            fftw_free (real);
        }

        ~OwnedPlans()
        {
            const std::lock_guard<std::mutex> lock (plannerLock());
            fftw_destroy_plan (inverse);
            fftw_destroy_plan (forward);
        }

        OwnedPlans (const OwnedPlans&) = delete;
        OwnedPlans& operator= (const OwnedPlans&) = delete;
    };

    // realPlans asks for the lock before the cache, so the lock is made first and, as statics
    // go in reverse, outlives the plans it guards at exit.
    std::map<int, std::unique_ptr<OwnedPlans>>& planCache()
    {
        static std::map<int, std::unique_ptr<OwnedPlans>> cache;
        return cache;
    }
} // namespace

std::mutex& plannerLock() noexcept
{
    static std::mutex lock;
    return lock;
}

const RealPlans& realPlans (int size)
{
    auto& lock = plannerLock();
    auto& cache = planCache();
    const std::lock_guard<std::mutex> guard (lock);
    auto& plans = cache[size];
    if (plans == nullptr)
        plans = std::make_unique<OwnedPlans> (size);
    return *plans;
}

} // namespace halvo::fftw
