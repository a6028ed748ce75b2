#pragma once

#include "Platform/Foundation/Export.h"

namespace hv {

// The three accessibility display accommodations skins honour.
struct HV_EXPORT HVSkinDisplayOptions {
    bool increaseContrast;
    bool reduceTransparency;
    bool reduceMotion;

    // All three, no defaults.
    constexpr HVSkinDisplayOptions(bool increaseContrast, bool reduceTransparency, bool reduceMotion)
        : increaseContrast(increaseContrast)
        , reduceTransparency(reduceTransparency)
        , reduceMotion(reduceMotion)
    {
    }

    // The system's accommodations at the moment of the call; nothing is
    // cached. Followers of changes listen for the workspace centre's
    // AccessibilityDisplayOptions::didChangeNotification and read it again.
    // [main thread]
    static HVSkinDisplayOptions system();

    friend constexpr bool operator==(const HVSkinDisplayOptions&, const HVSkinDisplayOptions&) = default;
};

} // namespace hv
