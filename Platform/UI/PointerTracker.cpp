#include "Platform/UI/PointerTracker.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Timer.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/DeclarativeView.h"
#include "Platform/UI/ToolTipView.h"

#include <algorithm>

namespace platform {

namespace {

DeclarativeView* pressTarget(View* view)
{
    for (; view; view = view->superview()) {
        auto* declarative = dynamic_cast<DeclarativeView*>(view);
        if (declarative && declarative->acceptsPresses())
            return declarative;
    }
    return nullptr;
}

Button* buttonAt(View* view)
{
    for (; view; view = view->superview())
        if (auto* button = dynamic_cast<Button*>(view))
            return button;
    return nullptr;
}

View* toolTipOwner(View* view)
{
    for (; view; view = view->superview())
        if (!view->toolTip().empty())
            return view;
    return nullptr;
}

} // namespace

PointerTracker::PointerTracker(std::shared_ptr<View> root)
    : m_root(std::move(root))
{
}

PointerTracker::~PointerTracker()
{
    hideToolTip();
}

Point PointerTracker::toView(const View& view, Point point) const
{
    const Rect frame = m_root->frame();
    const Rect bounds = m_root->bounds();
    return convertFromRoot(view, { point.x - frame.minX() + bounds.minX(), point.y - frame.minY() + bounds.minY() });
}

bool PointerTracker::mouseDown(Point point)
{
    hideToolTip();
    m_pressed.reset();
    m_pressedButton.reset();
    View* hit = m_root ? m_root->hitTest(point) : nullptr;
    auto* target = pressTarget(hit);
    if (!target) {
        auto* button = buttonAt(hit);
        if (!button || !button->isEnabled())
            return false;
        m_pressedButton = std::static_pointer_cast<Button>(button->weak_from_this().lock());
        return m_pressedButton != nullptr;
    }
    // Views in a tree are shared; a root that is not cannot be kept alive.
    auto keep = std::static_pointer_cast<DeclarativeView>(target->weak_from_this().lock());
    if (!keep || !keep->mouseDown(toView(*keep, point)))
        return false;
    m_pressed = std::move(keep);
    return true;
}

void PointerTracker::mouseDragged(Point point)
{
    if (auto pressed = m_pressed)
        pressed->mouseDragged(toView(*pressed, point));
}

void PointerTracker::mouseUp(Point point)
{
    // The view may leave the tree in its action; it lives until we are done.
    auto pressed = std::move(m_pressed);
    if (pressed)
        pressed->mouseUp(toView(*pressed, point));
    if (auto button = std::move(m_pressedButton); button && button->bounds().contains(toView(*button, point)))
        button->performClick();
}

void PointerTracker::mouseMoved(Point point)
{
    m_hoverPoint = point;
    View* owner = toolTipOwner(m_root ? m_root->hitTest(point) : nullptr);
    if (owner && owner == m_hovered.lock().get())
        return; // still on the same view: the timer or the tip stands
    hideToolTip();
    if (!owner)
        return;
    m_hovered = std::static_pointer_cast<View>(owner->weak_from_this().lock());
    m_toolTipTimer = RunLoop::main().scheduleTimer(toolTipDelay, false, [this](Timer&) { showToolTip(); });
}

void PointerTracker::showToolTip()
{
    m_toolTipTimer.reset();
    auto owner = m_hovered.lock();
    if (!owner || owner->toolTip().empty() || !m_root)
        return;
    auto tip = std::make_shared<ToolTipView>(owner->toolTip());
    const Rect area = m_root->bounds();
    const Size size = tip->frame().size;
    // Below and to the side of the pointer, kept inside the content.
    const Point at = { std::clamp(m_hoverPoint.x + 8, area.minX(), std::max(area.maxX() - size.width, area.minX())),
        std::clamp(m_hoverPoint.y - 12 - size.height, area.minY(), std::max(area.maxY() - size.height, area.minY())) };
    tip->setFrameOrigin(at);
    m_toolTipView = tip;
    m_root->addSubview(std::move(tip));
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
