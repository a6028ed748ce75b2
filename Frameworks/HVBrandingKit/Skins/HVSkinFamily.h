#pragma once

#include "Platform/Foundation/Export.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace hv {

// The skin families a person chooses from; each has a dark and a light finish.
enum class HVSkinFamily {
    chrome,
    rainbow,
    auroraRainbow,
    brushedMetal,
};

struct HV_EXPORT HVSkinFamilyCases {
    static const std::array<HVSkinFamily, 4>& allCases();
    // The case whose name is exactly the text; none for any other text.
    static std::optional<HVSkinFamily> fromRawValue(std::string_view rawValue);
};

HV_EXPORT std::string rawValue(HVSkinFamily value);

} // namespace hv
