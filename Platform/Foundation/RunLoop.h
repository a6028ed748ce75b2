#pragma once

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/Timer.h"

#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

// A loop that runs queued blocks and fires timers. Each turn first runs the
// blocks queued before the turn began, then fires the timers that are due, in
// order of fire date and, for equal dates, of creation. Between turns the loop
// waits for the next timer: on a real clock it sleeps (a block queued from
// another thread wakes it), on a virtual clock time jumps there at once.
// [main thread], except where a member says otherwise
class HV_EXPORT RunLoop {
public:
    explicit RunLoop(std::shared_ptr<Clock> clock = MonotonicClock::shared());
    ~RunLoop();

    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // The main thread's loop, which the host runs.
    static RunLoop& main();
    // Invalidates every timer of the main loop, drops its queued blocks and
    // gives it `clock` (real time when null). For tests.
    static void resetMain(std::shared_ptr<Clock> clock = nullptr);

    Clock& clock() const { return *m_clock; }
    double now() const { return m_clock->now(); }

    // Creates a timer that first fires one interval from now.
    std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, Timer::Block block);
    // Schedules a timer made with Timer::make; adding it twice changes nothing.
    void addTimer(const std::shared_ptr<Timer>& timer);
    // Number of valid timers scheduled here.
    std::size_t timerCount() const;
    // Earliest fire date of a valid timer; empty when there is none.
    std::optional<double> nextFireDate() const;

    // Runs `block` on the next turn of the loop. [any thread]
    void perform(std::function<void()> block);

    // One turn without waiting. True when a block ran or a timer fired.
    bool runOnce();
    // Turns until the clock reaches `date` (timers due at `date` still fire)
    // or stop() is called.
    void runUntil(double date);
    // Turns until stop() is called or nothing is left to run: no timer and
    // no queued block.
    void run();
    // Ends the current runUntil or run after the turn in progress. [any thread]
    void stop();

    // Observers run at the end of every turn in which a block ran or a timer
    // fired, in the order they were added: the place where windows display
    // what the turn changed, once per turn however many timers fired; and
    // once at the end of a runUntil in which nothing ran.
    using ObserverID = std::uint64_t;
    ObserverID addTurnObserver(std::function<void()> observer);
    void removeTurnObserver(ObserverID id);

private:
    void reset(std::shared_ptr<Clock> clock);
    bool runQueuedBlocks();
    bool fireDueTimers();
    void notifyTurnObservers();
    void pruneInvalidTimers();
    bool hasQueuedBlocks() const;
    // Lets time pass until `deadline`, a queued block or stop().
    void waitUntil(double deadline);

    std::shared_ptr<Clock> m_clock;
    std::vector<std::shared_ptr<Timer>> m_timers; // the loop keeps scheduled timers alive
    std::vector<std::pair<ObserverID, std::function<void()>>> m_observers;
    ObserverID m_nextObserverID = 1;

    mutable std::mutex m_lock; // guards m_queued
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queued;
    std::atomic<bool> m_stopRequested { false };
};

} // namespace platform
