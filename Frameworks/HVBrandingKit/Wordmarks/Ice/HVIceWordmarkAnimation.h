#pragma once

#include "Frameworks/HVBrandingKit/Wordmarks/Ice/HVIceWordmarkPose.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/RandomNumberGenerator.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace hv {

// The ten entrance styles of the animated ice wordmark, in case order.
enum class HVIceWordmarkAnimation {
    dropBounce,
    growShrink,
    tumble,
    softFocus,
    ribbon,
    orbit,
    hinge,
    opposingGlide,
    wave,
    frost,
};

struct HV_EXPORT HVIceWordmarkAnimationCases {
    static const std::array<HVIceWordmarkAnimation, 10>& allCases();

    // One style, uniformly over every case, from one integer below 10 drawn
    // from the generator.
    static HVIceWordmarkAnimation choose(platform::RandomNumberGenerator& generator);

    // The case whose name is the text; none for any other text.
    static std::optional<HVIceWordmarkAnimation> fromRawValue(std::string_view rawValue);

    // The pose of letter `letter` (0 from the left, limited to 0...8) at
    // `progress`: entering over 0...0.4, resting to 0.6, leaving to 1,
    // hidden outside (0, 1). With reduceMotion every style only fades.
    static HVIceWordmarkPose pose(HVIceWordmarkAnimation animation, double progress, long letter, bool reduceMotion);

    // Whether the style moves each letter on its own.
    static bool movesLettersApart(HVIceWordmarkAnimation animation);
};

// The case name ("dropBounce").
HV_EXPORT std::string rawValue(HVIceWordmarkAnimation animation);
// Same as the raw value.
inline std::string id(HVIceWordmarkAnimation animation) { return rawValue(animation); }
// The style's display title ("Drop, bounce & fall").
HV_EXPORT std::string title(HVIceWordmarkAnimation animation);

} // namespace hv
