#include "Platform/Foundation/Timer.h"

#include <atomic>
#include <cmath>
#include <utility>

namespace platform {

static std::uint64_t nextTimerSequence()
{
    static std::atomic<std::uint64_t> counter { 0 }; // only orders timers; never needs a reset
    return counter.fetch_add(1, std::memory_order_relaxed);
}

static double sanitizedInterval(double interval)
{
    return interval >= Timer::minimumInterval ? interval : Timer::minimumInterval;
}

std::shared_ptr<Timer> Timer::make(double interval, bool repeats, Block block)
{
    return std::shared_ptr<Timer>(new Timer(interval, repeats, std::move(block)));
}

Timer::Timer(double interval, bool repeats, Block block)
    : m_interval(sanitizedInterval(interval))
    , m_repeats(repeats)
    , m_block(std::move(block))
    , m_sequence(nextTimerSequence())
{
}

void Timer::setFireDate(double date)
{
    if (std::isnan(date))
        return;
    m_hasFireDate = true;
    m_fireDate = date;
    m_anchor = date;
    m_periods = 0;
}

void Timer::invalidate()
{
    m_valid = false;
    if (!m_firing)
        m_block = nullptr; // what the block captured goes away with the timer's schedule
}

void Timer::scheduleAt(double now)
{
    if (!m_hasFireDate)
        setFireDate(now + m_interval);
}

void Timer::fire()
{
    if (!m_valid)
        return;
    m_firing = true;
    if (m_block)
        m_block(*this);
    m_firing = false;
    if (!m_repeats)
        m_valid = false;
    if (!m_valid)
        m_block = nullptr;
}

void Timer::fireScheduled(double now)
{
    fire();
    if (!m_valid || m_fireDate > now)
        return; // invalidated, or the block moved the fire date itself
    // The first whole period after `now`, and always at least the next one.
    double periods = std::floor((now - m_anchor) / m_interval) + 1;
    if (!(periods > m_periods))
        periods = m_periods + 1;
    m_periods = periods;
    m_fireDate = m_anchor + m_periods * m_interval;
    if (m_fireDate <= now) // rounding at a period boundary
        m_fireDate = std::nextafter(now, INFINITY);
}

} // namespace platform
