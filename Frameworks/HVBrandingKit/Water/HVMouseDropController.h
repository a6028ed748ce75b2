#pragma once

#include "Frameworks/HVBrandingKit/Water/HVWaterConfiguration.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"

#include <cstdint>
#include <optional>

namespace hv {

// The gate between mouse moves and drops: a drop needs the pointer to have
// travelled far enough from the last drop point (or enough short moves in a
// row) and the random pause after the last drop to have passed. [main thread]
struct HV_EXPORT HVMouseDropController {
    static constexpr std::uint64_t initialRandomState = 0xd1b54a32d192ed03ull;

    std::optional<platform::Point> lastPoint;
    std::int64_t skippedSmallMoves = 0;
    std::optional<double> nextDropTime;
    std::uint64_t randomState = initialRandomState;

    // Back to the start state.
    void reset() { *this = HVMouseDropController {}; }
    // A move to `point` at `time` (seconds of event time); true when it makes
    // a drop, which the caller then queues at `point`.
    bool handleMouseMoved(platform::Point point, double time, const HVWaterConfiguration& configuration, bool mouseDropsEnabled);
    // The pause after a drop, drawn from the gate's own generator.
    double nextInterval(double minimum, double maximum);
};

} // namespace hv
