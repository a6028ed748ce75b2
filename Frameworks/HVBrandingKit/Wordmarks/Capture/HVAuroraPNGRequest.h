#pragma once

#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraCaptureConfiguration.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraLoopTimeline.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Export.h"

#include <cstdint>

namespace hv {

// One animated PNG export of the aurora logo: the logo's width before the
// transparent border, the loop, the colour, the frame rate and the border.
// [any thread]
struct HV_EXPORT HVAuroraPNGRequest {
    static constexpr int minimumWidth = 64;
    static constexpr int maximumWidth = 1440;
    static constexpr int standardFPS = 20;
    static constexpr int minimumFPS = 1;
    static constexpr int maximumFPS = 60;

    int width = 0;
    HVAuroraLoopTimeline timeline;
    HVAuroraCaptureConfiguration configuration;
    int fps = standardFPS;
    int padding = 5;

    // Checks the width (widthOutOfRange) first, then the loop's seconds;
    // 20 frames a second and a 5-pixel border.
    [[nodiscard]] static platform::ErrorOr<HVAuroraPNGRequest> make(std::int64_t width, std::int64_t seconds,
        const HVAuroraCaptureConfiguration& configuration);
    // The same at another frame rate (1 to 60 a second), for host applications
    // that want a smoother or a smaller file; checked after the seconds.
    [[nodiscard]] static platform::ErrorOr<HVAuroraPNGRequest> make(std::int64_t width, std::int64_t seconds,
        const HVAuroraCaptureConfiguration& configuration, std::int64_t fps);

    // seconds × fps.
    std::int64_t frameCount() const { return std::int64_t(timeline.seconds()) * fps; }
    // The time of frame `index`, in seconds.
    double frameTime(std::int64_t index) const { return double(index) / double(fps); }
};

} // namespace hv
