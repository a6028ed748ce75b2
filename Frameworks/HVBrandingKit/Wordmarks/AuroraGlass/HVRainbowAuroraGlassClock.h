#pragma once

#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassConfiguration.h"
#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassPhase.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {
class Timer;
class Window;
} // namespace platform

namespace hv {

// The aurora glass wordmark's phase: published from a 1/30-second timer on
// the main run loop while, and only while, the wordmark is on screen,
// enabled and visible. It learns of changes from its wordmark, from the
// window and application notifications it observes for the attached window,
// from its probe (HVRainbowAuroraGlassProbe) and from the check each timer
// step makes; when any condition fails the timer is invalidated, not left
// idling. The phase survives a stop and resumes from the restart time
// without a jump; under reduce motion it returns to 0.
//
// Ownership: the wordmark owns the clock; the timer and the observers hold it
// weakly. The attached window is only remembered (compared, never used), so a
// window that goes away leaves nothing dangling to read.
// [main thread]
class HV_EXPORT HVRainbowAuroraGlassClock : public std::enable_shared_from_this<HVRainbowAuroraGlassClock> {
public:
    static constexpr double interval = 1.0 / 30;

    using Condition = std::function<bool()>;
    using PhaseObserver = std::function<void(double phase)>;

    static std::shared_ptr<HVRainbowAuroraGlassClock> make();
    ~HVRainbowAuroraGlassClock();

    HVRainbowAuroraGlassClock(const HVRainbowAuroraGlassClock&) = delete;
    HVRainbowAuroraGlassClock& operator=(const HVRainbowAuroraGlassClock&) = delete;

    // The published phase; every publication reaches the observer (which
    // redraws the wordmark), also when the value did not change.
    double phase() const { return m_phase; }
    void setPhaseObserver(PhaseObserver observer) { m_phaseObserver = std::move(observer); }

    const HVRainbowAuroraGlassPhase& timing() const { return m_timing; }
    const platform::Window* window() const { return m_window; }
    bool isRunning() const { return m_timer != nullptr; }
    std::size_t observerCount() const { return m_observers.size(); }

    // Set by the wordmark; none of them refreshes on its own.
    const HVRainbowAuroraGlassConfiguration& configuration() const { return m_configuration; }
    void setConfiguration(const HVRainbowAuroraGlassConfiguration& configuration) { m_configuration = configuration; }
    bool animationEnabled() const { return m_animationEnabled; }
    void setAnimationEnabled(bool enabled) { m_animationEnabled = enabled; }
    bool isPresented() const { return m_isPresented; }
    void setPresented(bool presented) { m_isPresented = presented; }
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduceMotion) { m_reduceMotion = reduceMotion; }

    // Whether the wordmark is visibly on screen; the probe sets it (always
    // false without one).
    void setPresentationIsEligible(Condition condition);
    // Whether the application is in front and shown (the application's
    // states by default).
    void setAppIsActive(Condition condition);
    // The desktop's reduce-motion setting (the accessibility display
    // options by default).
    void setSystemReduceMotion(Condition condition);

    // Decides whether the clock runs, starts or stops the timer, and under
    // reduce motion returns the phase to 0.
    void refresh();
    // Follows `window` (none when the wordmark left the screen): observes its
    // states and the application's, and refreshes.
    void attach(platform::Window* window);
    // Stops observing both notification centres.
    void clearObservers();
    // What the timer does every 1/30 second: refresh, then, still running,
    // advance the phase to the system uptime and publish it.
    void timerStep();

private:
    HVRainbowAuroraGlassClock();
    bool shouldRun(bool effectiveReduceMotion) const;
    void publish(double phase);
    void startTimer();
    void stopTimer();
    void observe(platform::NotificationCenter& center, const char* name, bool closesWindow);

    double m_phase = 0;
    HVRainbowAuroraGlassPhase m_timing;
    const platform::Window* m_window = nullptr; // compared only, never read through
    HVRainbowAuroraGlassConfiguration m_configuration;
    bool m_animationEnabled = false;
    bool m_isPresented = false;
    bool m_reduceMotion = false;
    Condition m_presentationIsEligible;
    Condition m_appIsActive;
    Condition m_systemReduceMotion;
    std::shared_ptr<platform::Timer> m_timer;
    struct Observer {
        platform::NotificationCenter* center; // non-owning: the centres live for the process
        platform::NotificationCenter::Token token;
    };
    std::vector<Observer> m_observers;
    PhaseObserver m_phaseObserver;
};

} // namespace hv
