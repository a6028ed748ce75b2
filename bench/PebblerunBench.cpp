#include "EffectBenchSupport.h"

#include "Pebblerun/PebblerunRenderer.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// Full HD frames once marbles are in flight, drawn and, as the live view asks
// each frame, sounded. No setting changes the work of a frame.
void pebblerunFrame1080p(benchmark::State& state)
{
    bench::renderLiveFrames1080p(state, PebblerunRenderer::make(bench::builtSaver("Pebblerun"), bench::storedSettings()), 30, 700);
}
BENCHMARK(pebblerunFrame1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
