#include "EffectBenchSupport.h"

#include "Towerstack/TowerstackRenderer.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

void runFrames(benchmark::State& state, std::map<std::string, std::int64_t> stored)
{
    bench::renderLiveFrames1080p(state, TowerstackRenderer::make(bench::builtSaver("Towerstack"), bench::storedSettings(std::move(stored))), 35, 0);
}

// The default: every cell of the wall fading at its own pace.
void towerstackFade1080p(benchmark::State& state)
{
    runFrames(state, {});
}
BENCHMARK(towerstackFade1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The fast sweep over the same wall, and the densest rain of mixed sizes.
void towerstackSweep1080p(benchmark::State& state)
{
    runFrames(state, { { "TowerstackAnimationType", 2 } });
}
BENCHMARK(towerstackSweep1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void towerstackDensestRain1080p(benchmark::State& state)
{
    runFrames(state, { { "TowerstackAnimationType", 4 }, { "TowerstackRainAmount", 60 }, { "TowerstackRainUniformity", 1 } });
}
BENCHMARK(towerstackDensestRain1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
