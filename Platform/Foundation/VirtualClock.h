#pragma once

#include "Platform/Foundation/Clock.h"

#include <mutex>

namespace platform {

// Time that moves only when told: a test advances it, and a run loop on this
// clock jumps straight to its next timer instead of waiting. Runs are
// therefore exact and reproducible.
// [any thread]
class HV_EXPORT VirtualClock final : public Clock {
public:
    explicit VirtualClock(double start = 0);

    double now() const override;
    void idleUntil(double deadline) override { advanceTo(deadline); }
    bool isVirtual() const override { return true; }

    // Moves time forward; a target in the past or not a number is ignored,
    // so time never runs backwards.
    void advanceTo(double time);
    void advanceBy(double seconds);

private:
    mutable std::mutex m_lock;
    double m_now;
};

} // namespace platform
