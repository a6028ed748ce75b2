#pragma once

#include "Platform/Foundation/Export.h"

#include <optional>

namespace platform {

// The user's display accommodations that animated views follow.
// Reduce motion comes from the environment value HV_REDUCE_MOTION ("1",
// "true" or "yes" turn it on) unless a test has set an override.
// [main thread]
class HV_EXPORT AccessibilityDisplayOptions {
public:
    static bool reduceMotion();
    // A value replaces the environment's; none goes back to it.
    static void setReduceMotionOverride(std::optional<bool> reduceMotion);
};

} // namespace platform
