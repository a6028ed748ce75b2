/*
 * Runs a repeating timer on the main run loop just while the view is on screen and turns its ticks
 * into an animation phase. Notifications, window moves, hiding and resizes all lead to update(),
 * which compares isOnScreen() with whether m_timer exists and starts or drops the timer to match.
 * tick() then adds the elapsed time to the phase, asks for a redraw and calls the handler.
 */
#include "Platform/UI/TimelineView.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Timer.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/ApplicationNotification.h"
#include "Platform/UI/Window.h"
#include "Platform/UI/WindowNotification.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr double defaultInterval = 1.0 / 30;

} // namespace

TimelineView::TimelineView(double interval, TickHandler onTick, Rect frame)
    : DeclarativeView(frame)
    , m_interval(std::isfinite(interval) && interval > 0 ? interval : defaultInterval)
    , m_onTick(std::move(onTick))
{
    observe();
}

TimelineView::~TimelineView()
{
    if (m_timer)
        m_timer->invalidate(); // its block refers to this view
}

void TimelineView::observe()
{
    auto& center = NotificationCenter::defaultCenter();
    // Any window's change: the view's window changes, and it is compared
    // when the notification arrives.
    for (const char* name : { WindowNotification::didChangeOcclusionState, ApplicationNotification::didHide, ApplicationNotification::didUnhide })
        m_observations.emplace_back(center, center.addObserver(name, nullptr, [this](const Notification&) { update(); }));
}

bool TimelineView::isOnScreen() const
{
    const auto* host = window();
    const Rect area = bounds();
    return host && host->occlusionStateVisible() && !Application::shared().isHidden() && !isHiddenOrHasHiddenAncestor()
        && area.width() > 0 && area.height() > 0;
}

void TimelineView::viewDidMoveToWindow()
{
    update();
}

void TimelineView::resizeSubviewsWithOldSize(Size oldSize)
{
    DeclarativeView::resizeSubviewsWithOldSize(oldSize);
    update();
}

void TimelineView::layout()
{
    const auto children = subviews();
    for (const auto& child : children)
        child->setFrame(bounds());
}

void TimelineView::update()
{
    const bool onScreen = isOnScreen();
    // Past this point the two states differ, so when the view is off screen m_timer is not null
    // and can be invalidated.
    if (onScreen == isTicking())
        return;
    if (!onScreen) {
        m_timer->invalidate();
        m_timer.reset();
        return;
    }
    // Measure from now, not from the last tick before the pause, so the time spent off screen is
    // left out of the phase.
    m_lastTick = RunLoop::main().now();
    m_timer = RunLoop::main().scheduleTimer(m_interval, true, [this](Timer&) { tick(); });
}

void TimelineView::tick()
{
    const double now = RunLoop::main().now();
    // A late or backward clock advances by at most one step.
    const double step = std::isfinite(now - m_lastTick) ? std::clamp(now - m_lastTick, 0.0, m_interval) : 0;
    // With an interval of 0.5, a gap of 2 seconds adds 0.5 and a gap of -1 adds 0; the new time is
    // stored either way, so lost time is not made up later.
    m_lastTick = now;
    m_phase += step;
    setNeedsDisplay(true);
    if (m_onTick)
        m_onTick(m_phase);
}

} // namespace platform
