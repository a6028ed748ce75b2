#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Export.h"

#include <string>

namespace hv {

// Where the aurora logo capture finds its two inputs: the ice wordmark
// artwork (a PNG) and the compiled shader library holding "hvAuroraCapture"
// and "hvRainbowAuroraGlass". Only paths; nothing is opened here. [any thread]
struct HV_EXPORT HVAuroraCaptureResources {
    std::string iceURL;
    std::string libraryURL;

    // The framework's own artwork "Halvorn-ice-preview.png" and library
    // "default.metallib"; either missing fails with resourcesMissing.
    [[nodiscard]] static platform::ErrorOr<HVAuroraCaptureResources> bundled();

    friend bool operator==(const HVAuroraCaptureResources&, const HVAuroraCaptureResources&) = default;
};

} // namespace hv
