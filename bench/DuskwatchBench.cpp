#include "EffectBenchSupport.h"

#include "Duskwatch/DuskwatchRenderer.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// Full HD frames once the eyes have filled the night, drawn and sounded: with
// the default settings (about 20 pairs), and with the most at once (a pair
// every 4 ticks, each lingering up to 2,029 ticks: about 500 pairs).
void duskwatchFrame1080p(benchmark::State& state)
{
    bench::renderLiveFrames1080p(state, DuskwatchRenderer::make(bench::builtSaver("Duskwatch"), bench::storedSettings()), 35, 1000);
}
BENCHMARK(duskwatchFrame1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void duskwatchCrowdedFrame1080p(benchmark::State& state)
{
    bench::renderLiveFrames1080p(state,
        DuskwatchRenderer::make(bench::builtSaver("Duskwatch"), bench::storedSettings({ { "DuskwatchAppearRate", 4 }, { "DuskwatchLingerRate", 100 } })),
        35, 5000);
}
BENCHMARK(duskwatchCrowdedFrame1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
