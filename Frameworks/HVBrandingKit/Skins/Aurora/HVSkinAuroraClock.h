#pragma once

#include "Platform/Foundation/Export.h"

#include <optional>

namespace hv {

// The skin aurora's phase clock: ticks of a timer become a phase in seconds
// that advances by at most 0.1 s per tick, never backwards, and wraps at
// 180 s. Its owner starts and stops it as its decision to animate changes;
// the phase survives both, so a paused aurora resumes where it stopped.
struct HV_EXPORT HVSkinAuroraClock {
    static constexpr double maximumStep = 0.1;
    static constexpr double cycle = 180;

    double phase = 0;           // seconds, in [0, 180) after any tick
    std::optional<double> last; // media time of the previous tick while running
    bool running = false;

    // Stopped to running: later ticks count from `now`. A running clock is
    // left as it is.
    void start(double now);
    // Running to stopped; the phase stays.
    void stop();
    // Advances by the time since the previous tick (at most 0.1 s, nothing
    // for a clock that went backwards) and returns the phase. A stopped
    // clock, and a `now` that is not finite, change nothing: one bad
    // timestamp cannot freeze the clock for good.
    double tick(double now);
};

} // namespace hv
