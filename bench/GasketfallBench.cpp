#include "EffectBenchSupport.h"

#include "Gasketfall/GasketfallRenderer.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// Frames of a running cycle at full HD (the only setting is the rate): from
// tick 149 on all 12,000 dots show, drawn from the cached game.
void gasketfallFullCycleFrame1080p(benchmark::State& state)
{
    bench::renderLiveFrames1080p(state, GasketfallRenderer::make(nullptr, bench::storedSettings()), 35, 149);
}
BENCHMARK(gasketfallFullCycleFrame1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The heaviest frame: the full picture right after the cache was dropped, so
// the game of the cycle runs again first (once per 800 ticks, and after a
// settings change).
void gasketfallRegeneratedFrame1080p(benchmark::State& state)
{
    auto renderer = GasketfallRenderer::make(nullptr, bench::storedSettings());
    auto context = platform::BitmapContext::make(1920, 1080);
    platform::CurrentGraphicsContext current(context.get());
    for (auto _ : state) {
        renderer->reset();
        renderer->render(context->bounds(), { 799, 35, 0x5EED });
        benchmark::DoNotOptimize(context->pixelAt(960, 540));
    }
}
BENCHMARK(gasketfallRegeneratedFrame1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
