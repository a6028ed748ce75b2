#include "HVCoreScreenSaver/Runtime/HVSaverFrameCadence.h"

#include <cmath>

namespace hv {

bool HVSaverFrameCadence::advance(double callbackInterval, std::int64_t rendererRate)
{
    // A fraction that is not finite would stick for ever (every sum with it
    // is not a number), stopping the picture until the next reset.
    if (!std::isfinite(fraction))
        fraction = 0;
    // An interval the timer itself would not run at advances nothing; the
    // view sets a usable one in the same callback.
    if (!std::isfinite(callbackInterval) || !(callbackInterval > 0))
        return false;
    const double rate = static_cast<double>(effectiveFrameRate(rendererRate));
    const double x = rate * callbackInterval + fraction;
    if (x >= dueThreshold) {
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
