#pragma once

#include "Frameworks/HVBrandingKit/Skins/HVSkinFamily.h"
#include "Platform/Foundation/Export.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace hv {

// The eight concrete skin finishes: a dark and a light one per family, in family order.
enum class HVSkinFinish {
    blackChrome,
    silverChrome,
    rainbowDark,
    rainbowLight,
    auroraRainbowDark,
    auroraRainbowLight,
    brushedMetalDark,
    brushedMetalLight,
};

struct HV_EXPORT HVSkinFinishCases {
    static const std::array<HVSkinFinish, 8>& allCases();
    // The case whose name is exactly the text; none for any other text.
    static std::optional<HVSkinFinish> fromRawValue(std::string_view rawValue);
};

HV_EXPORT std::string rawValue(HVSkinFinish value);

// The finish's predicates. A dark finish is one that is not light.
HV_EXPORT HVSkinFamily family(HVSkinFinish finish);
HV_EXPORT bool isLight(HVSkinFinish finish);
// Both rainbow families: rainbow and auroraRainbow.
HV_EXPORT bool isRainbow(HVSkinFinish finish);
HV_EXPORT bool isAnimated(HVSkinFinish finish);
HV_EXPORT bool isBrushedMetal(HVSkinFinish finish);

} // namespace hv
