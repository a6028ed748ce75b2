#include "Orbglow/OrbglowRenderer.h"
#include "Platform/Graphics/BitmapContext.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// Steady running: each frame adds the ball due to the kept pile and draws the
// pile into the frame; the frames that start a new pile are included.
void orbglowFrame1080p(benchmark::State& state)
{
    auto renderer = OrbglowRenderer::make(nullptr, bench::storedSettings({ { "OrbglowEraseFreq", state.range(0) } }));
    bench::renderFrames1080p(state, *renderer, 20, 0, 1);
}
BENCHMARK(orbglowFrame1080p)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The worst frame: the last of the largest pile drawn from scratch (as after
// a restart, a settings change or a capture of that frame).
void orbglowRedrawLargestPile1080p(benchmark::State& state)
{
    auto renderer = OrbglowRenderer::make(nullptr, bench::storedSettings({ { "OrbglowEraseFreq", 200 } }));
    auto context = platform::BitmapContext::make(1920, 1080);
    platform::CurrentGraphicsContext current(context.get());
    for (auto _ : state) {
        renderer->reset();
        renderer->render(context->bounds(), { 199, 20, 0x5EED });
        benchmark::DoNotOptimize(context->pixelAt(960, 540));
    }
}
BENCHMARK(orbglowRedrawLargestPile1080p)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The black fill alone, the floor every frame pays.
BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
