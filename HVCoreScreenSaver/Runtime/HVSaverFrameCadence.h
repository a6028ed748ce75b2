#pragma once

#include "Platform/Foundation/Export.h"

#include <cstdint>

namespace hv {

// Paces renderer frames against the host's callback interval: the rate times
// the interval accumulates, and a frame is due once the sum reaches one (with
// a tolerance for the rounding of 1/rate). At most one frame is due per
// callback; whole frames beyond it are dropped. An interval that is not a
// positive finite number advances nothing, and a fraction that is not finite
// counts as 0.
struct HV_EXPORT HVSaverFrameCadence {
    double fraction = 0;

    void reset() { fraction = 0; }
    bool advance(double callbackInterval, std::int64_t rendererRate);

    static constexpr double dueThreshold = 0.999999999;
};

// Rates below 2 pace as one frame per second.
inline std::int64_t effectiveFrameRate(std::int64_t rate) { return rate >= 2 ? rate : 1; }

} // namespace hv
