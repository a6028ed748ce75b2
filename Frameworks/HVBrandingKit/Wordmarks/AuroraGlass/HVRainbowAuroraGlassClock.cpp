/*
 * Advances an animation phase with a repeating main-loop timer and passes each published value to
 * an observer. attach() ties the clock to a window and subscribes to the notifications that may
 * change whether it is seen. Those notifications and each timer step go through refresh(), which
 * weighs all conditions again and starts or stops the timer. Timing state survives a stop, but
 * reduce motion sets the phase back to 0.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassClock.h"

#include "Platform/Foundation/Process.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Timer.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/ApplicationNotification.h"
#include "Platform/UI/ViewNotification.h"
#include "Platform/UI/WindowNotification.h"

#include <cassert>
#include <cmath>

namespace hv {

namespace {

// The default probe, so a clock does not run until its owner supplies a condition for being
// eligible.
bool never() { return false; }

bool applicationIsActive()
{
    const auto& application = platform::Application::shared();
    return application.isActive() && !application.isHidden();
}

bool desktopReducesMotion()
{
    return platform::AccessibilityDisplayOptions::reduceMotion();
}

// What can change whether the wordmark is seen, in the order they are
// observed; any sender, since a view's frame or another window may matter.
constexpr const char* presentationNotifications[] = {
    platform::ApplicationNotification::didBecomeActive,
    platform::ApplicationNotification::didResignActive,
    platform::ApplicationNotification::didHide,
    platform::ApplicationNotification::didUnhide,
    platform::WindowNotification::didChangeOcclusionState,
    platform::WindowNotification::didMiniaturize,
    platform::WindowNotification::didDeminiaturize,
    platform::WindowNotification::willClose,
    platform::ViewNotification::boundsDidChange,
    platform::ViewNotification::frameDidChange,
};

} // namespace

std::shared_ptr<HVRainbowAuroraGlassClock> HVRainbowAuroraGlassClock::make()
{
    // Ownership by a shared pointer is required: the timer and the observers reach the clock
    // through weak_from_this, which would be empty without it.
    return std::shared_ptr<HVRainbowAuroraGlassClock>(new HVRainbowAuroraGlassClock());
}

HVRainbowAuroraGlassClock::HVRainbowAuroraGlassClock()
    : m_presentationIsEligible(never)
    , m_appIsActive(applicationIsActive)
    , m_systemReduceMotion(desktopReducesMotion)
{
}

HVRainbowAuroraGlassClock::~HVRainbowAuroraGlassClock()
{
    stopTimer();
    clearObservers();
}

void HVRainbowAuroraGlassClock::setPresentationIsEligible(Condition condition)
{
    // An empty condition is replaced by the default, since calling an empty std::function throws.
    // Like the two setters below, this does not refresh; the new condition counts from the next
    // refresh().
    m_presentationIsEligible = condition ? std::move(condition) : Condition(never);
}

void HVRainbowAuroraGlassClock::setAppIsActive(Condition condition)
{
    m_appIsActive = condition ? std::move(condition) : Condition(applicationIsActive);
}

void HVRainbowAuroraGlassClock::setSystemReduceMotion(Condition condition)
{
    m_systemReduceMotion = condition ? std::move(condition) : Condition(desktopReducesMotion);
}

bool HVRainbowAuroraGlassClock::shouldRun(bool effectiveReduceMotion) const
{
    // In this order, stopping at the first false one: the cheap flags before
    // the questions put to the application and the probe.
    return m_isPresented && m_animationEnabled && m_configuration.colorPercent > 0 && !effectiveReduceMotion
        && m_window && m_appIsActive() && m_presentationIsEligible();
}

void HVRainbowAuroraGlassClock::refresh()
{
    assert(platform::isMainThread());
    const bool effectiveReduceMotion = m_reduceMotion || m_systemReduceMotion();
    const bool run = shouldRun(effectiveReduceMotion);
    const double now = platform::systemUptime();
    // Touched only when the state flips. Starting takes the present as the previous time, so the
    // time spent stopped is not added; a time that is not finite leaves it unset.
    if (run != m_timing.running) {
        m_timing.running = run;
        m_timing.previous = run && std::isfinite(now) ? std::optional<double>(now) : std::nullopt;
    }
    if (run)
        startTimer();
    else
        stopTimer();
    // Runs after the timer has been stopped, as reduce motion makes shouldRun false. Zero is
    // published only if the last value was not already 0, so repeated refreshes do not notify
    // again.
    if (effectiveReduceMotion) {
        m_timing.phase = 0;
        m_timing.previous.reset();
        if (m_phase != 0)
            publish(0);
    }
}

void HVRainbowAuroraGlassClock::timerStep()
{
    refresh();
    // The refresh above may have stopped the timer, in which case this step must not advance the
    // phase.
    if (!m_timer)
        return;
    publish(m_timing.tick(platform::systemUptime(), m_configuration));
}

void HVRainbowAuroraGlassClock::publish(double phase)
{
    // Stored before the observer is called, so m_phase is already current during the callback.
    m_phase = phase;
    if (m_phaseObserver)
        m_phaseObserver(phase);
}

void HVRainbowAuroraGlassClock::startTimer()
{
    if (m_timer)
        return;
    // Held weakly so that the repeating timer does not keep the clock alive.
    std::weak_ptr<HVRainbowAuroraGlassClock> weakClock = weak_from_this();
    m_timer = platform::RunLoop::main().scheduleTimer(interval, true, [weakClock](platform::Timer&) {
        if (const auto clock = weakClock.lock())
            clock->timerStep();
    });
}

void HVRainbowAuroraGlassClock::stopTimer()
{
    if (!m_timer)
        return;
    m_timer->invalidate();
    // A null m_timer is what startTimer and timerStep take to mean stopped.
    m_timer.reset();
}

void HVRainbowAuroraGlassClock::attach(platform::Window* window)
{
    if (!window) {
        if (m_window) {
            clearObservers();
            m_window = nullptr;
        }
        refresh();
        return;
    }
    // The same window keeps its observers; subscribing again would make each notification refresh
    // twice.
    if (window == m_window) {
        refresh();
        return;
    }
    // The old set goes before the new one is added, or both would stay registered after a change
    // of window.
    clearObservers();
    m_window = window;
    auto& center = platform::NotificationCenter::defaultCenter();
    // The string_view makes this compare characters, not addresses, so it does not depend on equal
    // literals sharing storage.
    for (const char* name : presentationNotifications)
        observe(center, name, name == std::string_view(platform::WindowNotification::willClose));
    observe(platform::NotificationCenter::workspaceCenter(), platform::AccessibilityDisplayOptions::didChangeNotification, false);
    refresh();
}

void HVRainbowAuroraGlassClock::observe(platform::NotificationCenter& center, const char* name, bool closesWindow)
{
    std::weak_ptr<HVRainbowAuroraGlassClock> weakClock = weak_from_this();
    const auto token = center.addObserver(name, nullptr, [weakClock, closesWindow](const platform::Notification& notification) {
        const auto clock = weakClock.lock();
        if (!clock)
            return;
        // Only the attached window's closing detaches; another window
        // closing may uncover the wordmark, so it refreshes like the rest.
        if (closesWindow && notification.sender == clock->m_window) {
            clock->clearObservers();
            // With no window shouldRun is false, so the refresh that follows stops the timer.
            clock->m_window = nullptr;
        }
        clock->refresh();
    });
    // The center is kept with its token because two centers are in use and each token must be
    // returned to the one that issued it.
    m_observers.push_back({ &center, token });
}

void HVRainbowAuroraGlassClock::clearObservers()
{
    for (const auto& observer : m_observers)
        observer.center->removeObserver(observer.token);
    m_observers.clear();
}

} // namespace hv
