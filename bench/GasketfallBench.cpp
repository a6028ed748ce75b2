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

// Frames at full HD drawn one tick after another over ticks `first` to
// `last` of the first cycle, again and again: the steady part of a cycle
// (every dot shows, only the colours turn) or its reveal (80 more dots a tick).
void renderTicks1080p(benchmark::State& state, std::uint64_t first, std::uint64_t last)
{
    auto renderer = GasketfallRenderer::make(nullptr, bench::storedSettings());
    auto context = platform::BitmapContext::make(1920, 1080);
    platform::CurrentGraphicsContext current(context.get());
    std::uint64_t tick = first;
    for (auto _ : state) {
        renderer->render(context->bounds(), { tick, 35, 0x5EED });
        benchmark::DoNotOptimize(context->pixelAt(960, 540));
        tick = tick == last ? first : tick + 1;
    }
}

void gasketfallEveryDotFrame1080p(benchmark::State& state)
{
    renderTicks1080p(state, 149, 799);
}
BENCHMARK(gasketfallEveryDotFrame1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void gasketfallRevealFrame1080p(benchmark::State& state)
{
    renderTicks1080p(state, 0, 148);
}
BENCHMARK(gasketfallRevealFrame1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
