#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Quotewire/QuotewireRenderer.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace hv;

namespace {

// One Quotewire frame at full HD over the shipped quote list, black fill
// included. Every iteration starts the cycle at another quote (the seed picks
// it) and draws it fully faded in, so the size search and the text layout
// meet quotes of every length rather than one cached layout.
void quotewireFrame1080p(benchmark::State& state)
{
    // The resources folder of the sources serves as a flat bundle holding Quotes.json.
    auto renderer = QuotewireRenderer::make(platform::Bundle::open(HV_SOURCE_ROOT "/Resources/Quotewire"), nullptr);
    if (!renderer) {
        state.SkipWithError("the shipped Quotes.json does not load");
        return;
    }
    auto context = platform::BitmapContext::make(1920, 1080);
    platform::CurrentGraphicsContext current(context.get());
    const platform::Rect rect = context->bounds();
    const auto rate = renderer->framesPerSecond();
    std::uint64_t seed = 0;
    for (auto _ : state) {
        renderer->render(rect, { static_cast<std::uint64_t>(rate), rate, seed++ });
        benchmark::DoNotOptimize(context->pixelAt(960, 540));
    }
}
BENCHMARK(quotewireFrame1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
