#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/RandomNumberGenerator.h"

#include <array>
#include <string>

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
};

// The case name ("dropBounce").
HV_EXPORT std::string rawValue(HVIceWordmarkAnimation animation);

} // namespace hv
