#pragma once

#include "Platform/Foundation/Export.h"

#include <memory>

namespace platform {

// A source of monotonic time in seconds. The run loop reads its time from a
// clock so that tests can replace real time with a virtual one.
// [any thread]
class HV_EXPORT Clock {
public:
    virtual ~Clock() = default;

    // Seconds since an arbitrary fixed origin; never decreases.
    virtual double now() const = 0;

    // Called by a run loop that has nothing to do before `deadline`. A virtual
    // clock jumps there; real time passes on its own, so a real clock returns
    // at once and the run loop waits.
    virtual void idleUntil(double deadline) = 0;

    // True when time only moves through idleUntil (the run loop never waits).
    virtual bool isVirtual() const = 0;
};

// Real time from the system's monotonic clock.
class HV_EXPORT MonotonicClock final : public Clock {
public:
    static std::shared_ptr<MonotonicClock> shared();

    double now() const override;
    void idleUntil(double) override { }
    bool isVirtual() const override { return false; }
};

} // namespace platform
