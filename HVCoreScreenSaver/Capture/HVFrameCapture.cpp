/*
 * Takes a capture request all the way to its reply: capture validates it, has draw paint the frame
 * into a new bitmap, encodes that bitmap and wraps the bytes in a success. Failures travel as one
 * of the Reason strings. Those met after validation also go to HVDiagnostics, while a wrong thread
 * or an invalid request is only refused. The bitmap, watermark and encoding steps are called
 * through the replaceable members, with the static defaults behind them.
 */
#include "HVCoreScreenSaver/Capture/HVFrameCapture.h"

#include "HVCoreScreenSaver/Capture/HVCaptureReply.h"
#include "HVCoreScreenSaver/Capture/HVCaptureRequest.h"
#include "HVCoreScreenSaver/Capture/HVPreviewWatermark.h"
#include "HVCoreScreenSaver/Runtime/HVDiagnostics.h"
#include "HVCoreScreenSaver/Runtime/HVSaverRenderer.h"
#include "Platform/Foundation/Process.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/PNGCodec.h"

#include <string>

namespace hv {

namespace {

using Reason = HVCaptureReply::Reason;

void reportFailure(const std::shared_ptr<platform::Bundle>& bundle, const char* reason)
{
    // Compares characters rather than pointers, so the result does not depend on which copy of the
    // constant was passed. Only this reason names a resource file.
    const bool watermark = std::string_view(reason) == Reason::previewWatermarkUnavailable;
    HVDiagnostics::Failure failure;
    failure.category = watermark ? "resources" : "rendering";
    failure.reason = reason;
    failure.resource = watermark ? HVPreviewWatermark::resourceFileName : "";
    failure.action = "capture-rejected";
    failure.detail = std::string();
    HVDiagnostics::failure(bundle, failure);
}

platform::Value::Dictionary refuseAndReport(const std::shared_ptr<platform::Bundle>& bundle, const char* reason)
{
    reportFailure(bundle, reason);
    return HVCaptureReply::refusal(reason);
}

} // namespace

std::unique_ptr<platform::BitmapContext> HVFrameCapture::defaultBitmap(int width, int height)
{
    return platform::BitmapContext::make(width, height, 1);
}

bool HVFrameCapture::defaultWatermark(platform::Rect in, platform::GraphicsContext& context)
{
    return HVPreviewWatermark::draw(in, context);
}

std::optional<std::vector<std::uint8_t>> HVFrameCapture::defaultEncoder(const platform::BitmapContext& bitmap)
{
    auto encoded = platform::PNGCodec::encode(bitmap);
    if (!encoded)
        return std::nullopt;
    return std::move(encoded).value();
}

HVFrameCapture::Drawing HVFrameCapture::draw(const HVCaptureRequest& request, HVSaverRenderer& renderer) const
{
    // The request's sides are at most 4096, so they fit an int.
    auto bitmap = makeBitmap(static_cast<int>(request.width), static_cast<int>(request.height));
    if (!bitmap)
        return { nullptr, Reason::captureAllocationFailed };

    const platform::Rect rect { 0, 0, static_cast<double>(request.width), static_cast<double>(request.height) };
    // HVCaptureRequest::make keeps frameIndex at 0 or above, so the cast to unsigned cannot wrap.
    const HVFrame frame { static_cast<std::uint64_t>(request.frameIndex), request.framesPerSecond, request.seed };
    bool watermarkMissing = false;
    {
        // Scoped, so the previously current context comes back even when the
        // renderer throws.
        platform::CurrentGraphicsContext current(bitmap.get());
        bitmap->setFillColor(platform::Color::black());
        bitmap->fillRect(rect);
        {
            // Undoes graphics state the renderer leaves changed, such as a clip, before the
            // watermark is drawn over the frame on the same bitmap.
            platform::GraphicsStateSaver rendering(*bitmap);
            renderer.render(rect, frame);
        }
        if (request.watermarked())
            watermarkMissing = !drawWatermark(rect, *bitmap);
    }
    // The finished frame is dropped as well, so the caller gets a refusal instead of a picture
    // without the watermark it asked for.
    if (watermarkMissing)
        return { nullptr, Reason::previewWatermarkUnavailable };
    return { std::move(bitmap), nullptr };
}

platform::Value::Dictionary HVFrameCapture::capture(const platform::Value& request, HVSaverRenderer& renderer,
    const std::shared_ptr<platform::Bundle>& bundle) const
{
    // Checked first, before the renderer is touched.
    if (!platform::isMainThread())
        return HVCaptureReply::refusal(Reason::wrongThread);
    const auto valid = HVCaptureRequest::make(request);
    if (!valid)
        return HVCaptureReply::refusal(Reason::invalidCaptureRequest);

    auto drawing = draw(*valid, renderer);
    // draw returns either a bitmap or a failure, so the dereference below is valid once this check
    // has passed.
    if (drawing.failure)
        return refuseAndReport(bundle, drawing.failure);
    auto png = encodePNG(*drawing.bitmap);
    // The encoded bytes stand on their own, so the pixels are freed before the reply is built. At
    // 4096 x 2048 and four bytes a pixel that is 32 MiB.
    drawing.bitmap.reset();
    if (!png)
        return refuseAndReport(bundle, Reason::captureEncodingFailed);
    return HVCaptureReply::success(*valid, std::move(*png));
}

} // namespace hv
