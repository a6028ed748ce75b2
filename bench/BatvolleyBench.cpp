#include "Batvolley/BatvolleyRenderer.h"
#include "Platform/Graphics/BitmapContext.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// Default settings (black on white) and the other theme: a ball and a paddle.
void batvolleyFrame1080p(benchmark::State& state)
{
    auto renderer = BatvolleyRenderer::make(nullptr, bench::storedSettings({ { "BatvolleyTheme", state.range(0) }, { "BatvolleySpeed", 200 } }));
    bench::renderFrames1080p(state, *renderer, 30, 0, 1);
}
BENCHMARK(batvolleyFrame1080p)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The black fill alone, the floor every frame pays.
BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
