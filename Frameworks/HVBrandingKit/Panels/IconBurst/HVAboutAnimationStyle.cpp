/*
 * Converts styles to names and back through one table, whose order must match the enum and
 * allAboutAnimationStyles.
 */
#include "Frameworks/HVBrandingKit/Panels/IconBurst/HVAboutAnimationStyle.h"

namespace hv {

namespace {

constexpr std::array<std::string_view, allAboutAnimationStyles.size()> styleNames {
    "tossedIcons", "radial", "cardinalSlingshot", "dartAndPause", "looping", "spiral", "bouncingMarbles",
};

} // namespace

std::string_view aboutAnimationStyleName(HVAboutAnimationStyle style)
{
    // The enumerator's value is the index, so style must be a declared case.
    return styleNames[static_cast<std::size_t>(style)];
}

std::optional<HVAboutAnimationStyle> aboutAnimationStyleNamed(std::string_view name)
{
    for (std::size_t index = 0; index < styleNames.size(); ++index) {
        // The match is exact: "Radial" finds nothing.
        if (styleNames[index] == name)
            return allAboutAnimationStyles[index];
    }
    return std::nullopt;
}

} // namespace hv
