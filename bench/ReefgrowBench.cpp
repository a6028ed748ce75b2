#include "Reefgrow/ReefgrowRenderer.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// Steady running at full HD through the growing part of a cycle: each frame
// strokes its four new segments into the frame, which holds the reef.
// The only setting is the frame rate, so the defaults are also the heaviest.
void reefgrowFrame1080p(benchmark::State& state)
{
    auto renderer = ReefgrowRenderer::make(nullptr, bench::storedSettings());
    bench::renderFrames1080p(state, *renderer, 35, 100, 1);
}
BENCHMARK(reefgrowFrame1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The worst frame: the whole reef right after a reset, stroked into the frame anew.
void reefgrowWholeReefAfterReset1080p(benchmark::State& state)
{
    auto renderer = ReefgrowRenderer::make(nullptr, bench::storedSettings());
    bench::renderAfterReset1080p(state, *renderer, 35, ReefgrowRenderer::cycleLength - 1);
}
BENCHMARK(reefgrowWholeReefAfterReset1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
