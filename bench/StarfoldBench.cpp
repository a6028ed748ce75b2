#include "Platform/Graphics/BitmapContext.h"
#include "Starfold/StarfoldRenderer.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

using namespace hv;

namespace {

// One Starfold frame at full HD with the given number of stars, black fill
// included; frames advance so the glyphs and their fonts keep changing.
void starfoldFrame1080p(benchmark::State& state)
{
    const std::int64_t stars = state.range(0);
    auto renderer = StarfoldRenderer::make(nullptr, [stars](const std::string& key) -> std::optional<platform::Value> {
        if (key == "StarfoldStarCount")
            return platform::Value(stars);
        return std::nullopt;
    });
    auto context = platform::BitmapContext::make(1920, 1080);
    platform::CurrentGraphicsContext current(context.get());
    const platform::Rect rect = context->bounds();
    std::uint64_t index = 0;
    for (auto _ : state) {
        renderer->render(rect, { index++, 30, 0x5EED });
        benchmark::DoNotOptimize(context->pixelAt(960, 540));
    }
    state.SetItemsProcessed(state.iterations() * stars);
}
BENCHMARK(starfoldFrame1080p)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The black fill alone, the floor every frame pays.
BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
