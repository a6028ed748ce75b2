/*
 * Supplies what the capture tests share: a renderer that records its calls, a saver view over a
 * bundle written to a temporary folder, and builders for a request and a failure event. A request
 * handed to the fixture goes through the object runtime to the view, which is given one recording
 * renderer for live drawing and another for capture. The diagnostic registry and the watermark
 * folder outlive a fixture, so it sets both up and clears them again at its end.
 */
#include "tests/HVCoreScreenSaver/CaptureTestSupport.h"

#include "HVCoreScreenSaver/Capture/HVPreviewWatermark.h"
#include "HVCoreScreenSaver/Runtime/HVSaverDiagnosticRouter.h"
#include "HVCoreScreenSaver/Runtime/HVSaverProtocol.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/Graphics/PNGCodec.h"

#include <stdexcept>

namespace hv::test {

void FrameRecordRenderer::render(platform::Rect in, const HVFrame& frame)
{
    // Recorded before the context check, so a call without a current graphics context still counts
    // though it draws nothing.
    rects.push_back(in);
    frames.push_back(frame);
    auto* context = platform::GraphicsContext::current();
    if (!context)
        return;
    // The remainder is at most 255, so the shade does not pass 1: seed 42 gives 42 / 255, about
    // 0.165, and seed 298 gives the same.
    const double shade = static_cast<double>(frame.seed % 256) / 255.0;
    context->setFillColor(platform::Color::rgb(shade, 0.5, 1.0 - shade));
    const double x = static_cast<double>(frame.index % 16);
    context->fillRect({ in.minX() + x, in.minY(), in.width() / 2, in.height() / 2 });
}

CaptureFixture::CaptureFixture()
{
    HVSaverDiagnosticRouter::resetRegistryForTesting();
    SaverBundleFixture fixture;
    fixture.infoPlistDictBody = plistString("CFBundleIdentifier", "com.halvorn.test.capture") + plistString("CFBundleShortVersionString", "2.1")
        + plistString("CFBundleVersion", "7");
    bundle = fixture.write(directory.path());
    context = HVSaverContext::make(bundle);
    // The receiver and the watermark folder are set only after this check; a constructor that
    // throws gets no destructor call to undo them.
    if (!context)
        throw std::runtime_error("fixture bundle has no identifier");
    view = HVSaverView::make<HVSaverView>(platform::Rect { 0, 0, 200, 100 }, false, *context, live, capture, 99);
    registerThroughRuntime(registration(1, HVSaverDiagnosticRouter::identity(bundle), platform::ObjectRef(receiver)));
    HVPreviewWatermark::setResourceFolderForTesting(directory.path().string());
}

CaptureFixture::~CaptureFixture()
{
    HVPreviewWatermark::setResourceFolderForTesting(std::nullopt);
    HVSaverDiagnosticRouter::resetRegistryForTesting();
}

std::filesystem::path CaptureFixture::watermarkPath() const { return directory.path() / HVPreviewWatermark::resourceFileName; }

void CaptureFixture::writeWatermark(int width, int height) const
{
    auto bitmap = platform::BitmapContext::make(width, height);
    if (!bitmap)
        throw std::runtime_error("no watermark bitmap");
    bitmap->setFillColor(platform::Color::rgb(0.6, 0.85, 1.0, 0.8));
    bitmap->fillRect(bitmap->bounds());
    auto png = platform::PNGCodec::encode(bitmap->makeImage());
    if (!png || !platform::ImageIO::writeFile(watermarkPath().string(), *png))
        throw std::runtime_error("watermark not written");
}

platform::Value CaptureFixture::perform(const platform::Value& request) const
{
    // An empty optional from the runtime becomes a default Value, so a caller cannot tell it from
    // a reply that is itself a default Value.
    return platform::Runtime::shared().perform(*view, HVSaverProtocol::captureFrameSelector, request).value_or(platform::Value());
}

platform::Value::Dictionary validRequest()
{
    return {
        { "schema", 1 },
        { "width", 64 },
        { "height", 48 },
        { "frameIndex", 5 },
        { "framesPerSecond", 30 },
        { "seed", "42" },
    };
}

platform::Value::Dictionary captureFailureEvent(const char* category, const char* reason, const char* resource)
{
    return {
        { "schema", 1 },
        { "event", "failure" },
        { "category", category },
        { "reason", reason },
        { "resource", resource },
        { "action", "capture-rejected" },
        { "domain", "" },
        { "code", 0 },
        { "detail", "" },
    };
}

} // namespace hv::test
