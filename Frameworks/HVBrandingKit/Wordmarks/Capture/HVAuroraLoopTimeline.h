#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Export.h"

#include <cstdint>

namespace hv {

// One loop of the aurora logo animation: `seconds` long (4 to 60), opening
// with a 0.75-second hold at zero strength and a 0.75-second fade-in and
// closing with a 0.75-second fade-out and hold. [any thread]
class HV_EXPORT HVAuroraLoopTimeline {
public:
    static constexpr double holdSeconds = 0.75;
    static constexpr double fadeSeconds = 0.75;

    // Fails with loopOutOfRange outside 4...60.
    [[nodiscard]] static platform::ErrorOr<HVAuroraLoopTimeline> make(std::int64_t seconds);

    int seconds() const { return m_seconds; }
    // The time at full strength: seconds − 3.
    double middleSeconds() const { return m_seconds - 3.0; }
    // Where `t` falls in the loop: max(t, 0) modulo the loop; 0 for a time
    // that is not finite.
    double position(double t) const;
    // The strength at `t`: 0 through the holds, a smooth step up through the
    // fade-in, 1 in the middle, a smooth step down through the fade-out.
    double intensity(double t) const;

    friend bool operator==(const HVAuroraLoopTimeline&, const HVAuroraLoopTimeline&) = default;

private:
    explicit HVAuroraLoopTimeline(int seconds) : m_seconds(seconds) { }
    int m_seconds = 7;
};

} // namespace hv
