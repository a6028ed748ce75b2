#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Bundle;
}

namespace hv {

class HVSaverRenderer;
struct HVCaptureRequest;

// Renders one frame of a saver's capture renderer off screen and encodes it
// as PNG: the work behind hvSaverCaptureFrameV1. The steps it depends on can
// be replaced, so that failures the platform never produces on its own
// (allocation, encoding) can be driven. A capture keeps nothing: each one
// makes a fresh bitmap. [main thread]
class HV_EXPORT HVFrameCapture {
public:
    using BitmapFactory = std::function<std::unique_ptr<platform::BitmapContext>(int width, int height)>;
    using WatermarkDrawer = std::function<bool(platform::Rect in, platform::GraphicsContext& context)>;
    using PNGEncoder = std::function<std::optional<std::vector<std::uint8_t>>(const platform::BitmapContext& bitmap)>;

    // The platform's defaults: a one-point-per-pixel RGBA8 premultiplied
    // bitmap, the ice preview watermark, PNG without encoding options.
    BitmapFactory makeBitmap = defaultBitmap;
    WatermarkDrawer drawWatermark = defaultWatermark;
    PNGEncoder encodePNG = defaultEncoder;

    // Serves a request: refuses off the main thread and for an invalid
    // request without a word; reports a failure met while serving a valid one
    // to the saver of `bundle` and refuses it. Only an exception of the
    // renderer passes through (the object runtime stops it at the selector).
    platform::Value::Dictionary capture(const platform::Value& request, HVSaverRenderer& renderer,
        const std::shared_ptr<platform::Bundle>& bundle) const;

    // The drawing alone: black, the renderer's frame, and the watermark when
    // asked. Leaves the current-context stack as it found it.
    struct Drawing {
        std::unique_ptr<platform::BitmapContext> bitmap;
        // Set when the drawing failed: the refusal reason.
        const char* failure = nullptr;
    };
    Drawing draw(const HVCaptureRequest& request, HVSaverRenderer& renderer) const;

    static std::unique_ptr<platform::BitmapContext> defaultBitmap(int width, int height);
    static bool defaultWatermark(platform::Rect in, platform::GraphicsContext& context);
    static std::optional<std::vector<std::uint8_t>> defaultEncoder(const platform::BitmapContext& bitmap);
};

} // namespace hv
