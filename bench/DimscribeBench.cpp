#include "Dimscribe/DimscribeRenderer.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// One Dimscribe frame at full HD: five paths of 300 squares, whatever the settings.
void dimscribeDefault1080p(benchmark::State& state)
{
    auto renderer = DimscribeRenderer::make(nullptr, hv::bench::storedSettings({}));
    hv::bench::renderFrames1080p(state, *renderer, 35, 1000, 1);
}
BENCHMARK(dimscribeDefault1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The black fill alone, the floor every frame pays.
BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
