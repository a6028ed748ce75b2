#pragma once

#include "Frameworks/HVBrandingKit/Panels/IconBurst/HVAboutAnimationArtwork.h"
#include "Frameworks/HVBrandingKit/Panels/IconBurst/HVAboutAnimationStyle.h"
#include "Platform/Foundation/Export.h"

#include <cstdint>

namespace hv {

// What one press on the about icon launches. Stored unchanged: the burst
// bounds the count, size and speed where it uses them.
struct HV_EXPORT HVAboutAnimationConfiguration {
    HVAboutAnimationStyle style;
    std::int64_t count;
    HVAboutAnimationArtwork artwork;
    double imageSize; // points
    double speed;     // factor on the burst's time step

    HVAboutAnimationConfiguration(HVAboutAnimationStyle style, std::int64_t count, HVAboutAnimationArtwork artwork, double imageSize, double speed);

    // Four tossed copies of the pressed icon, 48 points, at normal speed.
    static HVAboutAnimationConfiguration standard();

    // Field by field in order; a size or speed that is not a number is never equal.
    friend HV_EXPORT bool operator==(const HVAboutAnimationConfiguration&, const HVAboutAnimationConfiguration&);
};

} // namespace hv
