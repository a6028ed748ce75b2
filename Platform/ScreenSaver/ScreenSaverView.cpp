/*
 * Drives a view's animation from a repeating timer on the main run loop and exposes the view to
 * the object runtime by selector name. Whether the view is started and whether it is held are two
 * separate flags, and a timer is scheduled only while it is started and not held. Starting,
 * releasing a hold and changing a live timer's interval all go through one scheduling step that
 * drops the old timer first, so a view has at most one. The runtime factory checks the packed
 * arguments and the frame before it makes a view.
 */
#include "Platform/ScreenSaver/ScreenSaverView.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Foundation/Timer.h"
#include "Platform/UI/GeometryValues.h"
#include "Platform/UI/Window.h"

#include <cmath>

namespace platform {

namespace {

ScreenSaverView* saverOf(Object& object)
{
    return dynamic_cast<ScreenSaverView*>(&object);
}

// A selector method that calls `action` on a screen-saver view; null for any
// other object.
template<typename Action>
Method saverMethod(Action action)
{
    return [action](Object& self, const Value& argument) -> Value {
        if (auto* view = saverOf(self))
            return action(*view, argument);
        return {};
    };
}

// Selectors such as startAnimation call virtual methods, so an object of a subclass runs its own
// override through this table.
const ClassRegistrar screenSaverViewRegistrar({
    ScreenSaverView::className,
    View::className,
    "",
    [](const Value& arguments) -> ObjectRef {
        // Null comes back in two cases: the arguments do not parse, or make() refuses the frame,
        // for example one of width -1.
        auto parsed = ScreenSaverView::parseInitializerArguments(arguments);
        return parsed ? ScreenSaverView::make(parsed->frame, parsed->isPreview) : nullptr;
    },
    {
        { "startAnimation", saverMethod([](ScreenSaverView& v, const Value&) { v.startAnimation(); return Value(); }) },
        { "stopAnimation", saverMethod([](ScreenSaverView& v, const Value&) { v.stopAnimation(); return Value(); }) },
        { "animateOneFrame", saverMethod([](ScreenSaverView& v, const Value&) { v.animateOneFrame(); return Value(); }) },
        { "isAnimating", saverMethod([](ScreenSaverView& v, const Value&) { return Value(v.isAnimating()); }) },
        { "isPreview", saverMethod([](ScreenSaverView& v, const Value&) { return Value(v.isPreview()); }) },
        { "animationTimeInterval", saverMethod([](ScreenSaverView& v, const Value&) { return Value(v.animationTimeInterval()); }) },
        { "setAnimationTimeInterval:", saverMethod([](ScreenSaverView& v, const Value& seconds) {
             // An argument that is not a number leaves the interval as it was. Zero and negative
             // numbers are passed on, since timerInterval() deals with them.
             if (auto number = seconds.isNumber() ? seconds.numberAsDouble() : std::nullopt)
                 v.setAnimationTimeInterval(*number);
             return Value();
         }) },
        { "hasConfigureSheet", saverMethod([](ScreenSaverView& v, const Value&) { return Value(v.hasConfigureSheet()); }) },
        { "configureSheet", saverMethod([](ScreenSaverView& v, const Value&) -> Value {
             if (auto sheet = v.configureSheet())
                 return Value(ObjectRef(std::move(sheet)));
             return {};
         }) },
    },
});

} // namespace

Value ScreenSaverView::initializerArguments(Rect frame, bool isPreview)
{
    // The keys and value shapes must stay in step with parseInitializerArguments(), which reads
    // this dictionary back.
    return Value(Value::Dictionary { { "frame", valueFromRect(frame) }, { "isPreview", Value(isPreview) } });
}

std::optional<ScreenSaverView::InitializerArguments> ScreenSaverView::parseInitializerArguments(const Value& arguments)
{
    auto* frame = arguments.find("frame");
    auto* preview = arguments.find("isPreview");
    if (!frame || !preview)
        return std::nullopt;
    auto rect = rectFromValue(*frame);
    auto flag = preview->boolean();
    if (!rect || !flag)
        return std::nullopt;
    return InitializerArguments { *rect, *flag };
}

bool ScreenSaverView::canInitialize(Rect frame)
{
    // Finiteness needs its own test because an infinite width would pass the check against zero. A
    // zero size is accepted.
    bool finite = std::isfinite(frame.origin.x) && std::isfinite(frame.origin.y) && std::isfinite(frame.size.width) && std::isfinite(frame.size.height);
    return finite && frame.size.width >= 0 && frame.size.height >= 0;
}

std::shared_ptr<ScreenSaverView> ScreenSaverView::make(Rect frame, bool isPreview)
{
    if (!canInitialize(frame))
        return nullptr;
    return std::make_shared<ScreenSaverView>(frame, isPreview);
}

ScreenSaverView::ScreenSaverView(Rect frame, bool isPreview)
    : View(frame)
    , m_isPreview(isPreview)
{
}

ScreenSaverView::~ScreenSaverView()
{
    cancelAnimationTimer(); // the timer's block refers to this view
}

double ScreenSaverView::timerInterval() const
{
    // A stored 0, -1, NaN or infinity makes the timer run every 1/30 second, while
    // animationTimeInterval() still reports the stored value.
    double interval = m_animationTimeInterval;
    return std::isfinite(interval) && interval > 0 ? interval : defaultAnimationTimeInterval;
}

void ScreenSaverView::setAnimationTimeInterval(double seconds)
{
    m_animationTimeInterval = seconds;
    // Compares the intervals the timer would really use: going from the default to 0 still gives
    // 1/30, so the running timer is left alone, while going to 0.5 replaces it.
    if (m_animationTimer && m_scheduledInterval != timerInterval())
        scheduleAnimationTimer();
}

void ScreenSaverView::startAnimation()
{
    // A second start must not replace the running timer, which would push back the next frame.
    if (m_animating)
        return;
    // Recorded even during a hold, so that releasing it knows a timer is wanted.
    m_animating = true;
    if (!m_suspended)
        scheduleAnimationTimer();
}

void ScreenSaverView::setAnimationSuspended(bool suspended)
{
    if (suspended == m_suspended)
        return;
    m_suspended = suspended;
    // Releasing a view that was never started, or was stopped during the hold, schedules nothing.
    if (suspended)
        cancelAnimationTimer();
    else if (m_animating)
        scheduleAnimationTimer();
}

void ScreenSaverView::stopAnimation()
{
    // The hold is left in place: a view started again while still held gets its timer only on
    // release.
    m_animating = false;
    cancelAnimationTimer();
}

void ScreenSaverView::cancelAnimationTimer()
{
    if (m_animationTimer)
        m_animationTimer->invalidate();
    m_animationTimer = nullptr;
}

void ScreenSaverView::scheduleAnimationTimer()
{
    cancelAnimationTimer();
    // A strong pointer in the block would form a cycle, with the view owning the timer and the
    // timer's block owning the view.
    std::weak_ptr<Object> weakSelf = weak_from_this();
    // Remembered so that a later change of interval can be compared with what this timer was made
    // with.
    m_scheduledInterval = timerInterval();
    m_animationTimer = RunLoop::main().scheduleTimer(m_scheduledInterval, true, [this, weakSelf](Timer&) {
        // Keeps a shared view alive through its frame; the destructor cancels
        // the timer of a view that is not shared.
        auto keepAlive = weakSelf.lock();
        animationTimerFired();
    });
}

void ScreenSaverView::animationTimerFired()
{
    animateOneFrame();
    if (m_animating && m_animationTimer && m_scheduledInterval != timerInterval())
        scheduleAnimationTimer();
}

} // namespace platform
