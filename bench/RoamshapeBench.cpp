#include "Roamshape/RoamshapeRenderer.h"
#include "Platform/Graphics/BitmapContext.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// Default settings: a random corner count per cycle, the full trail of 40
// outlines once the cycle is 156 ticks old.
void roamshapeDefault1080p(benchmark::State& state)
{
    auto renderer = RoamshapeRenderer::make(nullptr, bench::storedSettings());
    bench::renderFrames1080p(state, *renderer, 50, 200, 1);
}
BENCHMARK(roamshapeDefault1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The heaviest: nine corners, every frame a full trail.
void roamshapeNineCorners1080p(benchmark::State& state)
{
    auto renderer = RoamshapeRenderer::make(nullptr, bench::storedSettings({ { "RoamshapeVertices", 9 }, { "RoamshapeEraseFreq", 15000 } }));
    bench::renderFrames1080p(state, *renderer, 50, 200, 1);
}
BENCHMARK(roamshapeNineCorners1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Nine corners in the costliest shape met: long sides across the whole
// frame (the view's seed of a window run with a random seed of 5).
void roamshapeLongestSides1080p(benchmark::State& state)
{
    auto renderer = RoamshapeRenderer::make(nullptr, bench::storedSettings({ { "RoamshapeVertices", 9 }, { "RoamshapeEraseFreq", 15000 } }));
    bench::renderFrames1080p(state, *renderer, 50, 200, 1, 4292726422858613063ull);
}
BENCHMARK(roamshapeLongestSides1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The black fill alone, the floor every frame pays.
BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
