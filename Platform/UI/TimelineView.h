#pragma once

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/DeclarativeView.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Timer;

// A view whose phase (seconds of animation) advances every `interval` only
// while it is on screen: in a window that can be seen (shown, not
// miniaturized, not covered), of an application that is not hidden, with no
// hidden ancestor and with a size. Anything else stops its timer; coming
// back resumes from the same phase, advancing by at most one step per tick,
// so a pause never shows as a jump. Each tick marks the view for display
// and calls the tick handler. Its subviews fill it. [main thread]
class HV_EXPORT TimelineView : public DeclarativeView {
public:
    static constexpr const char* className = "HVTimelineView";
    using TickHandler = std::function<void(double phase)>;

    explicit TimelineView(double interval, TickHandler onTick = {}, Rect frame = {});
    ~TimelineView() override;
    std::string runtimeClassName() const override { return className; }

    double phase() const { return m_phase; }
    double interval() const { return m_interval; }
    bool isTicking() const { return m_timer != nullptr; }
    // Whether the view is on screen now (what the timer follows).
    bool isOnScreen() const;

    void viewDidMoveToWindow() override;
    void viewDidHide() override { update(); }
    void viewDidUnhide() override { update(); }
    void resizeSubviewsWithOldSize(Size oldSize) override;
    void layout() override;

private:
    void update();
    void tick();
    void observe();

    double m_interval;
    TickHandler m_onTick;
    double m_phase = 0;
    double m_lastTick = 0;
    std::shared_ptr<Timer> m_timer;
    std::vector<ScopedObservation> m_observations;
};

} // namespace platform
