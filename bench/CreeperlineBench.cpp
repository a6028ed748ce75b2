#include "Creeperline/CreeperlineRenderer.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// Steady running at full HD through whole cycles, stems regrown at each new
// cycle. Argument: stems per cycle (20 by default, 100 at most).
void creeperlineFrame1080p(benchmark::State& state)
{
    auto renderer = CreeperlineRenderer::make(nullptr, bench::settings({ { "CreeperlineQuantity", state.range(0) } }));
    bench::renderFrames1080p(state, *renderer, 35, 0, 1);
}
BENCHMARK(creeperlineFrame1080p)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The fullest frame: the last tick of a cycle, every stem complete with its leaves.
void creeperlineLastTick1080p(benchmark::State& state)
{
    const std::int64_t stems = state.range(0);
    auto renderer = CreeperlineRenderer::make(nullptr, bench::settings({ { "CreeperlineQuantity", stems } }));
    bench::renderFrames1080p(state, *renderer, 35, static_cast<std::uint64_t>(45 * stems + 239), 0);
}
BENCHMARK(creeperlineLastTick1080p)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
