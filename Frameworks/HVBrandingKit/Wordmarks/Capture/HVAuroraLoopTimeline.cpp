/*
 * Folds a time into a repeating loop and turns its place there into a strength from 0 to 1.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraLoopTimeline.h"

#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraCaptureError.h"

#include <algorithm>
#include <cmath>

namespace hv {

platform::ErrorOr<HVAuroraLoopTimeline> HVAuroraLoopTimeline::make(std::int64_t seconds)
{
    if (seconds < 4 || seconds > 60)
        return HVAuroraCaptureError { HVAuroraCaptureError::loopOutOfRange }.error();
    return HVAuroraLoopTimeline(static_cast<int>(seconds));
}

double HVAuroraLoopTimeline::position(double t) const
{
    if (!std::isfinite(t))
        return 0;
    return std::fmod(std::max(t, 0.0), double(m_seconds));
}

double HVAuroraLoopTimeline::intensity(double t) const
{
    const double p = position(t);
    // Both ramps are measured in fades and the smaller one wins: with 7 seconds, p = 1.125 gives b
    // = 0.5 against a ≈ 6.83, so h and the result are 0.5.
    const double a = (m_seconds - holdSeconds - p) / fadeSeconds;
    const double b = (p - holdSeconds) / fadeSeconds;
    const double h = std::clamp(std::min(a, b), 0.0, 1.0);
    return h * h * (3 - 2 * h);
}

} // namespace hv
