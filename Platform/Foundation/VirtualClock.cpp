/*
 * Holds one number under a lock and lets it only grow: a start that isn't finite becomes 0, and
 * later targets count only when finite and ahead of it.
 */
#include "Platform/Foundation/VirtualClock.h"

#include <cmath>

namespace platform {

VirtualClock::VirtualClock(double start)
    : m_now(std::isfinite(start) ? start : 0)
{
}

double VirtualClock::now() const
{
    std::lock_guard guard(m_lock);
    return m_now;
}

void VirtualClock::advanceTo(double time)
{
    std::lock_guard guard(m_lock);
    if (std::isfinite(time) && time > m_now)
        m_now = time;
}

void VirtualClock::advanceBy(double seconds)
{
    if (std::isfinite(seconds) && seconds > 0)
        advanceTo(now() + seconds);
}

} // namespace platform
