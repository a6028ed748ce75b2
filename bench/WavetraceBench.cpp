#include "Wavetrace/WavetraceRenderer.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// One Wavetrace frame at full HD: 270 discs, whatever the settings.
void wavetraceDefault1080p(benchmark::State& state)
{
    auto renderer = WavetraceRenderer::make(nullptr, hv::bench::benchSettings({}));
    hv::bench::renderFrames1080p(state, *renderer, 1000, 35);
}
BENCHMARK(wavetraceDefault1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The black fill alone, the floor every frame pays.
BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
