#include "HVCoreScreenSaver/Capture/HVCaptureRequest.h"
#include "HVCoreScreenSaver/Capture/HVFrameCapture.h"
#include "HVCoreScreenSaver/Capture/HVPreviewWatermark.h"
#include "HVCoreScreenSaver/Runtime/HVSaverRenderer.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/Graphics/PNGCodec.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace hv;

namespace {

// A busy frame of the kind effects draw: a few hundred coloured discs on the
// black background, placed from the frame record.
class DiscsRenderer final : public HVSaverRenderer {
public:
    std::int64_t framesPerSecond() const override { return 30; }
    void render(platform::Rect in, const HVFrame& frame) override
    {
        // Draws into whichever context is current, so the caller has to install one before
        // calling.
        auto* context = platform::GraphicsContext::current();
        // The frame record alone seeds the generator, so equal seed and index sums give the same
        // discs: 42 and 120 start from 162.
        std::uint64_t state = frame.seed + frame.index;
        for (int i = 0; i < 400; ++i) {
            // A linear congruential step; the unsigned product wraps modulo 2^64 by design.
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            // The top 24 bits over 2^24 give a fraction from 0 up to but not including 1; y takes
            // the next 24 bits, so the two share none. A disc near the far edge can reach 40 units
            // past it.
            const double x = static_cast<double>(state >> 40) / 16777216.0 * in.width();
            const double y = static_cast<double>((state >> 16) & 0xFFFFFF) / 16777216.0 * in.height();
            context->setFillColor(platform::Color::fromHSB(static_cast<double>(i) / 400.0, 0.8, 1, 0.7));
            context->fillEllipse({ x, y, 40, 40 });
        }
    }
    void reset() override { }
};

// A watermark image the size of the real one, in a folder of the process's own.
class WatermarkFolder {
public:
    WatermarkFolder()
    {
        // The process id keeps benchmark processes running at the same time out of each other's
        // folder.
        m_path = std::filesystem::temp_directory_path() / ("hv-capture-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_path);
        auto bitmap = platform::BitmapContext::make(1200, 300);
        bitmap->setFillColor(platform::Color::rgb(0.7, 0.9, 1, 0.8));
        bitmap->fillEllipse(bitmap->bounds());
        auto png = platform::PNGCodec::encode(bitmap->makeImage());
        if (png)
            (void)platform::ImageIO::writeFile((m_path / HVPreviewWatermark::resourceFileName).string(), *png);
        HVPreviewWatermark::setResourceFolderForTesting(m_path.string());
    }
    ~WatermarkFolder()
    {
        // The override goes first, so it never names a folder that is already deleted. The
        // error_code overload then reports a failed removal without throwing, which a destructor
        // must not do.
        HVPreviewWatermark::setResourceFolderForTesting(std::nullopt);
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

private:
    std::filesystem::path m_path;
};

HVCaptureRequest fullHDRequest(bool watermark)
{
    HVCaptureRequest request;
    request.width = 1920;
    request.height = 1080;
    // Frame 120 at 30 a second lies four seconds into the run.
    request.frameIndex = 120;
    request.framesPerSecond = 30;
    request.seed = 42;
    request.seedText = "42";
    request.watermark = watermark ? HVCaptureRequest::Watermark::iceV1 : HVCaptureRequest::Watermark::none;
    return request;
}

void captureDraw1080p(benchmark::State& state)
{
    // Declared first, so it is destroyed last and the image stays registered through every draw.
    WatermarkFolder folder;
    DiscsRenderer renderer;
    const auto request = fullHDRequest(state.range(0) != 0);
    const HVFrameCapture capture;
    for (auto _ : state) {
        auto drawing = capture.draw(request, renderer);
        if (drawing.failure) {
            state.SkipWithError(drawing.failure);
            // SkipWithError does not leave the loop by itself.
            break;
        }
        benchmark::DoNotOptimize(drawing.bitmap.get());
    }
}
BENCHMARK(captureDraw1080p)->ArgName("watermark")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void captureEncode1080p(benchmark::State& state)
{
    WatermarkFolder folder;
    DiscsRenderer renderer;
    const HVFrameCapture capture;
    // Drawn once before the loop, so only the encoder is timed, over the same pixels each round.
    auto drawing = capture.draw(fullHDRequest(state.range(0) != 0), renderer);
    if (drawing.failure) {
        state.SkipWithError(drawing.failure);
        return;
    }
    for (auto _ : state) {
        auto png = HVFrameCapture::defaultEncoder(*drawing.bitmap);
        benchmark::DoNotOptimize(png);
    }
}
BENCHMARK(captureEncode1080p)->ArgName("watermark")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
