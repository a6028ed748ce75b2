#include "Orbitrae/OrbitraeRenderer.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

std::shared_ptr<OrbitraeRenderer> makeRenderer(std::int64_t bodies)
{
    return OrbitraeRenderer::make(nullptr, bench::storedSettings({ { "OrbitraeStartingPlanetNumber", bodies } }));
}

// Steady running at full HD from the middle of a cycle: each frame one step
// further on, so one simulation step and the bodies' drawing. Argument:
// starting bodies (30 by default, 100 at most).
void orbitraeFrame1080p(benchmark::State& state)
{
    auto renderer = makeRenderer(state.range(0));
    renderer->advance({ OrbitraeRenderer::cycleLength / 2, 50, 0x5EED });
    bench::renderFrames1080p(state, *renderer, 50, OrbitraeRenderer::cycleLength / 2, 1);
}
BENCHMARK(orbitraeFrame1080p)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The worst frame: right after a reset, the last tick of a cycle replays the
// whole cycle (a restart followed by a capture of that frame).
void orbitraeLastTickAfterReset1080p(benchmark::State& state)
{
    auto renderer = makeRenderer(state.range(0));
    bench::renderAfterReset1080p(state, *renderer, 50, OrbitraeRenderer::cycleLength - 1);
}
BENCHMARK(orbitraeLastTickAfterReset1080p)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// A frame earlier than the last one drawn, late in a cycle: replayed from
// the nearest snapshot (up to a thousand steps), then forward again.
void orbitraeEarlierFrame1080p(benchmark::State& state)
{
    auto renderer = makeRenderer(state.range(0));
    auto context = platform::BitmapContext::make(1920, 1080);
    platform::CurrentGraphicsContext current(context.get());
    constexpr std::uint64_t last = OrbitraeRenderer::cycleLength - 1;
    renderer->advance({ last, 50, 0x5EED });
    for (auto _ : state) {
        renderer->render(context->bounds(), { last - 1, 50, 0x5EED });
        renderer->advance({ last, 50, 0x5EED });
        benchmark::DoNotOptimize(context->pixelAt(960, 540));
    }
}
BENCHMARK(orbitraeEarlierFrame1080p)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
