#include "Skyburst/SkyburstRenderer.h"
#include "Platform/Graphics/BitmapContext.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// Default settings: launches rising and bursting, frames advancing.
void skyburstDefault1080p(benchmark::State& state)
{
    auto renderer = SkyburstRenderer::make(nullptr, bench::storedSettings());
    bench::renderFrames1080p(state, *renderer, 35, 0, 1);
}
BENCHMARK(skyburstDefault1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The heaviest frame: three bursts at once (144 sparks), drawn again and again.
void skyburstThreeBursts1080p(benchmark::State& state)
{
    auto renderer = SkyburstRenderer::make(nullptr, bench::storedSettings({ { "SkyburstEraseFreq", 50 } }));
    auto context = platform::BitmapContext::make(1920, 1080);
    platform::CurrentGraphicsContext current(context.get());
    for (auto _ : state) {
        renderer->render(context->bounds(), { 180, 35, 0x5EED });
        benchmark::DoNotOptimize(context->pixelAt(960, 540));
    }
}
BENCHMARK(skyburstThreeBursts1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The black fill alone, the floor every frame pays.
BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
