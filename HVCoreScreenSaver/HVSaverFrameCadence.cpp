/*
 * Decides which timer callbacks are due a frame, carrying the unused part of a frame between
 * calls.
 */
#include "HVCoreScreenSaver/HVSaverFrameCadence.h"

#include <cmath>

namespace hv {

bool HVSaverFrameCadence::advance(double callbackInterval, std::int64_t rendererRate)
{
    const double rate = static_cast<double>(effectiveFrameRate(rendererRate));
    const double x = rate * callbackInterval + fraction;
    if (x >= dueThreshold) {
        // With x = 2.5 the excess is 1.5: the whole 1 is dropped, 0.5 is carried.
        const double excess = std::fmax(x - 1, 0); // fmax turns a NaN difference into 0
        double whole = 0;
        const double remainder = std::modf(excess, &whole);
        fraction = std::isfinite(remainder) ? remainder : 0;
        return true;
    }
    fraction = x;
    return false;
}

} // namespace hv
