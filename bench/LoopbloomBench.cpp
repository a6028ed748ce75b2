#include "Loopbloom/LoopbloomRenderer.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// One Loopbloom frame at full HD, a new circle every frame: random colours (the
// default) and a palette.
void loopbloomDefault1080p(benchmark::State& state)
{
    auto renderer = LoopbloomRenderer::make(nullptr, hv::bench::storedSettings({}));
    hv::bench::renderFrames1080p(state, *renderer, 1, 0, 1);
}
BENCHMARK(loopbloomDefault1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void loopbloomPalette1080p(benchmark::State& state)
{
    auto renderer = LoopbloomRenderer::make(nullptr, hv::bench::storedSettings({ { "LoopbloomPalette", 2 } }));
    hv::bench::renderFrames1080p(state, *renderer, 1, 0, 1);
}
BENCHMARK(loopbloomPalette1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The black fill alone, the floor every frame pays.
BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
