#include "Smudgefold/SmudgefoldRenderer.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// Steady running at full HD through whole cycles, the walk made again at
// each new cycle. Argument: the vertical mirror (off by default).
void smudgefoldFrame1080p(benchmark::State& state)
{
    auto renderer = SmudgefoldRenderer::make(nullptr, bench::settings({ { "SmudgefoldVerticalSymmetry", state.range(0) } }));
    bench::renderFrames1080p(state, *renderer, 35, 0, 1);
}
BENCHMARK(smudgefoldFrame1080p)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The fullest frame: all 8000 marks, 16,000 squares (32,000 mirrored).
void smudgefoldLastTick1080p(benchmark::State& state)
{
    auto renderer = SmudgefoldRenderer::make(nullptr, bench::settings({ { "SmudgefoldVerticalSymmetry", state.range(0) } }));
    bench::renderFrames1080p(state, *renderer, 35, SmudgefoldRenderer::cycleLength - 1, 0);
}
BENCHMARK(smudgefoldLastTick1080p)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
