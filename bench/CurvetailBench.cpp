#include "Curvetail/CurvetailRenderer.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/StrokeStyle.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

using namespace hv;

namespace {

// One Curvetail frame at full HD with a full trail: the default 55 curves and the most, 100.
void curvetailDefault1080p(benchmark::State& state)
{
    auto renderer = CurvetailRenderer::make(nullptr, hv::bench::storedSettings({}));
    hv::bench::renderFrames1080p(state, *renderer, 35, 1000, 1);
}
BENCHMARK(curvetailDefault1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void curvetailLongestTrail1080p(benchmark::State& state)
{
    auto renderer = CurvetailRenderer::make(nullptr, hv::bench::storedSettings({ { "CurvetailTailLength", 100 } }));
    hv::bench::renderFrames1080p(state, *renderer, 35, 1000, 1);
}
BENCHMARK(curvetailLongestTrail1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// For comparison: the trail of the given length stroked one path each, as
// the drawing system does it.
void curvetailTrailAsPaths1080p(benchmark::State& state)
{
    const std::int64_t length = state.range(0);
    hv::bench::drawShapesAsPaths1080p(state, 1000, [length](platform::GraphicsContext& context, platform::Rect rect, std::uint64_t index) {
        platform::StrokeStyle style;
        style.lineWidth = CurvetailRenderer::lineWidth(rect);
        context.setStrokeStyle(style);
        for (const auto& c : CurvetailRenderer::trail(rect, 0x5EED, index, length)) {
            platform::Path path;
            path.moveTo(c.points[0]);
            path.curveTo(c.points[1], c.points[2], c.points[3]);
            context.setStrokeColor(c.color);
            context.strokePath(path);
        }
    });
}
BENCHMARK(curvetailTrailAsPaths1080p)->Arg(55)->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The black fill alone, the floor every frame pays.
BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
