#include "Curvetail/CurvetailRenderer.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// One Curvetail frame at full HD with a full trail: the default 55 curves and the most, 100.
void curvetailDefault1080p(benchmark::State& state)
{
    auto renderer = CurvetailRenderer::make(nullptr, hv::bench::benchSettings({}));
    hv::bench::renderFrames1080p(state, *renderer, 1000, 35);
}
BENCHMARK(curvetailDefault1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void curvetailLongestTrail1080p(benchmark::State& state)
{
    auto renderer = CurvetailRenderer::make(nullptr, hv::bench::benchSettings({ { "CurvetailTailLength", 100 } }));
    hv::bench::renderFrames1080p(state, *renderer, 1000, 35);
}
BENCHMARK(curvetailLongestTrail1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The black fill alone, the floor every frame pays.
BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
