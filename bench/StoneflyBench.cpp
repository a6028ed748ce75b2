#include "EffectBenchSupport.h"

#include "Stonefly/StoneflyRenderer.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// Sixteen flights under way at full HD (every slot has started from tick
// 345 on), with saucers (the default) or without.
void stoneflyFrame1080p(benchmark::State& state)
{
    bench::renderLiveFrames1080p(state, StoneflyRenderer::make(bench::builtSaver("Stonefly"), bench::storedSettings()), 15, 400);
}
BENCHMARK(stoneflyFrame1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void stoneflyRocksOnly1080p(benchmark::State& state)
{
    bench::renderLiveFrames1080p(state, StoneflyRenderer::make(bench::builtSaver("Stonefly"), bench::storedSettings({ { "StoneflySaucerOn", -1 } })), 15, 400);
}
BENCHMARK(stoneflyRocksOnly1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
