#pragma once

#include "Platform/Foundation/Export.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

class RunLoop;

// A timer fires its block on the run loop it is added to, once or repeatedly
// at its interval. The run loop keeps every scheduled timer alive until it is
// invalidated; callers keep a pointer only to invalidate it or read it.
//
// Timers due at the same moment fire in the order they were created. A
// repeating timer keeps its phase: after firing it moves to the first multiple
// of its interval (counted from its first fire date) that lies after the
// current time, so one that fell behind fires once and skips the ticks it
// missed instead of firing them in a burst.
// [main thread]
class HV_EXPORT Timer final {
public:
    using Block = std::function<void(Timer&)>;

    // Intervals below this (zero, negative, not a number) are raised to it.
    static constexpr double minimumInterval = 0.0001;

    // A timer that is not scheduled yet; RunLoop::addTimer schedules it.
    static std::shared_ptr<Timer> make(double interval, bool repeats, Block block);

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    double interval() const { return m_interval; }
    bool repeats() const { return m_repeats; }
    bool isValid() const { return m_valid; }

    // The next time the timer fires. Until the timer is added to a run loop
    // this is the date given to setFireDate, or 0 when none was given.
    double fireDate() const { return m_fireDate; }
    // Moves the next firing; a repeating timer continues its phase from there.
    void setFireDate(double date);

    // Stops the timer for good and releases its block once it is not running.
    void invalidate();

    // Runs the block now. A one-shot timer is then invalidated; a repeating
    // timer keeps its schedule.
    void fire();

private:
    friend class RunLoop;

    Timer(double interval, bool repeats, Block block);

    std::uint64_t sequence() const { return m_sequence; }
    // Called by the run loop when the timer is added at time `now`.
    void scheduleAt(double now);
    // Called by the run loop when the fire date has come.
    void fireScheduled(double now);

    double m_interval;
    bool m_repeats;
    Block m_block;
    std::uint64_t m_sequence;
    bool m_valid = true;
    bool m_firing = false;
    bool m_hasFireDate = false;
    double m_fireDate = 0;
    double m_anchor = 0;  // first fire date of the current phase
    double m_periods = 0; // whole intervals from m_anchor to m_fireDate
};

} // namespace platform
