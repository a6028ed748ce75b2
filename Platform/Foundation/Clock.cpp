/*
 * Reads the standard library's steady clock as seconds in a double, through one lazily created
 * instance that shared() hands to its callers.
 */
#include "Platform/Foundation/Clock.h"

#include <chrono>

namespace platform {

std::shared_ptr<MonotonicClock> MonotonicClock::shared()
{
    static auto clock = std::make_shared<MonotonicClock>(); // stateless, nothing to reset
    return clock;
}

double MonotonicClock::now() const
{
    auto sinceOrigin = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceOrigin).count();
}

} // namespace platform
