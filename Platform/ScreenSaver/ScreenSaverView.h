#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/UI/View.h"

#include <memory>
#include <optional>

namespace platform {

class Timer;
class Value;
class Window;

// The view a screen-saver host creates from a saver's principal class, with a
// frame and a preview flag. The host starts it, lets it animate, asks it to
// draw and asks it for an options sheet.
//
// Starting the base view starts its own animation timer on the main run loop:
// every animationTimeInterval() the timer calls animateOneFrame(). A changed
// interval takes effect from the moment it is set (or from the end of the
// frame that set it): the next call comes one new interval later. A view that
// hands its work to another view simply does not start its own timer; the
// other view's timer drives it.
// [main thread]
class HV_EXPORT ScreenSaverView : public View {
public:
    static constexpr const char* className = "ScreenSaverView";
    static constexpr double defaultAnimationTimeInterval = 1.0 / 30;

    // What `initWithFrame:isPreview:` carries through a class factory of the
    // object runtime: {"frame": [x, y, width, height], "isPreview": Boolean}.
    struct InitializerArguments {
        Rect frame;
        bool isPreview = false;
    };
    static Value initializerArguments(Rect frame, bool isPreview);
    // Empty unless the frame is four finite numbers and the flag a Boolean.
    static std::optional<InitializerArguments> parseInitializerArguments(const Value& arguments);

    // Whether the platform view can be made with this frame: every number
    // finite and the size not negative. Subclass factories ask it first and
    // return nothing when it says no.
    static bool canInitialize(Rect frame);
    // `initWithFrame:isPreview:` of the platform view; null when it cannot be made.
    static std::shared_ptr<ScreenSaverView> make(Rect frame, bool isPreview);

    ScreenSaverView(Rect frame, bool isPreview);
    ~ScreenSaverView() override;

    std::string runtimeClassName() const override { return className; }

    bool isPreview() const { return m_isPreview; }

    double animationTimeInterval() const { return m_animationTimeInterval; }
    // Stored as given, so a later exact comparison sees what was set. The
    // timer runs at the default interval while the value is not a positive
    // finite number.
    void setAnimationTimeInterval(double seconds);

    // [main thread] The host's entry points.
    virtual void startAnimation();
    virtual void stopAnimation();
    virtual void animateOneFrame() { }
    virtual bool isAnimating() const { return m_animating; }
    virtual bool hasConfigureSheet() const { return false; }
    // The options sheet; null when the view has none.
    virtual std::shared_ptr<Window> configureSheet() { return nullptr; }

    // The host holds the animation timer while nobody can see the view (its
    // window hidden, miniaturized or covered): no frames are computed, yet
    // the view stays started, so releasing the hold resumes the timer
    // without a stop and start. Starting a held view starts no timer until
    // the hold ends.
    void setAnimationSuspended(bool suspended);
    bool isAnimationSuspended() const { return m_suspended; }

private:
    double timerInterval() const;
    void scheduleAnimationTimer();
    void cancelAnimationTimer();
    void animationTimerFired();

    bool m_isPreview;
    double m_animationTimeInterval = defaultAnimationTimeInterval;
    bool m_animating = false;
    bool m_suspended = false;
    std::shared_ptr<Timer> m_animationTimer;
    double m_scheduledInterval = 0; // the interval the timer was made with
};

} // namespace platform
