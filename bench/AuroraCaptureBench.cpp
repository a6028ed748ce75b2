// The aurora logo capture on the software GPU (HV_GPU_DEVICE=software unless
// set): one tinted frame of the widest logo (1440 pixels, the artwork's
// height at that width), the frame alone on the GPU and with its read-back
// into an image, and of a 16-pixel one (what a frame costs whatever its
// size: the command buffer, its fence, the device's threads waking); and a
// whole export of a short loop written to a file, in frames per second (GPU
// frame, padding, PNG encoding and the write).
#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraFrameRenderer.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraPNGExporter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

void captureFrame(benchmark::State& state)
{
    ::setenv("HV_GPU_DEVICE", "software", 0);
    auto renderer = hv::HVAuroraFrameRenderer::make(state.range(0), hv::HVAuroraCaptureConfiguration::standard());
    if (!renderer) {
        state.SkipWithError(renderer.error().description.c_str());
        return;
    }
    const auto timeline = *hv::HVAuroraLoopTimeline::make(7);
    double t = 2;
    for (auto _ : state) {
        // Inside the loop's full strength, a new phase each time.
        t = t > 5 ? 2 : t + 0.05;
        auto frame = (*renderer)->frame(t, timeline);
        if (!frame) {
            state.SkipWithError(frame.error().description.c_str());
            return;
        }
        benchmark::DoNotOptimize(frame->data());
    }
    state.SetLabel(std::to_string((*renderer)->ice().pixelWidth()) + "x" + std::to_string((*renderer)->ice().pixelHeight()));
}
// The CPU column is the whole process's: the device's own threads do the work.
BENCHMARK(captureFrame)->Arg(1440)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void wholeExport(benchmark::State& state)
{
    ::setenv("HV_GPU_DEVICE", "software", 0);
    const auto request = hv::HVAuroraPNGRequest::make(state.range(0), 4, hv::HVAuroraCaptureConfiguration::standard());
    const auto path = std::filesystem::temp_directory_path() / ("aurora-export-bench-" + std::to_string(::getpid()) + ".png");
    platform::Cancellation never;
    std::int64_t frames = 0;
    for (auto _ : state) {
        auto written = hv::HVAuroraPNGExporter::write(*request, path.string(), std::nullopt, nullptr, nullptr, never);
        if (!written) {
            state.SkipWithError(written.error().description.c_str());
            break;
        }
        frames += request->frameCount();
    }
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(wholeExport)->Arg(720)->Arg(1440)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Iterations(2);

} // namespace
