#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace hv {

struct HVCaptureRequest;

// The replies of hvSaverCaptureFrameV1: a success echoing the request with
// the PNG, or a refusal of exactly three entries. The saver view's other
// probes refuse a call off the main thread in the same form.
struct HV_EXPORT HVCaptureReply {
    HVCaptureReply() = delete;

    struct Key {
        static constexpr const char* ok = "ok";
        static constexpr const char* reason = "reason";
        static constexpr const char* png = "png";
    };
    struct Reason {
        static constexpr const char* wrongThread = "wrongThread";
        static constexpr const char* invalidCaptureRequest = "invalidCaptureRequest";
        static constexpr const char* captureAllocationFailed = "captureAllocationFailed";
        static constexpr const char* previewWatermarkUnavailable = "previewWatermarkUnavailable";
        static constexpr const char* captureEncodingFailed = "captureEncodingFailed";
    };

    // {schema 1, ok false, reason}.
    static platform::Value::Dictionary refusal(std::string_view reason);
    // {schema 1, ok true, png, width, height, frameIndex, framesPerSecond, seed, watermark}.
    static platform::Value::Dictionary success(const HVCaptureRequest& request, std::vector<std::uint8_t> png);
};

} // namespace hv
