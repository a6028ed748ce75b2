/*
 * Turns a loop of queued blocks, timers and turn observers on the calling thread. Each turn runs
 * the waiting blocks, then the due timers, then the observers if anything ran; between turns the
 * loop sleeps until the next fire date, a queued block or a stop. m_lock guards the block queue,
 * and perform() wakes a sleeping loop. Timers and observers are touched without that lock, so they
 * belong to the thread that turns the loop.
 */
#include "Platform/Foundation/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace platform {

RunLoop::RunLoop(std::shared_ptr<Clock> clock)
    : m_clock(clock ? std::move(clock) : MonotonicClock::shared())
{
}

// Timers are shared, so a caller may still hold one after the loop is gone; invalidating them
// leaves no timer that looks scheduled.
RunLoop::~RunLoop()
{
    for (auto& timer : m_timers)
        timer->invalidate();
}

RunLoop& RunLoop::main()
{
    static RunLoop* loop = new RunLoop; // lives for the whole process; tests reset it in place
    return *loop;
}

void RunLoop::resetMain(std::shared_ptr<Clock> clock)
{
    main().reset(std::move(clock));
}

void RunLoop::reset(std::shared_ptr<Clock> clock)
{
    // The list is detached before its timers are invalidated, so this walk does not depend on
    // m_timers staying unchanged.
    auto timers = std::move(m_timers);
    m_timers.clear();
    m_observers.clear();
    for (auto& timer : timers)
        timer->invalidate();
    {
        std::lock_guard guard(m_lock);
        m_queued.clear();
    }
    m_stopRequested = false;
    m_clock = clock ? std::move(clock) : MonotonicClock::shared();
}

std::shared_ptr<Timer> RunLoop::scheduleTimer(double interval, bool repeats, Timer::Block block)
{
    auto timer = Timer::make(interval, repeats, std::move(block));
    addTimer(timer);
    return timer;
}

void RunLoop::addTimer(const std::shared_ptr<Timer>& timer)
{
    if (!timer || !timer->isValid())
        return;
    // Adding a timer twice is a no-op: it keeps its present fire date and cannot fire twice in one
    // turn.
    if (std::find(m_timers.begin(), m_timers.end(), timer) != m_timers.end())
        return;
    timer->scheduleAt(now());
    m_timers.push_back(timer);
}

std::size_t RunLoop::timerCount() const
{
    return static_cast<std::size_t>(std::count_if(m_timers.begin(), m_timers.end(), [](auto& t) { return t->isValid(); }));
}

std::optional<double> RunLoop::nextFireDate() const
{
    std::optional<double> earliest;
    for (auto& timer : m_timers) {
        if (timer->isValid() && (!earliest || timer->fireDate() < *earliest))
            earliest = timer->fireDate();
    }
    return earliest;
}

void RunLoop::perform(std::function<void()> block)
{
    if (!block)
        return;
    {
        std::lock_guard guard(m_lock);
        m_queued.push_back(std::move(block));
    }
    m_wake.notify_all();
}

bool RunLoop::hasQueuedBlocks() const
{
    std::lock_guard guard(m_lock);
    return !m_queued.empty();
}

bool RunLoop::runQueuedBlocks()
{
    std::deque<std::function<void()>> blocks;
    {
        std::lock_guard guard(m_lock);
        blocks.swap(m_queued); // blocks queued while these run wait for the next turn
    }
    // The blocks run without the lock, so a block may call perform() without deadlock.
    for (auto& block : blocks)
        block();
    return !blocks.empty();
}

bool RunLoop::fireDueTimers()
{
    // The time is read once for the whole pass. A repeating timer moved past `current` by its
    // firing waits for a later turn, even if the clock has meanwhile reached it.
    double current = now();
    std::vector<std::shared_ptr<Timer>> due;
    for (auto& timer : m_timers) {
        if (timer->isValid() && timer->fireDate() <= current)
            due.push_back(timer);
    }
    // Earlier dates go first and equal dates follow sequence(): dates 3, 1, 1 with sequences 1, 2,
    // 3 fire in the order 2, 3, 1.
    std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) {
        if (a->fireDate() != b->fireDate())
            return a->fireDate() < b->fireDate();
        return a->sequence() < b->sequence();
    });
    bool fired = false;
    for (auto& timer : due) {
        // An earlier block may have invalidated or moved this timer.
        if (!timer->isValid() || timer->fireDate() > current)
            continue;
        timer->fireScheduled(current);
        fired = true;
    }
    pruneInvalidTimers();
    return fired;
}

void RunLoop::pruneInvalidTimers()
{
    std::erase_if(m_timers, [](auto& timer) { return !timer->isValid(); });
}

bool RunLoop::runOnce()
{
    // Both results are stored before they are combined, since a short-circuiting || would skip the
    // timers whenever a block had run.
    bool ranBlocks = runQueuedBlocks();
    bool firedTimers = fireDueTimers();
    bool ran = ranBlocks || firedTimers;
    if (ran)
        notifyTurnObservers();
    return ran;
}

RunLoop::ObserverID RunLoop::addTurnObserver(std::function<void()> observer)
{
    // An empty observer still uses up an id but is not stored, so removing that id later does
    // nothing.
    ObserverID id = m_nextObserverID++;
    if (observer)
        m_observers.emplace_back(id, std::move(observer));
    return id;
}

void RunLoop::removeTurnObserver(ObserverID id)
{
    std::erase_if(m_observers, [id](auto& entry) { return entry.first == id; });
}

void RunLoop::notifyTurnObservers()
{
    auto observers = m_observers; // an observer may add or remove observers
    for (auto& [id, observer] : observers) {
        // An observer removed by an earlier one in this pass is skipped, and one added during the
        // pass is first called on the next.
        bool stillAdded = std::any_of(m_observers.begin(), m_observers.end(), [id = id](auto& entry) { return entry.first == id; });
        if (stillAdded)
            observer();
    }
}

void RunLoop::waitUntil(double deadline)
{
    m_clock->idleUntil(deadline);
    std::unique_lock lock(m_lock);
    // Both conditions are checked again after each wakeup, so a spurious one, or the end of a
    // 60-second slice, just waits for what remains.
    while (m_queued.empty() && !m_stopRequested) {
        double remaining = deadline - m_clock->now();
        if (!(remaining > 0))
            return;
        // Bounded so that a far deadline never overflows the duration type.
        auto wait = std::chrono::duration<double>(std::min(remaining, 60.0));
        m_wake.wait_for(lock, std::chrono::duration_cast<std::chrono::nanoseconds>(wait));
    }
}

void RunLoop::runUntil(double date)
{
    m_stopRequested = false;
    bool ran = false;
    while (!m_stopRequested) {
        ran = runOnce() || ran;
        // Checked after the turn, so a date already past still gets one turn. With date 10 and a
        // timer at 4, the loop sleeps to 4, fires it, sleeps to 10 and takes a last turn there.
        if (m_stopRequested || !(now() < date))
            break;
        if (hasQueuedBlocks())
            continue;
        double deadline = std::min(nextFireDate().value_or(date), date);
        waitUntil(deadline);
    }
    // A slice in which nothing ran still ends with the observers: a host
    // turning the loop in slices (an idle window, a still animation) hears
    // what came from outside the loop, such as the desktop's settings.
    if (!ran && !m_stopRequested)
        notifyTurnObservers();
    m_stopRequested = false;
}

void RunLoop::run()
{
    m_stopRequested = false;
    while (!m_stopRequested) {
        runOnce();
        if (m_stopRequested)
            break;
        if (hasQueuedBlocks())
            continue;
        auto next = nextFireDate();
        // With no blocks queued and no valid timer left, the run ends by itself instead of waiting
        // for a later perform().
        if (!next)
            break;
        waitUntil(*next);
    }
    m_stopRequested = false;
}

void RunLoop::stop()
{
    m_stopRequested = true;
    // Taking the lock after setting the flag closes the gap between a waiter's check and its
    // sleep: the waiter either sees the flag or is already waiting when the notification comes.
    std::lock_guard guard(m_lock);
    m_wake.notify_all();
}

} // namespace platform
