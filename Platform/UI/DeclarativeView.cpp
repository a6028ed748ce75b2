/*
 * Gives declarative views their layout triggers and press handling, plus helpers that size and
 * locate any view. A changed environment or size ends in layout(), which subclasses fill in. A
 * press starts in mouseDown, follows the pointer through mouseDragged, and becomes a click in
 * mouseUp.
 */
#include "Platform/UI/DeclarativeView.h"

#include "Platform/UI/Control.h"
#include "Platform/UI/MouseEvent.h"
#include "Platform/UI/Window.h"

namespace platform {

DeclarativeView::DeclarativeView(Rect frame)
    : View(frame)
{
}

void DeclarativeView::viewEnvironmentDidChange()
{
    layout();
}

Size DeclarativeView::sizeThatFits(ProposedSize proposal) const
{
    return { proposal.width.value_or(frame().size.width), proposal.height.value_or(frame().size.height) };
}

void DeclarativeView::sizeToFit(ProposedSize proposal, Point origin)
{
    const Size size = sizeThatFits(proposal);
    // Compared before setFrame overwrites the old size. A new size is laid out through
    // resizeSubviewsWithOldSize; an unchanged one needs the explicit call below.
    const bool sameSize = size == frame().size;
    setFrame({ origin, size });
    if (sameSize)
        layout();
}

void DeclarativeView::resizeSubviewsWithOldSize(Size oldSize)
{
    // The base class resizes first, so that the positions layout() gives the subviews are the
    // final ones.
    View::resizeSubviewsWithOldSize(oldSize);
    layout();
}

void DeclarativeView::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // Dropping the press here means that a release arriving later is not taken as a click.
    if (!enabled)
        setPressed(false);
    setNeedsDisplay(true);
}

void DeclarativeView::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    setNeedsDisplay(true);
}

bool DeclarativeView::mouseDown(const MouseEvent&)
{
    if (!acceptsPresses() || !m_enabled)
        return false;
    setPressed(true);
    return true;
}

void DeclarativeView::mouseDragged(const MouseEvent& event)
{
    if (m_enabled)
        setPressed(bounds().contains(convertPointFromWindow(event.locationInWindow)));
}

void DeclarativeView::mouseUp(const MouseEvent& event)
{
    // Decided before setPressed(false) clears the state it depends on; the action runs last, when
    // the view already shows as released.
    const bool click = m_pressed && m_enabled && bounds().contains(convertPointFromWindow(event.locationInWindow));
    setPressed(false);
    if (click)
        performPrimaryAction();
}

Size fittingSize(const View& view, ProposedSize proposal)
{
    if (const auto* declarative = dynamic_cast<const DeclarativeView*>(&view))
        return declarative->sizeThatFits(proposal);
    if (const auto* control = dynamic_cast<const Control*>(&view))
        return control->intrinsicContentSize();
    return view.frame().size;
}

bool isFlexible(const View& view, bool horizontal)
{
    const auto* declarative = dynamic_cast<const DeclarativeView*>(&view);
    return declarative && declarative->isFlexible(horizontal);
}

Point convertToRoot(const View& view, Point point)
{
    // Each step moves from bounds space to the superview's space: with bounds origin (0, 10) and
    // frame origin (20, 30), the point (5, 5) becomes (25, 25). The root's own frame is not
    // applied.
    for (const View* at = &view; at->superview(); at = at->superview()) {
        const Rect frame = at->frame();
        const Rect bounds = at->bounds();
        point = { point.x - bounds.minX() + frame.minX(), point.y - bounds.minY() + frame.minY() };
    }
    return point;
}

Point convertFromRoot(const View& view, Point point)
{
    // The conversion only shifts points, so the root position of (0, 0) is the whole offset. In
    // the example above it is (20, 20), which takes (25, 25) back to (5, 5).
    const Point origin = convertToRoot(view, {});
    return { point.x - origin.x, point.y - origin.y };
}

} // namespace platform
