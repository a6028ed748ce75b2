#include "Beamfan/BeamfanRenderer.h"
#include "Platform/Graphics/BitmapContext.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// Beamfan frames at full HD, black fill included, frames advancing.
// Arg 0: classic with the default random beam count; 1: classic with 20
// glowing beams (the heaviest classic); 2: rainbow on cairo with the default
// tuning; 3: rainbow with 14 channels at 150 % width (the heaviest rainbow).
void beamfanFrame1080p(benchmark::State& state)
{
    BeamfanSettings settings;
    switch (state.range(0)) {
    case 0:
        settings.appearance = BeamfanAppearance::classic;
        break;
    case 1:
        settings.appearance = BeamfanAppearance::classic;
        settings.beamCount = 20;
        break;
    case 3:
        settings.rainbowCount = 14;
        settings.rainbowWidth = 150;
        break;
    default:
        break;
    }
    BeamfanRenderer renderer(settings);
    auto context = platform::BitmapContext::make(1920, 1080);
    platform::CurrentGraphicsContext current(context.get());
    const platform::Rect rect = context->bounds();
    std::uint64_t index = 3000;
    for (auto _ : state) {
        context->setFillColor(platform::Color::black());
        context->fillRect(rect);
        renderer.render(rect, { ++index, 75, 0x5EED });
        benchmark::DoNotOptimize(context->pixelAt(960, 540));
    }
}
BENCHMARK(beamfanFrame1080p)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
