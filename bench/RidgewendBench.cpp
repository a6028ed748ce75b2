#include "Ridgewend/RidgewendRenderer.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// Steady running at full HD through whole cycles, the heights made again at
// each new landscape.
void ridgewendFrame1080p(benchmark::State& state)
{
    auto renderer = RidgewendRenderer::make(nullptr, bench::settings());
    bench::renderFrames1080p(state, *renderer, 35, 0, 1);
}
BENCHMARK(ridgewendFrame1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The fullest frame: all 1024 cells filled and outlined (the only setting is the frame rate).
void ridgewendAllCells1080p(benchmark::State& state)
{
    auto renderer = RidgewendRenderer::make(nullptr, bench::settings());
    bench::renderFrames1080p(state, *renderer, 35, RidgewendRenderer::cycleLength - 1, 0);
}
BENCHMARK(ridgewendAllCells1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
