#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/UI/ColorScheme.h"

#include <optional>

namespace platform {

// The user's display accommodations and appearance, which animated and
// branded views follow. Each is read at the moment of the call, in this order
// of precedence: a test's override; the environment (HV_INCREASE_CONTRAST,
// HV_REDUCE_TRANSPARENCY, HV_REDUCE_MOTION: "1", "true" or "yes" turn one
// on, "0", "false" or "no" off; HV_COLOR_SCHEME "light" or "dark"); the
// desktop's settings (DesktopSettings); off, and light. The desktop has no
// reduce-transparency setting: only the environment and tests turn it on.
// [main thread]
class HV_EXPORT AccessibilityDisplayOptions {
public:
    // Posted to the workspace centre when the desktop's settings change.
    static constexpr const char* didChangeNotification = "NSWorkspaceAccessibilityDisplayOptionsDidChangeNotification";

    static bool increaseContrast();
    static bool reduceTransparency();
    static bool reduceMotion();
    static ColorScheme colorScheme();

    // A value replaces the environment's and the desktop's; none goes back
    // to them.
    static void setIncreaseContrastOverride(std::optional<bool> value);
    static void setReduceTransparencyOverride(std::optional<bool> value);
    static void setReduceMotionOverride(std::optional<bool> reduceMotion);
    static void setColorSchemeOverride(std::optional<ColorScheme> value);
    // Every override gone (tests).
    static void resetOverrides();
};

} // namespace platform
