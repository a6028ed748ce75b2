#pragma once

#include "Frameworks/HVBrandingKit/Wordmarks/Ice/HVIceWordmarkAnimation.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/RandomNumberGenerator.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>

namespace hv {

// Timing of the wordmark entrance that plays once each time a saver starts:
// a random pause, then seven seconds of animation.
struct HV_EXPORT HVSaverWordmarkRun {
    static constexpr std::int64_t minimumFramesPerSecond = 30;
    static constexpr double duration = 7.0;
    static constexpr double minimumDelay = 2.0;
    static constexpr double maximumDelay = 4.0;
    static constexpr double widthFraction = 0.58;

    std::optional<HVIceWordmarkAnimation> animation;
    double delay = 0;
    double elapsed = 0;
    std::string phase = "stopped";
    std::int64_t starts = 0;
    double began = 0;

    void start(double now, platform::RandomNumberGenerator& generator);
    void stop();
    bool needsAnimationCallbacks() const;
    // The progress strictly between 0 and 1 while the animation plays.
    std::optional<double> advance(double now);
    platform::Value::Dictionary diagnostics() const;
};

} // namespace hv
