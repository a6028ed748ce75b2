#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Export.h"

#include <string>

namespace hv {

// A failure of the aurora logo capture or its export: one of the fixed
// messages below. Platform errors that pass through (a damaged shader
// library, a failed GPU submission, a refused rename, a cancellation) keep
// their own domain. [any thread]
struct HV_EXPORT HVAuroraCaptureError {
    static constexpr const char* domain = "HVBrandingKit.HVAuroraCaptureError";

    std::string message;

    // As a platform error: this domain, code 1, the message as description.
    platform::Error error() const { return platform::Error { domain, 1, message }; }
    operator platform::Error() const { return error(); }
    static bool isCaptureError(const platform::Error& error) { return error.domain == domain; }

    // The fixed messages.
    static constexpr const char* resourcesMissing = "Rainbow Aurora capture artwork or Metal library is missing from its owning bundle.";
    static constexpr const char* loopOutOfRange = "Loop duration must be 4–60 whole seconds, including three seconds of holds and fades.";
    static constexpr const char* configurationOutOfRange = "Aurora needs a 3–37 second color cycle and 0–100% color.";
    static constexpr const char* wordmarkUnreadable = "The Ice wordmark is missing or unreadable, or its export width is invalid.";
    static constexpr const char* aspectTooTall = "The supplied artwork exceeds the bounded logo aspect ratio.";
    static constexpr const char* contextUnavailable = "The logo drawing context could not be allocated.";
    static constexpr const char* deviceUnavailable = "Rainbow Aurora export requires an available Metal device and image buffers.";
    static constexpr const char* kernelMissing = "The Rainbow Aurora export shader is missing.";
    static constexpr const char* glassFunctionMissing = "The kit's Rainbow Aurora pigment function is missing.";
    static constexpr const char* commandUnavailable = "The Aurora renderer could not create a GPU command.";
    static constexpr const char* renderingFailed = "Aurora rendering failed.";
    static constexpr const char* frameUnavailable = "The Aurora frame could not be created.";
    static constexpr const char* widthOutOfRange = "Logo width must be 64–1440 pixels, before five-pixel padding.";
    static constexpr const char* animationTooLarge = "This animated logo is too large. Reduce its width or total duration (maximum 100 million pixels across all frames).";
    static constexpr const char* destinationUnavailable = "The animated PNG destination could not be created.";
    static constexpr const char* paddedFrameUnavailable = "The padded logo frame could not be created.";
    static constexpr const char* encodingFailed = "Animated PNG encoding failed.";
};

} // namespace hv
