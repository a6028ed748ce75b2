#include "Frameworks/HVBrandingKit/Skins/Aurora/HVSkinAuroraClock.h"

#include <algorithm>
#include <cmath>

namespace hv {

void HVSkinAuroraClock::start(double now)
{
    if (running)
        return;
    running = true;
    last = std::isfinite(now) ? std::optional<double>(now) : std::nullopt;
}

void HVSkinAuroraClock::stop()
{
    running = false;
    last.reset();
}

double HVSkinAuroraClock::tick(double now)
{
    // A non-finite time stored as `last` would make every later difference
    // infinite or not a number, and so every later step 0.1 or 0.
    if (!running || !std::isfinite(now))
        return phase;
    double step = 0;
    if (last) {
        const double d = now - *last;
        step = d >= 0 ? std::min(d, maximumStep) : 0;
    }
    last = now;
    phase = std::fmod(phase + step, cycle);
    return phase;
}

} // namespace hv
