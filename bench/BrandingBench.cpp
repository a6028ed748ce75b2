#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmarkRenderer.h"

#include <benchmark/benchmark.h>

using hv::HVRainbowGlassFinish;
using hv::HVRainbowWordmarkRenderer;

namespace {

// The first glass image of a text: geometry, every glyph's layers and bubbles.
void firstGlassImage(benchmark::State& state)
{
    auto& renderer = HVRainbowWordmarkRenderer::shared();
    for (auto _ : state) {
        renderer.reset();
        benchmark::DoNotOptimize(renderer.image("Halvorn", HVRainbowGlassFinish::ice, true, false, false, false, static_cast<double>(state.range(0)), 1));
    }
}
BENCHMARK(firstGlassImage)->Arg(320)->Arg(1536)->Unit(benchmark::kMillisecond);

// The same request again: served from the image cache.
void cachedGlassImage(benchmark::State& state)
{
    auto& renderer = HVRainbowWordmarkRenderer::shared();
    renderer.reset();
    (void)renderer.image("Halvorn", HVRainbowGlassFinish::ice, true, false, false, false, 1536, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(renderer.image("Halvorn", HVRainbowGlassFinish::ice, true, false, false, false, 1536, 1));
}
BENCHMARK(cachedGlassImage);

} // namespace
