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

// The frames a benchmark draws at 75 a second: from `first` on, each
// `step` further, starting again from `first` once `span` frames on.
struct Frames {
    std::uint64_t first = 3000;
    std::uint64_t step = 1;
    std::uint64_t span = std::uint64_t(1) << 40;
    std::uint64_t seed = 0x5EED;
};

// Full-HD frames of the renderer, black fill included, frames advancing.
void drawFrames(benchmark::State& state, BeamfanRenderer& renderer, const Frames& frames = {})
{
    auto context = platform::BitmapContext::make(1920, 1080);
    platform::CurrentGraphicsContext current(context.get());
    const platform::Rect rect = context->bounds();
    std::uint64_t offset = 0;
    // The first frame makes what later frames reuse (the GPU renderer
    // compiles its shaders and pipeline); it is not timed.
    renderer.render(rect, { frames.first, 75, frames.seed });
    for (auto _ : state) {
        offset = (offset + frames.step) % frames.span;
        context->setFillColor(platform::Color::black());
        context->fillRect(rect);
        renderer.render(rect, { frames.first + offset, 75, frames.seed });
        benchmark::DoNotOptimize(context->pixelAt(960, 540));
    }
}

// The settings of a live rainbow benchmark on the GPU device `device`:
// the default tuning, or 14 channels at 150 % width when `heaviest`.
BeamfanSettings liveRainbowSettings(bool heaviest, const char* device)
{
    ::setenv("HV_GPU_DEVICE", device, 1);
    platform::GPUDevice::resetSystemDefault();
    BeamfanSettings settings;
    if (heaviest) {
        settings.rainbowCount = 14;
        settings.rainbowWidth = 150;
    }
    return settings;
}

// What a window of bench/window-cost.sh draws in its steady span, the
// first benchmark so that the script's frame-cost table gives it: the
// default rainbow look on a machine without a GPU device (the live
// surface's cairo drawing, with the pixels it keeps between frames), from
// second 12 to second 27 of the run, with the seed the run's view draws
// (HV_RANDOM_SEED=5, as the script is run for figures that compare). A
// frame's cost swings between 2 and 12 ms with the moment (how far the
// rays reach and flare, how many channels shine), so the frames are 0.6 s
// apart, going round the span: a few dozen cover it evenly.
void beamfanWindowFrame1080p(benchmark::State& state)
{
    BeamfanRenderer renderer(liveRainbowSettings(false, "none"), false, true, [](const platform::Error&) {});
    drawFrames(state, renderer, { 12 * 75, 45, 15 * 75, 4292726422858613063u });
    if (renderer.rainbowSurface()->usingMetal())
        state.SkipWithError("the GPU surface drew");
}
BENCHMARK(beamfanWindowFrame1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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

// The live rainbow look on the GPU surface, on the software device (a
// hardware GPU is far faster): rays, vertices, the multisampled draw, the
// read-back and the image drawn into the frame. Arg 0: the default tuning;
// 1: 14 channels at 150 % width.
void beamfanGPUFrame1080p(benchmark::State& state)
{
    std::string failure;
    BeamfanRenderer renderer(liveRainbowSettings(state.range(0) == 1, "software"), false, true, [&failure](const platform::Error& error) { failure = error.description; });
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
    BeamfanRenderer renderer(liveRainbowSettings(state.range(0) == 1, "none"), false, true, [](const platform::Error&) {});
    drawFrames(state, renderer);
    if (renderer.rainbowSurface()->usingMetal())
        state.SkipWithError("the GPU surface drew");
}
BENCHMARK(beamfanLiveCairoFrame1080p)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
