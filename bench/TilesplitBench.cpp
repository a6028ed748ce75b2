#include "Platform/Graphics/BitmapContext.h"
#include "Tilesplit/TilesplitRenderer.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// Tilesplit frames at full HD, black fill included. Arg 0: frames within one
// pattern (the layout is kept); arg 1: a new pattern every frame (layout and
// drawing). The second argument turns the classic scale on (more, smaller tiles).
void tilesplitFrame1080p(benchmark::State& state)
{
    TilesplitSettings settings;
    settings.classicScale = state.range(1) != 0;
    TilesplitRenderer renderer(settings);
    auto context = platform::BitmapContext::make(1920, 1080);
    platform::CurrentGraphicsContext current(context.get());
    const platform::Rect rect = context->bounds();
    const std::uint64_t stride = state.range(0) != 0 ? 70 : 1;
    std::uint64_t index = 0;
    for (auto _ : state) {
        context->setFillColor(platform::Color::black());
        context->fillRect(rect);
        renderer.render(rect, { index, 35, 0x5EED });
        index += stride;
        benchmark::DoNotOptimize(context->pixelAt(960, 540));
    }
}
BENCHMARK(tilesplitFrame1080p)->Args({ 0, 0 })->Args({ 1, 0 })->Args({ 0, 1 })->Args({ 1, 1 })->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
