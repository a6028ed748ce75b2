#include "Ridgewend/RidgewendRenderer.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// Steady running at full HD from the middle of a landscape: all 1024 cells
// filled and outlined, in colours that shift with the tick. The only setting
// is the frame rate, so the defaults are also the heaviest.
void ridgewendFrame1080p(benchmark::State& state)
{
    auto renderer = RidgewendRenderer::make(nullptr, bench::storedSettings());
    bench::renderFrames1080p(state, *renderer, 35, RidgewendRenderer::cycleLength / 2, 1);
}
BENCHMARK(ridgewendFrame1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The worst frame: a landscape's heights made afresh after a reset, then every cell.
void ridgewendAfterReset1080p(benchmark::State& state)
{
    auto renderer = RidgewendRenderer::make(nullptr, bench::storedSettings());
    bench::renderAfterReset1080p(state, *renderer, 35, RidgewendRenderer::cycleLength - 1);
}
BENCHMARK(ridgewendAfterReset1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
