#include "Wavetrace/WavetraceRenderer.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// One Wavetrace frame at full HD: 270 discs, whatever the settings.
void wavetraceDefault1080p(benchmark::State& state)
{
    auto renderer = WavetraceRenderer::make(nullptr, hv::bench::storedSettings({}));
    hv::bench::renderFrames1080p(state, *renderer, 35, 1000, 1);
}
BENCHMARK(wavetraceDefault1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// For comparison: the same dots filled one path each, as the drawing system does it.
void wavetraceDotsAsPaths1080p(benchmark::State& state)
{
    hv::bench::drawShapesAsPaths1080p(state, 1000, [](platform::GraphicsContext& context, platform::Rect rect, std::uint64_t index) {
        for (const auto& d : WavetraceRenderer::dots(rect, 0x5EED, index)) {
            context.setFillColor(d.color);
            context.fillEllipse({ { d.centre.x - d.diameter / 2, d.centre.y - d.diameter / 2 }, { d.diameter, d.diameter } });
        }
    });
}
BENCHMARK(wavetraceDotsAsPaths1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The black fill alone, the floor every frame pays.
BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
