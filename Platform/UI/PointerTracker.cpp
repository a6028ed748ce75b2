#include "Platform/UI/PointerTracker.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Timer.h"
#include "Platform/UI/MouseEvent.h"
#include "Platform/UI/PopoverFrameView.h"
#include "Platform/UI/ToolTipView.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

#include <algorithm>

namespace platform {

namespace {

View* toolTipOwner(View* view)
{
    for (; view; view = view->superview())
        if (!view->toolTip().empty())
            return view;
    return nullptr;
}

// The cursor the views under `hit` (front-most first) ask for at a point of
// the window, declared afresh.
Cursor cursorOver(View* hit, Point locationInWindow)
{
    for (View* view = hit; view; view = view->superview()) {
        view->discardCursorRects();
        view->resetCursorRects();
        const Point point = view->convertPointFromWindow(locationInWindow);
        const auto& rects = view->cursorRects();
        for (auto it = rects.rbegin(); it != rects.rend(); ++it)
            if (it->rect.contains(point))
                return it->cursor;
    }
    return Cursor::arrow;
}

} // namespace

PointerTracker::PointerTracker(Window& window)
    : m_window(window)
{
}

PointerTracker::~PointerTracker()
{
    hideToolTip();
}

View* PointerTracker::root() const
{
    return m_window.contentView().get();
}

Point PointerTracker::onScreen(const MouseEvent& event) const
{
    // The window moves under the pointer while it is dragged: without the
    // window system's word, the event's place in the window is taken from
    // where the window is now.
    const Point origin = m_window.contentRect().origin;
    return event.locationOnScreen.value_or(Point { origin.x + event.locationInWindow.x, origin.y + event.locationInWindow.y });
}

Point PointerTracker::inRoot(Point point) const
{
    const View* content = root();
    if (!content)
        return point;
    return { point.x - content->frame().minX() + content->bounds().minX(), point.y - content->frame().minY() + content->bounds().minY() };
}

bool PointerTracker::closeTransientPopovers(Point pointInRoot)
{
    bool closed = false;
    // A copy: closing a popover takes its bubble (and its children's) out
    // of the list.
    const auto subviews = root()->subviews();
    for (const auto& subview : subviews) {
        auto* bubble = dynamic_cast<PopoverFrameView*>(subview.get());
        if (auto popover = bubble ? bubble->popover() : nullptr)
            closed = popover->handleClickOutside(pointInRoot) || closed;
    }
    return closed;
}

bool PointerTracker::mouseDown(const MouseEvent& event)
{
    hideToolTip();
    cancel();
    if (!root())
        return false;
    if (closeTransientPopovers(inRoot(event.locationInWindow))) {
        updateCursor(event.locationInWindow);
        return true;
    }
    for (View* view = m_window.hitTest(event.locationInWindow); view; view = view->superview()) {
        // Views in a tree are shared; one that is not cannot be kept alive
        // through its gesture, so it takes no press.
        auto keep = std::static_pointer_cast<View>(view->weak_from_this().lock());
        if (!keep || !keep->mouseDown(event))
            continue;
        m_owner = std::move(keep);
        m_movesWindow = m_owner->mouseDownCanMoveWindow();
        m_windowStart = m_window.contentRect().origin;
        m_dragStartOnScreen = onScreen(event);
        break;
    }
    updateCursor(event.locationInWindow);
    return m_owner != nullptr;
}

void PointerTracker::mouseDragged(const MouseEvent& event)
{
    if (auto owner = m_owner) {
        if (m_movesWindow) {
            const Point at = onScreen(event);
            m_window.setContentOrigin({ m_windowStart.x + at.x - m_dragStartOnScreen.x, m_windowStart.y + at.y - m_dragStartOnScreen.y });
        }
        owner->mouseDragged(event);
    }
    updateCursor(event.locationInWindow);
}

void PointerTracker::mouseUp(const MouseEvent& event)
{
    // The view may leave the tree in its action; it lives until we are done.
    auto owner = std::move(m_owner);
    m_owner = nullptr;
    m_movesWindow = false;
    if (owner)
        owner->mouseUp(event);
    updateCursor(event.locationInWindow);
}

bool PointerTracker::scrollWheel(const MouseEvent& event)
{
    hideToolTip();
    for (View* view = m_window.hitTest(event.locationInWindow); view; view = view->superview())
        if (view->scrollWheel(event)) {
            updateCursor(event.locationInWindow);
            return true;
        }
    return false;
}

void PointerTracker::mouseMoved(const MouseEvent& event)
{
    updateCursor(event.locationInWindow);
    m_hoverPoint = inRoot(event.locationInWindow);
    View* owner = toolTipOwner(m_window.hitTest(event.locationInWindow));
    if (owner && owner == m_hovered.lock().get())
        return; // still on the same view: the timer or the tip stands
    hideToolTip();
    if (!owner)
        return;
    m_hovered = std::static_pointer_cast<View>(owner->weak_from_this().lock());
    m_toolTipTimer = RunLoop::main().scheduleTimer(toolTipDelay, false, [this](Timer&) { showToolTip(); });
}

void PointerTracker::cancel()
{
    m_owner = nullptr;
    m_movesWindow = false;
}

void PointerTracker::updateCursor(Point locationInWindow)
{
    m_cursor = cursorOver(m_window.hitTest(locationInWindow), locationInWindow);
}

void PointerTracker::showToolTip()
{
    m_toolTipTimer.reset();
    auto owner = m_hovered.lock();
    View* content = root();
    if (!owner || owner->toolTip().empty() || !content)
        return;
    auto tip = std::make_shared<ToolTipView>(owner->toolTip());
    const Rect area = content->bounds();
    const Size size = tip->frame().size;
    // Below and to the side of the pointer, kept inside the content.
    const Point at = { std::clamp(m_hoverPoint.x + 8, area.minX(), std::max(area.maxX() - size.width, area.minX())),
        std::clamp(m_hoverPoint.y - 12 - size.height, area.minY(), std::max(area.maxY() - size.height, area.minY())) };
    tip->setFrameOrigin(at);
    m_toolTipView = tip;
    content->addSubview(std::move(tip));
}

void PointerTracker::hideToolTip()
{
    if (m_toolTipTimer)
        m_toolTipTimer->invalidate();
    m_toolTipTimer.reset();
    m_hovered.reset();
    if (m_toolTipView)
        m_toolTipView->removeFromSuperview();
    m_toolTipView.reset();
}

std::string PointerTracker::shownToolTip() const
{
    auto* tip = dynamic_cast<ToolTipView*>(m_toolTipView.get());
    return tip ? tip->text() : std::string();
}

} // namespace platform
