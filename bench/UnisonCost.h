#pragma once

// What one unison copy's sample costs, and how much faster the vector path renders than the
// one-copy-at-a-time path in the same run. Shared by the voice and processor benchmarks.

#include "voice/UnisonEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <ctime>
#include <x86intrin.h>

namespace halvo::bench
{

/** The CPU time this thread has used, on the clock Google Benchmark's CPU time is read from. */
inline double threadCpuSeconds() noexcept
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}

/** Time-stamp counter ticks per second, measured once against the steady clock. The counter
    runs at the processor's nominal rate, so "cycles" below are nominal cycles. */
inline double timeStampTicksPerSecond()
{
    static const double ticksPerSecond = []
    {
        const auto start = std::chrono::steady_clock::now();
        const auto startTicks = __rdtsc();
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        const auto ticks = __rdtsc() - startTicks;
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        return (double) ticks / elapsed.count();
    }();
    return ticksPerSecond;
}

/** Sets the path for the benchmark's lifetime and puts the vector path back afterwards. */
class RenderPath
{
public:
    explicit RenderPath (bool vector)
    {
        UnisonEngine::setRenderPath (vector ? UnisonEngine::RenderPath::vectorLanes : UnisonEngine::RenderPath::oneCopyAtATime);
    }
    ~RenderPath() { UnisonEngine::setRenderPath (UnisonEngine::RenderPath::vectorLanes); }
    RenderPath (const RenderPath&) = delete;
    RenderPath& operator= (const RenderPath&) = delete;
};

/** The counters "ns/copy" and "cycles/copy": the loop's CPU time shared out over every copy's
    every sample (copies = notes x oscillators x unison count). */
inline void reportCopyCost (benchmark::State& state, double loopCpuSeconds, double copySamplesPerIteration)
{
    const double copySamples = copySamplesPerIteration * (double) state.iterations();
    if (copySamples <= 0.0)
        return;

    const double seconds = loopCpuSeconds / copySamples;
    state.counters["ns/copy"] = seconds * 1.0e9;
    state.counters["cycles/copy"] = seconds * timeStampTicksPerSecond();
}

/** Seconds per iteration of a benchmark's timed loop. */
inline double secondsPerIteration (const benchmark::State& state, double loopCpuSeconds)
{
    return loopCpuSeconds / (double) std::max<benchmark::IterationCount> (1, state.iterations());
}

/** Compares runs of one benchmark binary: a reference run leaves its time per iteration under
    a key, and a later run sets a counter to the later time over the reference's. */
class RunComparison
{
public:
    static void remember (const std::string& key, const benchmark::State& state, double loopCpuSeconds)
    {
        times()[key] = secondsPerIteration (state, loopCpuSeconds);
    }

    /** Does nothing when no reference ran (filtered out, or failed). */
    static void report (benchmark::State& state, const std::string& key, double loopCpuSeconds, const char* counter, bool inverted)
    {
        const auto found = times().find (key);
        const double time = secondsPerIteration (state, loopCpuSeconds);
        if (found == times().end() || found->second <= 0.0 || time <= 0.0)
            return;

        state.counters[counter] = inverted ? found->second / time : time / found->second;
    }

private:
    static std::map<std::string, double>& times()
    {
        static std::map<std::string, double> remembered;
        return remembered;
    }
};

/** Pairs the two paths of one benchmark case: the one-copy run, registered first, is the
    reference, and the vector run reports "speedup", the one-copy time over its own. */
inline void reportSpeedUp (benchmark::State& state, const std::string& caseName, bool vector, double loopCpuSeconds)
{
    if (vector)
        RunComparison::report (state, caseName, loopCpuSeconds, "speedup", true);
    else
        RunComparison::remember (caseName, state, loopCpuSeconds);
}

} // namespace halvo::bench
