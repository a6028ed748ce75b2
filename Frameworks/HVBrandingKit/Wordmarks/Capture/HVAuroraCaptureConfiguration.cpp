/*
 * Admits a colour cycle and amount only through a range check, so code that receives a
 * configuration can divide by its cycle length without testing for zero.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraCaptureConfiguration.h"

#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraCaptureError.h"

#include <cmath>

namespace hv {

platform::ErrorOr<HVAuroraCaptureConfiguration> HVAuroraCaptureConfiguration::make(double cycleSeconds, double colorPercent)
{
    // Both ends belong to the range: 3 and 37 pass, 2.9 and 37.5 fail.
    const bool cycleValid = std::isfinite(cycleSeconds) && cycleSeconds >= minimumCycleSeconds && cycleSeconds <= maximumCycleSeconds;
    const bool colorValid = std::isfinite(colorPercent) && colorPercent >= 0 && colorPercent <= maximumColorPercent;
    if (!cycleValid || !colorValid)
        return HVAuroraCaptureError { HVAuroraCaptureError::configurationOutOfRange }.error();
    return HVAuroraCaptureConfiguration(cycleSeconds, colorPercent);
}

HVAuroraCaptureConfiguration HVAuroraCaptureConfiguration::standard()
{
    // Calls the private constructor directly, without make()'s check; new values here must stay
    // within the ranges.
    return HVAuroraCaptureConfiguration(7, 85);
}

} // namespace hv
