/*
 * Holds the settings of one icon burst and compares two of them.
 */
#include "Frameworks/HVBrandingKit/Panels/IconBurst/HVAboutAnimationConfiguration.h"

namespace hv {

HVAboutAnimationConfiguration::HVAboutAnimationConfiguration(HVAboutAnimationStyle style, std::int64_t count, HVAboutAnimationArtwork artwork, double imageSize, double speed)
    : style(style)
    , count(count)
    , artwork(std::move(artwork))
    , imageSize(imageSize)
    , speed(speed)
{
}

HVAboutAnimationConfiguration HVAboutAnimationConfiguration::standard()
{
    // The appIcon artwork carries no source, so the standard burst needs no image file or folder
    // of its own.
    return { HVAboutAnimationStyle::tossedIcons, 4, HVAboutAnimationArtwork::appIcon(), 48, 1.0 };
}

bool operator==(const HVAboutAnimationConfiguration& a, const HVAboutAnimationConfiguration& b)
{
    // Style and count come first, so most differences skip the artwork comparison.
    return a.style == b.style && a.count == b.count && a.artwork == b.artwork && a.imageSize == b.imageSize && a.speed == b.speed;
}

} // namespace hv
