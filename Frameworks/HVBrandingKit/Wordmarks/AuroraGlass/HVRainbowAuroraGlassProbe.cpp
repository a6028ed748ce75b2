/*
 * Reports the wordmark's window and visibility to the clock. View events and live-resize
 * notifications do not touch the clock directly: they queue a main run loop task, which hands over
 * whatever window the probe has by then. The clock in turn calls isEligible() through the
 * condition installed in the constructor. Both paths go through weak pointers and the generation
 * counter, so work queued earlier is harmless after disconnect() or destruction.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassProbe.h"

#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassClock.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Window.h"
#include "Platform/UI/WindowNotification.h"

#include <algorithm>

namespace hv {

namespace {

platform::Rect intersection(const platform::Rect& a, const platform::Rect& b)
{
    const double minX = std::max(a.minX(), b.minX());
    const double minY = std::max(a.minY(), b.minY());
    const double maxX = std::min(a.maxX(), b.maxX());
    const double maxY = std::min(a.maxY(), b.maxY());
    // Rectangles that merely touch count as empty; the negated form also treats an edge that comes
    // out as NaN as empty.
    if (!(maxX > minX) || !(maxY > minY))
        return {};
    return { minX, minY, maxX - minX, maxY - minY };
}

} // namespace

HVRainbowAuroraGlassProbe::HVRainbowAuroraGlassProbe(const std::shared_ptr<HVRainbowAuroraGlassClock>& clock)
    : View(platform::Rect {})
    , m_clock(clock)
{
    setAccessibilityElement(false);
    setHitTestingDisabled(true);
    if (clock) {
        // Once the probe is gone the lock fails and the condition answers false.
        std::weak_ptr<HVRainbowAuroraGlassProbe*> weakSelf = m_self;
        clock->setPresentationIsEligible([weakSelf] {
            const auto self = weakSelf.lock();
            return self && (*self)->isEligible();
        });
    }
}

HVRainbowAuroraGlassProbe::~HVRainbowAuroraGlassProbe() = default;

bool HVRainbowAuroraGlassProbe::isEligible() const
{
    const auto* window = this->window();
    if (!window)
        return false;
    // A live resize makes this false, so the observed end of the resize has to schedule an
    // attachment for the clock to ask again.
    return window->isVisible() && !window->isMiniaturized() && window->occlusionStateVisible()
        && !isHiddenOrHasHiddenAncestor() && !window->inLiveResize() && !visibleRectInWindow().isEmpty();
}

platform::Rect HVRainbowAuroraGlassProbe::visibleRectInWindow() const
{
    platform::Rect visible = bounds();
    const View* view = this;
    while (const View* superview = view->superview()) {
        const platform::Rect frame = view->frame();
        const platform::Point boundsOrigin = view->bounds().origin;
        // Converts from this view's bounds to its superview's coordinates before clipping there: x
        // 0 in a view with frame x 20 and bounds origin x 50 becomes -30.
        visible.origin.x += frame.origin.x - boundsOrigin.x;
        visible.origin.y += frame.origin.y - boundsOrigin.y;
        visible = intersection(visible, superview->bounds());
        if (visible.isEmpty())
            return {};
        view = superview;
    }
    return visible;
}

void HVRainbowAuroraGlassProbe::scheduleAttachment()
{
    // Hiding and showing in one turn takes numbers 1 and 2; task 1 then finds 2 in the counter and
    // returns.
    const std::uint64_t generation = ++m_generation;
    std::weak_ptr<HVRainbowAuroraGlassProbe*> weakSelf = m_self;
    platform::RunLoop::main().perform([weakSelf, generation] {
        const auto self = weakSelf.lock();
        if (!self || (*self)->m_generation != generation)
            return;
        if (const auto clock = (*self)->m_clock.lock())
            clock->attach((*self)->window());
    });
}

void HVRainbowAuroraGlassProbe::disconnect()
{
    // Outdates the tasks already queued, which compare their number with this one.
    ++m_generation;
    m_liveResizeObservations.clear();
    const auto clock = m_clock.lock();
    if (!clock)
        return;
    // Attaching to no window refreshes as well, so a separate refresh is needed only when nothing
    // was attached.
    if (clock->window())
        clock->attach(nullptr);
    else
        clock->refresh();
    clock->setPresentationIsEligible({});
    // Later view events may still queue tasks, but these find no clock, and no resize observers
    // are added.
    m_clock.reset();
}

void HVRainbowAuroraGlassProbe::viewDidMoveToWindow()
{
    View::viewDidMoveToWindow();
    observeLiveResize();
    scheduleAttachment();
}

void HVRainbowAuroraGlassProbe::viewDidHide()
{
    View::viewDidHide();
    scheduleAttachment();
}

void HVRainbowAuroraGlassProbe::viewDidUnhide()
{
    View::viewDidUnhide();
    scheduleAttachment();
}

// A view here hears of a live resize through its window's notifications.
void HVRainbowAuroraGlassProbe::observeLiveResize()
{
    // Drops the observations of the previous window before any are made for the new one.
    m_liveResizeObservations.clear();
    const auto* window = this->window();
    if (!window || !m_clock.lock())
        return;
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<HVRainbowAuroraGlassProbe*> weakSelf = m_self;
    for (const char* name : { platform::WindowNotification::willStartLiveResize, platform::WindowNotification::didEndLiveResize }) {
        m_liveResizeObservations.emplace_back(center, center.addObserver(name, window, [weakSelf](const platform::Notification&) {
            if (const auto self = weakSelf.lock())
                (*self)->scheduleAttachment();
        }));
    }
}

} // namespace hv
