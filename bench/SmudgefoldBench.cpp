#include "Smudgefold/SmudgefoldRenderer.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

std::shared_ptr<SmudgefoldRenderer> makeRenderer(std::int64_t mirrored)
{
    return SmudgefoldRenderer::make(nullptr, bench::storedSettings({ { "SmudgefoldVerticalSymmetry", mirrored } }));
}

// Steady running at full HD through whole cycles: each frame paints its 80
// new marks into the frame, which holds the blot; a new cycle walks the
// blot again. Argument: the vertical mirror (off by default).
void smudgefoldFrame1080p(benchmark::State& state)
{
    auto renderer = makeRenderer(state.range(0));
    bench::renderFrames1080p(state, *renderer, 35, 50, 1);
}
BENCHMARK(smudgefoldFrame1080p)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The worst frame: the last tick of a cycle right after a reset, the walk
// made and all 8000 marks painted into the frame anew.
void smudgefoldLastTickAfterReset1080p(benchmark::State& state)
{
    auto renderer = makeRenderer(state.range(0));
    bench::renderAfterReset1080p(state, *renderer, 35, SmudgefoldRenderer::cycleLength - 1);
}
BENCHMARK(smudgefoldLastTickAfterReset1080p)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
