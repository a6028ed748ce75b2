/*
 * Places a popover's content in a bubble next to a rectangle, keeps it there, and takes it down
 * again. Showing works in the root view's coordinates: the rectangle is converted up the tree, a
 * side is chosen, and the bubble view is added to the root with the content inside it. Closing and
 * destruction both end in one dismiss step, which first closes the popovers opened from this
 * bubble and then detaches the views. The frame view pointer is the shared state: it is set while
 * a bubble exists, and the shown test also asks whether that bubble still has a superview.
 */
#include "Platform/UI/Popover.h"

#include "Platform/UI/PopoverFrameView.h"
#include "Platform/UI/View.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

View& rootOf(View& view)
{
    View* root = &view;
    while (root->superview())
        root = root->superview();
    return *root;
}

// `rect` of `view`'s bounds in the bounds space of its root.
Rect rectInRoot(Rect rect, const View& view)
{
    // Each step moves from a view's bounds space to its superview's: with a frame at x 30 and
    // bounds starting at 5, x 10 becomes 35. The loop ends at the root, whose own frame is not
    // added, so the result stays in the root's bounds space.
    for (const View* current = &view; current->superview(); current = current->superview()) {
        rect.origin.x += current->frame().minX() - current->bounds().minX();
        rect.origin.y += current->frame().minY() - current->bounds().minY();
    }
    return rect;
}

bool isVertical(RectEdge edge)
{
    return edge == RectEdge::minY || edge == RectEdge::maxY;
}

RectEdge opposite(RectEdge edge)
{
    switch (edge) {
    case RectEdge::minX:
        return RectEdge::maxX;
    case RectEdge::maxX:
        return RectEdge::minX;
    case RectEdge::minY:
        return RectEdge::maxY;
    case RectEdge::maxY:
        break;
    }
    return RectEdge::minY;
}

// Where a bubble of `length` (along the placement axis) starts when put on
// `edge` of the span [low, high].
double placedStart(RectEdge edge, double low, double high, double length)
{
    // For a span of 100 to 120 and a length of 60, a low edge gives a start of 40, so the bubble
    // ends at 100; a high edge gives 120.
    const bool before = edge == RectEdge::minX || edge == RectEdge::minY;
    return before ? low - length : high;
}

// Whether it then stays within [0, limit], the margins kept.
bool fits(double start, double length, double limit)
{
    // With a limit of 200, a bubble of 60 starting at 120 ends at 180 and fits; starting at 150 it
    // ends at 210, past 196, and does not.
    return start >= Popover::windowMargin && start + length <= limit - Popover::windowMargin;
}

// Centred on `centre` and kept inside [0, limit] where it can be.
double centredStart(double centre, double length, double limit)
{
    // The max keeps the upper bound from falling below the lower one, which std::clamp requires. A
    // bubble too long for the window therefore starts at the margin and runs over at the far end.
    const double highest = std::max(Popover::windowMargin, limit - Popover::windowMargin - length);
    return std::clamp(centre - length / 2, Popover::windowMargin, highest);
}

} // namespace

Popover::Popover() = default;

Popover::~Popover()
{
    // The close handler is not run from here, but popovers opened from this bubble are still
    // closed with theirs.
    dismiss(false);
}

void Popover::setContentView(std::shared_ptr<View> view)
{
    // The old content has to leave the bubble before the pointer is overwritten, because the
    // bubble holds it as a subview of its own.
    if (m_frameView && m_contentView)
        m_contentView->removeFromSuperview();
    m_contentView = std::move(view);
    if (m_frameView && m_contentView)
        m_frameView->addSubview(m_contentView);
}

bool Popover::show(Rect positioningRect, View& positioningView, RectEdge preferredEdge)
{
    View& root = rootOf(positioningView);
    // A view that is its own root has no superview, so there is no tree above it to hold the
    // bubble. This returns before anything changes, so a popover that is already shown stays as it
    // was.
    if (!m_contentView || &root == &positioningView)
        return false;
    const Rect anchor = rectInRoot(positioningRect, positioningView);
    const Rect bounds = root.bounds();
    const Size content = m_contentView->frame().size;
    const bool vertical = isVertical(preferredEdge);
    // The arrow takes its room from the placement axis, so the fit test and the frame both count
    // it: content 60 high placed above or below needs 70.
    const double length = (vertical ? content.height : content.width) + arrowLength;
    const double low = vertical ? anchor.minY() : anchor.minX();
    const double high = vertical ? anchor.maxY() : anchor.maxX();
    const double limit = vertical ? bounds.height() : bounds.width();

    RectEdge edge = preferredEdge;
    double start = placedStart(edge, low, high, length);
    // The side changes when the preferred one lacks room and the opposite one has it. With room on
    // neither side, the preferred edge stays.
    if (!fits(start, length, limit) && fits(placedStart(opposite(edge), low, high, length), length, limit)) {
        edge = opposite(edge);
        start = placedStart(edge, low, high, length);
    }
    const double across = vertical ? content.width : content.height;
    const double centre = vertical ? anchor.midX() : anchor.midY();
    const double acrossLimit = vertical ? bounds.width() : bounds.height();
    const double acrossStart = centredStart(centre, across, acrossLimit);

    // The arrow sits on the bubble's side facing the rectangle.
    const RectEdge arrowEdge = opposite(edge);
    // The arrow points at the rectangle's centre but stays 20 from either end of the side, which
    // leaves its 10 half-width clear of the rounded corners. For a centre at 20 and a bubble 100
    // wide starting at 4, the offset 16 becomes 20. The inner max keeps the clamp's bounds in
    // order when the side is shorter than 40.
    const double arrowPosition = std::clamp(centre - acrossStart, arrowLength * 2, std::max(arrowLength * 2, across - arrowLength * 2));
    const Rect frame = vertical ? Rect { bounds.minX() + acrossStart, bounds.minY() + start, across, length }
                                : Rect { bounds.minX() + start, bounds.minY() + acrossStart, length, across };

    // An arrow on a low side occupies the start of the frame, so the content moves past it. On a
    // high side the arrow lies beyond the content, which stays at 0.
    const double offsetX = arrowEdge == RectEdge::minX ? arrowLength : 0;
    const double offsetY = arrowEdge == RectEdge::minY ? arrowLength : 0;
    m_shownEdge = edge;
    // A shown popover moves in place, keeping its place in front of or
    // behind what was shown since.
    if (isShown() && m_frameView->superview() == &root && m_contentView->superview() == m_frameView.get()) {
        m_frameView->place(frame, arrowEdge, arrowPosition);
        m_contentView->setFrameOrigin({ offsetX, offsetY });
        return true;
    }
    // Reached when there is no bubble in this root with the content in it. A leftover bubble is
    // removed without the handler, and its children are closed, before a new one replaces it.
    dismiss(false);
    // A popover held by a shared pointer is found again from its bubble (for
    // clicks outside it); any other still shows.
    std::weak_ptr<Popover> self = std::static_pointer_cast<Popover>(weak_from_this().lock());
    // The test against this popover keeps it out of its own child list, where closing and hit
    // testing would recurse into it. One that is reopened may be listed twice; the second close
    // finds no frame view and returns.
    if (auto parent = enclosingPopover(positioningView); parent && parent.get() != this && !self.expired()) {
        std::erase_if(parent->m_children, [](const std::weak_ptr<Popover>& child) { return child.expired(); });
        parent->m_children.push_back(self);
    }
    m_frameView = std::make_shared<PopoverFrameView>(self, frame, arrowEdge, arrowPosition);
    m_contentView->setFrameOrigin({ offsetX, offsetY });
    m_frameView->addSubview(m_contentView);
    root.addSubview(m_frameView);
    return true;
}

void Popover::close()
{
    dismiss(true);
}

bool Popover::isShown() const
{
    // Holding the frame view is not enough, since the bubble may have been taken out of the root
    // without going through dismiss.
    return m_frameView && m_frameView->superview();
}

Rect Popover::frameInRoot() const
{
    return m_frameView ? m_frameView->frame() : Rect {};
}

std::shared_ptr<Popover> Popover::enclosingPopover(View& view)
{
    // The walk starts at the view itself and stops at the nearest bubble. The result is null if
    // that bubble's popover is gone or was not held by a shared pointer.
    for (View* at = &view; at; at = at->superview())
        if (auto* bubble = dynamic_cast<PopoverFrameView*>(at))
            return bubble->popover();
    return nullptr;
}

bool Popover::containsPointInTree(Point point) const
{
    if (!isShown())
        return false;
    if (frameInRoot().contains(point))
        return true;
    // Child bubbles are subviews of the root, not of this bubble, so they can lie outside its
    // frame and are asked separately, each asking its own children in turn.
    return std::ranges::any_of(m_children, [&](const std::weak_ptr<Popover>& child) {
        auto shown = child.lock();
        return shown && shown->containsPointInTree(point);
    });
}

bool Popover::handleClickOutside(Point point)
{
    if (m_behavior != PopoverBehavior::transient || !isShown() || containsPointInTree(point))
        return false;
    close();
    return true;
}

// Safe to repeat: without a frame view it returns at once, so the handler runs at most once per
// showing.
void Popover::dismiss(bool notify)
{
    if (!m_frameView)
        return;
    // What this popover opened goes first, each telling its owner.
    for (const auto& child : std::exchange(m_children, {}))
        if (auto shown = child.lock())
            shown->close();
    // Read before the bubble is detached, as the answer is false afterwards.
    const bool wasShown = isShown();
    // The member is cleared before the views are detached, so code reached from their removal
    // already sees the popover as closed, while the local pointer keeps the bubble alive until the
    // end.
    auto frameView = std::move(m_frameView);
    m_frameView = nullptr;
    // The content may have been moved to another view meanwhile; it is then left where it is.
    if (m_contentView && m_contentView->superview() == frameView.get())
        m_contentView->removeFromSuperview();
    frameView->removeFromSuperview();
    if (notify && wasShown && m_onDidClose) {
        // The handler may drop this popover: it runs from a copy, last.
        auto handler = m_onDidClose;
        handler();
    }
}

} // namespace platform
