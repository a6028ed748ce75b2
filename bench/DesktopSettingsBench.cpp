// What a frame pays to ask for the display options: an animated view reads
// reduce motion at every frame, nothing being cached, from the desktop's
// settings (or from the environment, which comes first).
#include "Platform/UI/AccessibilityDisplayOptions.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace platform;

namespace {

void BM_ReduceMotionFromTheDesktop(benchmark::State& state)
{
    ::unsetenv("HV_REDUCE_MOTION");
    benchmark::DoNotOptimize(AccessibilityDisplayOptions::reduceMotion()); // opens the settings
    for (auto _ : state)
        benchmark::DoNotOptimize(AccessibilityDisplayOptions::reduceMotion());
}
BENCHMARK(BM_ReduceMotionFromTheDesktop);

void BM_ReduceMotionFromTheEnvironment(benchmark::State& state)
{
    ::setenv("HV_REDUCE_MOTION", "1", 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(AccessibilityDisplayOptions::reduceMotion());
    ::unsetenv("HV_REDUCE_MOTION");
}
BENCHMARK(BM_ReduceMotionFromTheEnvironment);

} // namespace
