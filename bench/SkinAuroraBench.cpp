// The skin aurora's GPU frame at its largest drawables on the software GPU
// (HV_GPU_DEVICE=software unless set): 1024 × 1024 (a square panel at or
// beyond 1024 pixels) and 1024 × 576 (a wide one), each encoded, submitted
// and waited for until its picture is back on the CPU, as the aurora view
// pays per frame at 15 frames a second (aim: 8 ms). Beside them the still
// artwork that stands in without a GPU, drawn at 512 × 288 points.
#include "Frameworks/HVBrandingKit/Skins/Aurora/HVSkinAuroraRenderer.h"
#include "Frameworks/HVBrandingKit/Skins/Aurora/HVSkinAuroraStill.h"
#include "Platform/GPU/GPUCommandBuffer.h"
#include "Platform/GPU/GPUDevice.h"
#include "Platform/GPU/GPUDrawable.h"
#include "Platform/Graphics/BitmapContext.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void auroraFrame(benchmark::State& state, int width, int height)
{
    ::setenv("HV_GPU_DEVICE", "software", 0);
    auto device = platform::GPUDevice::systemDefault();
    auto made = device ? hv::HVSkinAuroraRenderer::make(device) : hv::HVSkinAuroraRenderer::Made(hv::HVSkinAuroraRenderer::Failure::device);
    auto* renderer = std::get_if<std::shared_ptr<hv::HVSkinAuroraRenderer>>(&made);
    if (!renderer) {
        state.SkipWithError("no aurora renderer");
        return;
    }
    auto drawable = platform::GPUDrawable::make(device, width, height, { double(width), double(height) });
    double phase = 0;
    for (auto _ : state) {
        // The phase moves as the view's clock would, one frame at 15 a second.
        phase += 1.0 / 15;
        auto encoded = (*renderer)->encode(drawable->texture(), phase, false);
        auto* commandBuffer = std::get_if<std::shared_ptr<platform::GPUCommandBuffer>>(&encoded);
        if (!commandBuffer) {
            state.SkipWithError("encoding failed");
            return;
        }
        drawable->present(**commandBuffer);
        (*commandBuffer)->commit();
        drawable->waitUntilPresented();
    }
}

void stillArtwork(benchmark::State& state)
{
    auto bitmap = platform::BitmapContext::make(512, 288);
    for (auto _ : state) {
        hv::HVSkinAuroraStill::draw(*bitmap, bitmap->bounds(), false);
        benchmark::DoNotOptimize(bitmap->premultipliedPixels().rows);
    }
}

BENCHMARK_CAPTURE(auroraFrame, Square1024, 1024, 1024)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(auroraFrame, Wide1024x576, 1024, 576)->Unit(benchmark::kMillisecond);
BENCHMARK(stillArtwork)->Unit(benchmark::kMillisecond);

} // namespace
