#include "Orbitrae/OrbitraeRenderer.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// Steady running at full HD: each frame is one step further on, so one
// simulation step and the bodies' drawing. Argument: starting bodies.
void orbitraeFrame1080p(benchmark::State& state)
{
    auto renderer = OrbitraeRenderer::make(nullptr, bench::settings({ { "OrbitraeStartingPlanetNumber", state.range(0) } }));
    bench::renderFrames1080p(state, *renderer, 50, 1, 1);
}
BENCHMARK(orbitraeFrame1080p)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The worst frame: right after a reset, the last tick of a cycle replays the
// whole cycle (as a restart followed by a capture of that frame does).
void orbitraeLastTickAfterReset1080p(benchmark::State& state)
{
    auto renderer = OrbitraeRenderer::make(nullptr, bench::settings({ { "OrbitraeStartingPlanetNumber", state.range(0) } }));
    auto context = platform::BitmapContext::make(1920, 1080);
    platform::CurrentGraphicsContext current(context.get());
    for (auto _ : state) {
        renderer->reset();
        renderer->render(context->bounds(), { OrbitraeRenderer::cycleLength - 1, 50, 0x5EED });
        benchmark::DoNotOptimize(context->pixelAt(960, 540));
    }
}
BENCHMARK(orbitraeLastTickAfterReset1080p)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// A frame earlier than the last one drawn, late in a cycle: replayed from
// the nearest snapshot (at most a thousand steps).
void orbitraeEarlierFrame1080p(benchmark::State& state)
{
    auto renderer = OrbitraeRenderer::make(nullptr, bench::settings());
    auto context = platform::BitmapContext::make(1920, 1080);
    platform::CurrentGraphicsContext current(context.get());
    renderer->advance({ OrbitraeRenderer::cycleLength - 1, 50, 0x5EED });
    for (auto _ : state) {
        renderer->render(context->bounds(), { OrbitraeRenderer::cycleLength - 2, 50, 0x5EED });
        renderer->advance({ OrbitraeRenderer::cycleLength - 1, 50, 0x5EED });
        benchmark::DoNotOptimize(context->pixelAt(960, 540));
    }
}
BENCHMARK(orbitraeEarlierFrame1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
