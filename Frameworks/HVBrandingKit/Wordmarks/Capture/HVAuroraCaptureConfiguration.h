#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Export.h"

namespace hv {

// The colour of the aurora logo capture: the length of one colour cycle and
// the colour amount, with the aurora glass wordmark's ranges and standard
// values. Values outside the ranges are refused, not limited. [any thread]
class HV_EXPORT HVAuroraCaptureConfiguration {
public:
    static constexpr double minimumCycleSeconds = 3;
    static constexpr double maximumCycleSeconds = 37;
    static constexpr double maximumColorPercent = 100;

    // Fails with configurationOutOfRange unless `cycleSeconds` is finite and
    // within 3...37 and `colorPercent` finite and within 0...100.
    [[nodiscard]] static platform::ErrorOr<HVAuroraCaptureConfiguration> make(double cycleSeconds, double colorPercent);
    // 7 seconds, 85 percent.
    static HVAuroraCaptureConfiguration standard();

    double cycleSeconds() const { return m_cycleSeconds; }
    double colorPercent() const { return m_colorPercent; }

    friend bool operator==(const HVAuroraCaptureConfiguration&, const HVAuroraCaptureConfiguration&) = default;

private:
    HVAuroraCaptureConfiguration(double cycleSeconds, double colorPercent) : m_cycleSeconds(cycleSeconds), m_colorPercent(colorPercent) { }
    double m_cycleSeconds = 7;
    double m_colorPercent = 85;
};

} // namespace hv
