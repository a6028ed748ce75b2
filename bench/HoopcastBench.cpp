#include "Hoopcast/HoopcastRenderer.h"
#include "Platform/Graphics/BitmapContext.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// Default settings: three rings, frames running through their cycles.
void hoopcastDefault1080p(benchmark::State& state)
{
    auto renderer = HoopcastRenderer::make(nullptr, bench::storedSettings());
    bench::renderFrames1080p(state, *renderer, 30, 0, 1);
}
BENCHMARK(hoopcastDefault1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The heaviest: seven rings, every arc shown (late in a long cycle, before the fade ends).
void hoopcastSevenRings1080p(benchmark::State& state)
{
    auto renderer = HoopcastRenderer::make(nullptr, bench::storedSettings({ { "HoopcastCount", 7 }, { "HoopcastCycle", 20 }, { "HoopcastFrameRate", 60 } }));
    bench::renderFrames1080p(state, *renderer, 60, 700, 1);
}
BENCHMARK(hoopcastSevenRings1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The black fill alone, the floor every frame pays.
BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
