#include "Platform/Graphics/BitmapContext.h"
#include "Wedgetrail/WedgetrailRenderer.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

using namespace hv;

namespace {

// One Wedgetrail frame at full HD with the given trail length, black fill
// included; frames advance so the triangles keep moving. The trail is full
// from the first frame on. The default length (300) comes first: it is the
// figure a window run pays, and the one window-cost's frame table reads.
void wedgetrailFrame1080p(benchmark::State& state)
{
    const std::int64_t length = state.range(0);
    auto renderer = WedgetrailRenderer::make(nullptr, [length](const std::string& key) -> std::optional<platform::Value> {
        if (key == "WedgetrailEraseFreq")
            return platform::Value(length);
        return std::nullopt;
    });
    auto context = platform::BitmapContext::make(1920, 1080);
    platform::CurrentGraphicsContext current(context.get());
    const platform::Rect rect = context->bounds();
    std::uint64_t index = 1000;
    for (auto _ : state) {
        renderer->render(rect, { index++, 50, 0x5EED });
        benchmark::DoNotOptimize(context->pixelAt(960, 540));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(WedgetrailRenderer::trail(index, length).ages.size()));
}
BENCHMARK(wedgetrailFrame1080p)->Arg(300)->Arg(10)->Arg(400)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The black fill alone, the floor every frame pays.
BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
