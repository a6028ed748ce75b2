/*
 * Builds a request only from values that passed their range checks, the first failing check
 * deciding the error.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraPNGRequest.h"

#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraCaptureError.h"

namespace hv {

platform::ErrorOr<HVAuroraPNGRequest> HVAuroraPNGRequest::make(std::int64_t width, std::int64_t seconds, const HVAuroraCaptureConfiguration& configuration)
{
    return make(width, seconds, configuration, standardFPS);
}

platform::ErrorOr<HVAuroraPNGRequest> HVAuroraPNGRequest::make(std::int64_t width, std::int64_t seconds, const HVAuroraCaptureConfiguration& configuration,
    std::int64_t fps)
{
    if (width < minimumWidth || width > maximumWidth)
        return HVAuroraCaptureError { HVAuroraCaptureError::widthOutOfRange }.error();
    auto timeline = HVAuroraLoopTimeline::make(seconds);
    if (!timeline)
        return timeline.error();
    if (fps < minimumFPS || fps > maximumFPS)
        return HVAuroraCaptureError { "Frame rate must be 1–60 frames per second." }.error();
    // Both narrowing casts are lossless after the checks above. The last field is the border on
    // each side, so a 64-pixel logo gives a 74-pixel picture.
    return HVAuroraPNGRequest { static_cast<int>(width), *timeline, configuration, static_cast<int>(fps), 5 };
}

} // namespace hv
