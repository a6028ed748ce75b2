#pragma once

#include "Platform/Foundation/Export.h"

#include <array>
#include <optional>
#include <string_view>

namespace hv {

// How the icons of an about-icon burst fly; each style's laws live in the
// particle motion.
enum class HVAboutAnimationStyle {
    tossedIcons,
    radial,
    cardinalSlingshot,
    dartAndPause,
    looping,
    spiral,
    bouncingMarbles,
};

inline constexpr std::array<HVAboutAnimationStyle, 7> allAboutAnimationStyles {
    HVAboutAnimationStyle::tossedIcons,
    HVAboutAnimationStyle::radial,
    HVAboutAnimationStyle::cardinalSlingshot,
    HVAboutAnimationStyle::dartAndPause,
    HVAboutAnimationStyle::looping,
    HVAboutAnimationStyle::spiral,
    HVAboutAnimationStyle::bouncingMarbles,
};

// The case's name as written in code ("tossedIcons"), for command lines and logs.
HV_EXPORT std::string_view aboutAnimationStyleName(HVAboutAnimationStyle style);
HV_EXPORT std::optional<HVAboutAnimationStyle> aboutAnimationStyleNamed(std::string_view name);

} // namespace hv
