/*
 * Lists the finishes and converts them to and from their text names, with rawValue as the single
 * source of the names.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassFinish.h"

namespace hv {

const std::array<HVRainbowGlassFinish, 8>& HVRainbowGlassFinishCases::allCases()
{
    static const std::array<HVRainbowGlassFinish, 8> cases {
        HVRainbowGlassFinish::red, HVRainbowGlassFinish::orange, HVRainbowGlassFinish::yellow,
        HVRainbowGlassFinish::green, HVRainbowGlassFinish::blue, HVRainbowGlassFinish::indigo,
        HVRainbowGlassFinish::violet, HVRainbowGlassFinish::ice,
    };
    return cases;
}

std::optional<HVRainbowGlassFinish> HVRainbowGlassFinishCases::fromRawValue(std::string_view text)
{
    // Comparing with rawValue keeps both directions in step. The match is exact, so "Red" gives
    // none, and a finish left out of allCases could not be read back.
    for (auto finish : allCases())
        if (rawValue(finish) == text)
            return finish;
    return std::nullopt;
}

std::string rawValue(HVRainbowGlassFinish finish)
{
    switch (finish) {
    case HVRainbowGlassFinish::red: return "red";
    case HVRainbowGlassFinish::orange: return "orange";
    case HVRainbowGlassFinish::yellow: return "yellow";
    case HVRainbowGlassFinish::green: return "green";
    case HVRainbowGlassFinish::blue: return "blue";
    case HVRainbowGlassFinish::indigo: return "indigo";
    case HVRainbowGlassFinish::violet: return "violet";
    case HVRainbowGlassFinish::ice: return "ice";
    }
    // Reached only by a value outside the named cases, such as one cast from an integer.
    return "red";
}

} // namespace hv
