#include "Kissring/KissringRenderer.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

std::shared_ptr<KissringRenderer> makeRenderer()
{
    return KissringRenderer::make(nullptr, [](const std::string&) -> std::optional<platform::Value> { return std::nullopt; });
}

// Steady running at full HD with the default settings: each frame adds the
// one disc due and draws the bitmap into the view. The rare frame that starts
// a new cycle is included.
void kissringFrame1080p(benchmark::State& state)
{
    auto renderer = makeRenderer();
    auto context = platform::BitmapContext::make(1920, 1080);
    platform::CurrentGraphicsContext current(context.get());
    const platform::Rect rect = context->bounds();
    std::uint64_t index = 0;
    for (auto _ : state) {
        renderer->render(rect, { index++, 75, 0x5EED });
        benchmark::DoNotOptimize(context->pixelAt(960, 540));
    }
}
BENCHMARK(kissringFrame1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A frame of the entrance: the wordmark is drawn over the middle of the
// picture after every frame, and the next frame gives the picture back
// under it before adding its disc.
void kissringFrameUnderTheWordmark1080p(benchmark::State& state)
{
    auto renderer = makeRenderer();
    auto context = platform::BitmapContext::make(1920, 1080);
    platform::CurrentGraphicsContext current(context.get());
    const platform::Rect rect = context->bounds();
    std::uint64_t index = 1500; // a picture of several layers
    for (auto _ : state) {
        renderer->render(rect, { index++, 75, 0x5EED });
        platform::GraphicsStateSaver saver(*context);
        context->setFillColor(platform::Color::rgb(1, 1, 1, 0.5));
        context->fillRect({ { 410, 340 }, { 1100, 400 } });
        benchmark::DoNotOptimize(context->pixelAt(960, 540));
    }
}
BENCHMARK(kissringFrameUnderTheWordmark1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The worst frame: a rebuild at the last disc of a default cycle replays all
// 18 layers (as after a restart or a capture of that frame).
void kissringRebuildLastDisc1080p(benchmark::State& state)
{
    auto renderer = makeRenderer();
    auto context = platform::BitmapContext::make(1920, 1080);
    platform::CurrentGraphicsContext current(context.get());
    const platform::Rect rect = context->bounds();
    for (auto _ : state) {
        renderer->reset();
        renderer->render(rect, { 4049, 75, 0x5EED });
        benchmark::DoNotOptimize(context->pixelAt(960, 540));
    }
}
BENCHMARK(kissringRebuildLastDisc1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The black fill alone, the floor every frame pays.
BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
