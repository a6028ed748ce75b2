#include "Cellfall/CellfallRenderer.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/BitmapContext.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace hv;

namespace {

std::shared_ptr<const CellfallRenderer::Banks> builtBanks()
{
    auto saver = platform::Bundle::open(std::string(HV_BUILD_ROOT) + "/Savers/Cellfall.saver");
    return CellfallRenderer::loadBanks(saver);
}

// A running Cellfall at full HD, one growth step per frame from well into the
// cycle, black fill included. Arg 0: default settings; arg 1: the heaviest
// (classic 26-point tiles reach farther, and no empty space fills the map).
void cellfallFrame1080p(benchmark::State& state)
{
    CellfallSettings settings;
    if (state.range(0) != 0) {
        settings.classicSize = true;
        settings.density = 0;
    }
    auto banks = builtBanks();
    if (!banks) {
        state.SkipWithError("the built Cellfall saver's tile banks are missing");
        return;
    }
    CellfallRenderer renderer(settings, banks);
    auto context = platform::BitmapContext::make(1920, 1080);
    platform::CurrentGraphicsContext current(context.get());
    const platform::Rect rect = context->bounds();
    std::uint64_t index = 5000;
    renderer.render(rect, { index, 35, 0x5EED });
    for (auto _ : state) {
        context->setFillColor(platform::Color::black());
        context->fillRect(rect);
        renderer.render(rect, { ++index, 35, 0x5EED });
        benchmark::DoNotOptimize(context->pixelAt(960, 540));
    }
    state.counters["tiles"] = static_cast<double>(renderer.tiles().size());
}
BENCHMARK(cellfallFrame1080p)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
