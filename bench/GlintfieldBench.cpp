#include "Glintfield/GlintfieldRenderer.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// One Glintfield frame at full HD: the default 900 points and the most, 1,800.
void glintfieldDefault1080p(benchmark::State& state)
{
    auto renderer = GlintfieldRenderer::make(nullptr, hv::bench::storedSettings({}));
    hv::bench::renderFrames1080p(state, *renderer, 30, 1000, 1);
}
BENCHMARK(glintfieldDefault1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void glintfieldMostStars1080p(benchmark::State& state)
{
    auto renderer = GlintfieldRenderer::make(nullptr, hv::bench::storedSettings({ { "GlintfieldCount", 1800 } }));
    hv::bench::renderFrames1080p(state, *renderer, 30, 1000, 1);
}
BENCHMARK(glintfieldMostStars1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// For comparison: the default frame's discs filled one path each, as the
// drawing system does it.
void glintfieldDiscsAsPaths1080p(benchmark::State& state)
{
    auto renderer = GlintfieldRenderer::make(nullptr, hv::bench::storedSettings({}));
    hv::bench::drawShapesAsPaths1080p(state, 1000, [&](platform::GraphicsContext& context, platform::Rect rect, std::uint64_t index) {
        for (const auto& d : renderer->discs(rect, { index, 30, 0x5EED })) {
            context.setFillColor(d.color);
            context.fillEllipse({ { d.centre.x - d.diameter / 2, d.centre.y - d.diameter / 2 }, { d.diameter, d.diameter } });
        }
    });
}
BENCHMARK(glintfieldDiscsAsPaths1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The black fill alone, the floor every frame pays.
BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
