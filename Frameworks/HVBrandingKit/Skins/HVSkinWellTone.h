#pragma once

#include "Platform/Foundation/Export.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace hv {

// How bright the wells of light finishes are.
enum class HVSkinWellTone {
    deep,
    softLight,
};

struct HV_EXPORT HVSkinWellToneCases {
    static const std::array<HVSkinWellTone, 2>& allCases();
    // The case whose name is exactly the text; none for any other text.
    static std::optional<HVSkinWellTone> fromRawValue(std::string_view rawValue);
};

HV_EXPORT std::string rawValue(HVSkinWellTone value);

} // namespace hv
