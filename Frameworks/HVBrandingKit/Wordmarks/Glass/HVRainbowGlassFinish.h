#pragma once

#include "Platform/Foundation/Export.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace hv {

// The eight glass finishes: the seven rainbow colours and ice, in case order.
enum class HVRainbowGlassFinish {
    red,
    orange,
    yellow,
    green,
    blue,
    indigo,
    violet,
    ice,
};

struct HV_EXPORT HVRainbowGlassFinishCases {
    static const std::array<HVRainbowGlassFinish, 8>& allCases();
    // Matches the case name exactly; none for any other text.
    static std::optional<HVRainbowGlassFinish> fromRawValue(std::string_view rawValue);
};

HV_EXPORT std::string rawValue(HVRainbowGlassFinish finish);

} // namespace hv
