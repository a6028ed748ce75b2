#include "Tunnelrush/TunnelrushRenderer.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// One Tunnelrush frame at full HD: soft dots with streaks (the default, and the heaviest
// with rotation) and classic square pixels.
void tunnelrushDefault1080p(benchmark::State& state)
{
    auto renderer = TunnelrushRenderer::make(nullptr, hv::bench::storedSettings({}));
    hv::bench::renderFrames1080p(state, *renderer, 35, 1000, 1);
}
BENCHMARK(tunnelrushDefault1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void tunnelrushRotating1080p(benchmark::State& state)
{
    auto renderer = TunnelrushRenderer::make(nullptr, hv::bench::storedSettings({ { "TunnelrushWillRotate", 1 } }));
    hv::bench::renderFrames1080p(state, *renderer, 35, 1000, 1);
}
BENCHMARK(tunnelrushRotating1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void tunnelrushClassic1080p(benchmark::State& state)
{
    auto renderer = TunnelrushRenderer::make(nullptr, hv::bench::storedSettings({ { "TunnelrushClassicStyle", 1 } }));
    hv::bench::renderFrames1080p(state, *renderer, 35, 1000, 1);
}
BENCHMARK(tunnelrushClassic1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The black fill alone, the floor every frame pays.
BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
