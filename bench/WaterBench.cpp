// The water frame on the software GPU (HV_GPU_DEVICE=software unless set):
// the branded panel's water (560 × 440 points at scale 2, a grid of 0.75
// cells per point) and a full-HD surface, each as a whole frame (drops,
// wave step, colouring, read-back into an image), without drops, with the
// most drops a frame takes, and as the simulation alone (a one-pixel
// drawable, so the colouring costs nothing). The render kernel colours
// eight pixels of a row per thread: the software device pays per thread.
#include "Frameworks/HVBrandingKit/Water/HVWaterRenderer.h"
#include "Platform/GPU/GPUDevice.h"
#include "Platform/GPU/GPUDrawable.h"
#include "bench/EffectBenchSupport.h"

#include <cmath>
#include <cstdlib>

namespace {

struct Surface {
    double pointWidth;
    double pointHeight;
    double scale;
};
constexpr Surface panel { 560, 440, 2 };
constexpr Surface fullHD { 1920, 1080, 1 };

enum class Load { frame, frameWithOneDrop, frameWithDrops, simulationOnly };

void waterFrame(benchmark::State& state, Surface surface, Load load)
{
    ::setenv("HV_GPU_DEVICE", "software", 0);
    auto device = platform::GPUDevice::systemDefault();
    if (!device) {
        state.SkipWithError("no GPU device");
        return;
    }
    auto made = hv::HVWaterRenderer::make(device);
    if (!std::holds_alternative<std::unique_ptr<hv::HVWaterRenderer>>(made)) {
        state.SkipWithError(std::get<hv::HVWaterRendererFailure>(made).description().c_str());
        return;
    }
    auto renderer = std::get<std::unique_ptr<hv::HVWaterRenderer>>(std::move(made));
    hv::HVWaterConfiguration configuration;
    configuration.simulationScale = 0.75;
    configuration.colorRamp = hv::HVWaterColorRamp::vividRainbow();
    const hv::HVWaterSimulationSize grid { std::int32_t(std::lround(surface.pointWidth * 0.75)), std::int32_t(std::lround(surface.pointHeight * 0.75)) };
    if (renderer->resize(grid)) {
        state.SkipWithError("no height fields");
        return;
    }
    const bool whole = load != Load::simulationOnly;
    auto drawable = platform::GPUDrawable::make(device, whole ? int(surface.pointWidth * surface.scale) : 1,
        whole ? int(surface.pointHeight * surface.scale) : 1, { surface.pointWidth, surface.pointHeight });
    std::vector<hv::HVWaterDrop> drops;
    if (load == Load::frameWithOneDrop)
        drops.push_back({ { float(grid.width / 2), float(grid.height / 2) }, 9, 450 });
    if (load == Load::frameWithDrops) {
        for (int i = 0; i < 128; ++i)
            drops.push_back({ { float(i * 7 % grid.width), float(i * 13 % grid.height) }, 9, 450 });
    }
    // Ripples everywhere, as after a while of use.
    for (int i = 0; i < 30; ++i) {
        (void)renderer->drawFrame(configuration, { { { float(grid.width * (i % 5) / 5), float(grid.height * (i % 3) / 3) }, 9, 450 } }, 1.0 / 60, drawable);
        drawable->waitUntilPresented();
    }
    for (auto _ : state) {
        if (renderer->drawFrame(configuration, drops, 1.0 / 60, drawable))
            state.SkipWithError("the frame failed");
        drawable->waitUntilPresented();
    }
}

} // namespace

BENCHMARK(hv::bench::blackFill1080p)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(waterFrame, panelAtScale2, panel, Load::frame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(waterFrame, panelAtScale2WithOneDrop, panel, Load::frameWithOneDrop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(waterFrame, panelAtScale2With128Drops, panel, Load::frameWithDrops)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(waterFrame, panelSimulationOnly, panel, Load::simulationOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(waterFrame, fullHD, fullHD, Load::frame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(waterFrame, fullHDWithOneDrop, fullHD, Load::frameWithOneDrop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(waterFrame, fullHDWith128Drops, fullHD, Load::frameWithDrops)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(waterFrame, fullHDSimulationOnly, fullHD, Load::simulationOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
