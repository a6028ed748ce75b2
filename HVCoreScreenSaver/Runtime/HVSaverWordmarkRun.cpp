/*
 * Turns clock readings into the progress of one wordmark entrance. start() picks a style and a
 * pause, then repeated advance() calls move the phase from waiting to playing to finished, with
 * stop() ending it early.
 */
#include "HVCoreScreenSaver/Runtime/HVSaverWordmarkRun.h"

#include <algorithm>
#include <cmath>

namespace hv {

void HVSaverWordmarkRun::start(double now, platform::RandomNumberGenerator& generator)
{
    animation = HVIceWordmarkAnimationCases::choose(generator);
    delay = platform::randomInClosedRange(generator, minimumDelay, maximumDelay);
    began = now;
    elapsed = 0;
    phase = "waiting";
    starts += 1;
}

void HVSaverWordmarkRun::stop() { phase = "stopped"; }

bool HVSaverWordmarkRun::needsAnimationCallbacks() const { return phase == "waiting" || phase == "playing"; }

std::optional<double> HVSaverWordmarkRun::advance(double now)
{
    if (!needsAnimationCallbacks() || !std::isfinite(now))
        return std::nullopt;
    // Elapsed time never runs backwards: a reading earlier than a previous one, or than began,
    // leaves it where it was.
    elapsed = std::max(elapsed, std::max(now - began, 0.0));
    // With a delay of 3, an elapsed time of 2 gives a negative value and no progress, 6.5 gives
    // 0.5, and 10 gives 1, which finishes the run.
    const double progress = (elapsed - delay) / duration;
    if (progress >= 1) {
        phase = "finished";
        return std::nullopt;
    }
    if (progress > 0) {
        phase = "playing";
        return progress;
    }
    return std::nullopt;
}

platform::Value::Dictionary HVSaverWordmarkRun::diagnostics() const
{
    return {
        { "animation", animation ? rawValue(*animation) : std::string() },
        { "delay", delay },
        { "duration", duration },
        { "elapsed", elapsed },
        { "phase", phase },
        { "starts", starts },
    };
}

} // namespace hv
