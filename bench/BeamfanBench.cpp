#include "Beamfan/BeamfanRenderer.h"
#include "Beamfan/RainbowBeamfan.h"
#include "Platform/GPU/GPUDevice.h"
#include "Platform/Graphics/BitmapContext.h"
#include "bench/EffectBenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

using namespace hv;

namespace {

// Full-HD frames of the renderer, black fill included, frames advancing.
void drawFrames(benchmark::State& state, BeamfanRenderer& renderer)
{
    auto context = platform::BitmapContext::make(1920, 1080);
    platform::CurrentGraphicsContext current(context.get());
    const platform::Rect rect = context->bounds();
    std::uint64_t index = 3000;
    // The first frame makes what later frames reuse (the GPU renderer
    // compiles its shaders and pipeline); it is not timed.
    renderer.render(rect, { index, 75, 0x5EED });
    for (auto _ : state) {
        context->setFillColor(platform::Color::black());
        context->fillRect(rect);
        renderer.render(rect, { ++index, 75, 0x5EED });
        benchmark::DoNotOptimize(context->pixelAt(960, 540));
    }
}

// Beamfan frames at full HD, black fill included, frames advancing.
// Arg 0: classic with the default random beam count; 1: classic with 20
// glowing beams (the heaviest classic); 2: rainbow without a GPU surface (its
// wedges painted into pixels made for the call) with the default
// tuning; 3: rainbow with 14 channels at 150 % width (the heaviest rainbow);
// 4: the crisp classic style with 20 beams.
void beamfanFrame1080p(benchmark::State& state)
{
    BeamfanSettings settings;
    switch (state.range(0)) {
    case 0:
        settings.appearance = BeamfanAppearance::classic;
        break;
    case 1:
        settings.appearance = BeamfanAppearance::classic;
        settings.beamCount = 20;
        break;
    case 3:
        settings.rainbowCount = 14;
        settings.rainbowWidth = 150;
        break;
    case 4:
        settings.appearance = BeamfanAppearance::classic;
        settings.beamCount = 20;
        settings.classicStyle = true;
        break;
    default:
        break;
    }
    BeamfanRenderer renderer(settings);
    drawFrames(state, renderer);
}
BENCHMARK(beamfanFrame1080p)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The settings of a live rainbow benchmark on the GPU device chosen by
// `device`: arg 0 the default tuning, 1 14 channels at 150 % width.
BeamfanSettings liveRainbowSettings(const benchmark::State& state, const char* device)
{
    ::setenv("HV_GPU_DEVICE", device, 1);
    platform::GPUDevice::resetSystemDefault();
    BeamfanSettings settings;
    if (state.range(0) == 1) {
        settings.rainbowCount = 14;
        settings.rainbowWidth = 150;
    }
    return settings;
}

// The live rainbow look on the GPU surface, on the software device (a
// hardware GPU is far faster): rays, vertices, the multisampled draw, the
// read-back and the image drawn into the frame. Arg 0: the default tuning;
// 1: 14 channels at 150 % width.
void beamfanGPUFrame1080p(benchmark::State& state)
{
    std::string failure;
    BeamfanRenderer renderer(liveRainbowSettings(state, "software"), false, true, [&failure](const platform::Error& error) { failure = error.description; });
    drawFrames(state, renderer);
    if (!renderer.rainbowSurface()->usingMetal())
        state.SkipWithError(failure.empty() ? "the GPU surface did not draw" : failure.c_str());
}
BENCHMARK(beamfanGPUFrame1080p)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The rainbow look filled wedge by wedge as cairo paths, as it was drawn
// before its wedges were painted into pixels: the reference for the figures
// above. Default tuning, frames advancing.
void beamfanPathsFrame1080p(benchmark::State& state)
{
    auto context = platform::BitmapContext::make(1920, 1080);
    platform::CurrentGraphicsContext current(context.get());
    const platform::Rect rect = context->bounds();
    const RainbowBeamfanTuning tuning = BeamfanSettings().rainbowTuning();
    std::uint64_t index = 3000;
    for (auto _ : state) {
        RainbowBeamfan::drawPaths(rect, double(++index) / 75, 0x5EED, tuning, false);
        benchmark::DoNotOptimize(context->pixelAt(960, 540));
    }
}
BENCHMARK(beamfanPathsFrame1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The live rainbow look where there is no GPU device, as in a window on a
// machine without one: the surface's cairo drawing with the pixels it keeps
// between frames. Arg 0: the default tuning; 1: 14 channels at 150 % width.
void beamfanLiveCairoFrame1080p(benchmark::State& state)
{
    BeamfanRenderer renderer(liveRainbowSettings(state, "none"), false, true, [](const platform::Error&) {});
    drawFrames(state, renderer);
    if (renderer.rainbowSurface()->usingMetal())
        state.SkipWithError("the GPU surface drew");
}
BENCHMARK(beamfanLiveCairoFrame1080p)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
