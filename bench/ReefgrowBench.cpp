#include "Reefgrow/ReefgrowRenderer.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// Steady running at full HD through whole cycles, the reef regrown at each new cycle.
void reefgrowFrame1080p(benchmark::State& state)
{
    auto renderer = ReefgrowRenderer::make(nullptr, bench::settings());
    bench::renderFrames1080p(state, *renderer, 35, 0, 1);
}
BENCHMARK(reefgrowFrame1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The fullest frame: the whole reef (the only setting is the frame rate).
void reefgrowWholeReef1080p(benchmark::State& state)
{
    auto renderer = ReefgrowRenderer::make(nullptr, bench::settings());
    bench::renderFrames1080p(state, *renderer, 35, ReefgrowRenderer::cycleLength - 1, 0);
}
BENCHMARK(reefgrowWholeReef1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
