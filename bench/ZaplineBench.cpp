#include "Zapline/ZaplineRenderer.h"
#include "Platform/Graphics/BitmapContext.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// Default settings: a trail of 55 antialiased lines.
void zaplineDefault1080p(benchmark::State& state)
{
    auto renderer = ZaplineRenderer::make(nullptr, bench::storedSettings());
    bench::renderFrames1080p(state, *renderer, 35, 1000, 1);
}
BENCHMARK(zaplineDefault1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The heaviest: the longest trail, 100 lines, in either style.
void zaplineLongestTrail1080p(benchmark::State& state)
{
    auto renderer = ZaplineRenderer::make(nullptr, bench::storedSettings({ { "ZaplineTailLength", 100 }, { "ZaplineClassicStyle", state.range(0) } }));
    bench::renderFrames1080p(state, *renderer, 35, 1000, 1);
}
BENCHMARK(zaplineLongestTrail1080p)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The black fill alone, the floor every frame pays.
BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
