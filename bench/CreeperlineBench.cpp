#include "Creeperline/CreeperlineRenderer.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

std::shared_ptr<CreeperlineRenderer> makeRenderer(std::int64_t stems)
{
    return CreeperlineRenderer::make(nullptr, bench::storedSettings({ { "CreeperlineQuantity", stems } }));
}

// Ticks in a cycle of `stems` stems.
std::uint64_t cycleOf(std::int64_t stems)
{
    return static_cast<std::uint64_t>(45 * stems + 240);
}

// Steady running at full HD from the middle of a cycle: the frame holds the
// complete stems; the pixels under the growing stem are put back and the
// stem drawn again, longer. Argument: stems per
// cycle (20 by default, 100 at most).
void creeperlineFrame1080p(benchmark::State& state)
{
    auto renderer = makeRenderer(state.range(0));
    bench::renderFrames1080p(state, *renderer, 35, cycleOf(state.range(0)) / 2, 1);
}
BENCHMARK(creeperlineFrame1080p)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The worst frame: the last tick of a cycle right after a reset, every stem
// painted into the frame anew.
void creeperlineLastTickAfterReset1080p(benchmark::State& state)
{
    auto renderer = makeRenderer(state.range(0));
    bench::renderAfterReset1080p(state, *renderer, 35, cycleOf(state.range(0)) - 1);
}
BENCHMARK(creeperlineLastTickAfterReset1080p)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
