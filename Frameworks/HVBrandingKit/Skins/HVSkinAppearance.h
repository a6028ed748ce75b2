#pragma once

#include "Platform/Foundation/Export.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace hv {

// Which of a family's two finishes to draw; system follows the desktop's mode.
enum class HVSkinAppearance {
    system,
    light,
    dark,
};

struct HV_EXPORT HVSkinAppearanceCases {
    static const std::array<HVSkinAppearance, 3>& allCases();
    // The case whose name is exactly the text; none for any other text.
    static std::optional<HVSkinAppearance> fromRawValue(std::string_view rawValue);
};

HV_EXPORT std::string rawValue(HVSkinAppearance value);

} // namespace hv
