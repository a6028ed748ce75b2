/*
 * Keeps a tree of views and carries geometry, window membership, environment values, drawing and
 * hit testing through it by recursion. Changes to a view mark dirty areas on it and, where they
 * alter what shows in the parent, on its superview; collecting or drawing then walks down from the
 * root, turning rectangles from one view's space into the next and clearing the marks. Walks that
 * call overridable methods iterate over a copy of the subview list, since a callback may change
 * the tree. Environment values are cached on first read, and a change first refreshes the caches
 * of the subtree and only then calls the views.
 */
#include "Platform/UI/View.h"

#include "Platform/UI/DirtyRects.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/ShapePaths.h"
#include "Platform/UI/GeometryValues.h"
#include "Platform/UI/ViewNotification.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {

// Null when the object is not a view, so the runtime methods below do nothing for such a receiver.
View* viewOf(Object& object)
{
    return dynamic_cast<View*>(&object);
}

// An argument holding no object, or one that is not a window, gives null, which the window
// callbacks read as leaving the window.
Window* windowArgument(const Value& argument)
{
    return dynamic_cast<Window*>(argument.object().get());
}

// Makes the class available to the runtime by name during static initialisation. The handlers call
// virtual methods, so a call by name reaches the override of a C++ subclass.
const ClassRegistrar viewRegistrar({
    View::className,
    Object::rootClassName,
    "",
    [](const Value& arguments) -> ObjectRef {
        // A missing frame and one that cannot be read as a rectangle both give an empty frame
        // rather than a failure.
        auto* frame = arguments.find("frame");
        return std::make_shared<View>(frame ? rectFromValue(*frame).value_or(Rect {}) : Rect {});
    },
    {
        { "drawRect:", [](Object& self, const Value& rect) -> Value {
             // An unreadable rectangle falls back to the whole bounds, so the view still draws.
             if (auto* view = viewOf(self))
                 view->drawRect(rectFromValue(rect).value_or(view->bounds()));
             return {};
         } },
        { "setNeedsDisplay:", [](Object& self, const Value& flag) -> Value {
             // An argument that is not a boolean counts as true: a needless redraw is the milder
             // outcome.
             if (auto* view = viewOf(self))
                 view->setNeedsDisplay(flag.boolean().value_or(true));
             return {};
         } },
        { "viewWillMoveToWindow:", [](Object& self, const Value& window) -> Value {
             if (auto* view = viewOf(self))
                 view->viewWillMoveToWindow(windowArgument(window));
             return {};
         } },
        { "viewDidMoveToWindow", [](Object& self, const Value&) -> Value {
             if (auto* view = viewOf(self))
                 view->viewDidMoveToWindow();
             return {};
         } },
    },
});

// One axis of the autoresizing rule: the change of the superview's length is
// shared among the flexible parts (leading margin, length, trailing margin) in
// proportion to their current sizes, or evenly when those are all zero. With
// no flexible part the view keeps its distance to the leading (left or
// bottom) edge.
void resizeAxis(double& origin, double& length, double oldSuper, double newSuper, bool leadingFlexible, bool lengthFlexible, bool trailingFlexible)
{
    // An infinite or NaN difference would spread into every later frame, so the axis is left as it
    // is.
    double delta = newSuper - oldSuper;
    if (delta == 0 || !std::isfinite(delta))
        return;
    // The sizes are taken before anything is changed, so moving the origin does not alter the
    // share of the length. Negative parts, as when the view sticks out of its superview, count as
    // zero.
    double leading = std::max(origin, 0.0);
    double own = std::max(length, 0.0);
    double trailing = std::max(oldSuper - (origin + length), 0.0);
    int flexibleCount = int(leadingFlexible) + int(lengthFlexible) + int(trailingFlexible);
    if (flexibleCount == 0)
        return;
    double total = (leadingFlexible ? leading : 0) + (lengthFlexible ? own : 0) + (trailingFlexible ? trailing : 0);
    // Example: origin 20 and length 60 in a superview growing from 100 to 150, both margins
    // flexible. The delta is 50 and the total 40, so the origin gains 50 * 20 / 40 = 25 and
    // becomes 45, leaving 45 on the trailing side too. With both margins at zero, each would get
    // 50 / 2 = 25.
    auto share = [&](double part) { return total > 0 ? delta * part / total : delta / flexibleCount; };
    if (leadingFlexible)
        origin += share(leading);
    // The trailing margin is not stored: it is what remains after origin and length. Shrinking
    // stops at zero, so a length never becomes negative here.
    if (lengthFlexible)
        length = std::max(0.0, length + share(own));
}

} // namespace

View::View(Rect frame)
    : m_frame(frame)
{
}

View::~View()
{
    // Cleared directly, without the window callbacks, so that no subview is left pointing at a
    // destroyed superview.
    for (auto& subview : m_subviews) {
        subview->m_superview = nullptr;
        subview->m_window = nullptr; // they may outlive this view through other owners
    }
}

void View::setFrame(const Rect& frame)
{
    const Rect old = m_frame;
    // Stored before the subviews are resized, because they read the new size from this view's
    // frame.
    m_frame = frame;
    if (old.size != frame.size && m_autoresizesSubviews)
        resizeSubviewsWithOldSize(old.size);
    setNeedsDisplay(true);
    // Both the place left and the place taken need drawing, and those lie in the superview's
    // space.
    if (m_superview)
        m_superview->setNeedsDisplayInRect(uniteRects(old, frame));
    // Posted last, so observers find the subviews already laid out. Setting an equal frame still
    // marks the view for display but posts nothing.
    if (old != frame)
        NotificationCenter::defaultCenter().post(ViewNotification::frameDidChange, this);
    if (old.size != frame.size)
        NotificationCenter::defaultCenter().post(ViewNotification::boundsDidChange, this);
}

void View::setFrameOrigin(Point origin)
{
    setFrame({ origin, m_frame.size });
}

void View::setFrameSize(Size size)
{
    setFrame({ m_frame.origin, size });
}

void View::setBoundsOrigin(Point origin)
{
    // Scrolls the content: the subviews keep their frames, but show shifted by the new origin, so
    // everything is drawn again.
    const bool changed = origin != m_boundsOrigin;
    m_boundsOrigin = origin;
    setNeedsDisplay(true);
    if (changed)
        NotificationCenter::defaultCenter().post(ViewNotification::boundsDidChange, this);
}

void View::resizeSubviewsWithOldSize(Size oldSize)
{
    auto subviews = m_subviews; // a resized subview may rearrange the tree
    for (auto& subview : subviews)
        subview->resizeWithOldSuperviewSize(oldSize);
}

void View::resizeWithOldSuperviewSize(Size oldSuperviewSize)
{
    // A view with no flexible part stays where it is, which keeps its distance to the left and
    // bottom edges.
    if (!m_superview || m_autoresizingMask == AutoresizingMask::notSizable)
        return;
    Size newSuperviewSize = m_superview->frame().size;
    // Both axes are worked out on a copy and applied with one `setFrame`, so observers hear one
    // change and the view's own subviews are resized once, from the right old size.
    Rect frame = m_frame;
    unsigned mask = m_autoresizingMask;
    resizeAxis(frame.origin.x, frame.size.width, oldSuperviewSize.width, newSuperviewSize.width,
        mask & AutoresizingMask::minXMargin, mask & AutoresizingMask::widthSizable, mask & AutoresizingMask::maxXMargin);
    resizeAxis(frame.origin.y, frame.size.height, oldSuperviewSize.height, newSuperviewSize.height,
        mask & AutoresizingMask::minYMargin, mask & AutoresizingMask::heightSizable, mask & AutoresizingMask::maxYMargin);
    if (frame != m_frame)
        setFrame(frame);
}

bool View::isDescendantOf(const View& ancestor) const
{
    // The walk starts at this view, so a view counts as its own descendant; `addSubview` relies on
    // that to refuse adding a view to itself.
    for (const View* view = this; view; view = view->m_superview) {
        if (view == &ancestor)
            return true;
    }
    return false;
}

void View::addSubview(std::shared_ptr<View> view)
{
    // Adding an ancestor would close a loop in the tree, and the recursive walks would not end.
    if (!view || isDescendantOf(*view))
        return;
    // The parameter holds a reference, so the view survives leaving its old superview. A view
    // already in this list is taken out and put back at the front.
    view->detachFromSuperview();
    view->m_superview = this;
    m_subviews.push_back(view);
    // Detaching left the window pointer alone, so a move within one window makes no window
    // callbacks.
    if (view->m_window != m_window)
        view->moveToWindow(m_window);
    setNeedsDisplayInRect(view->m_frame);
    // Comes after the superview and window are set, since the inherited values are found through
    // them.
    view->environmentMayHaveChanged();
}

std::shared_ptr<View> View::detachFromSuperview()
{
    View* parent = m_superview;
    if (!parent)
        return nullptr;
    auto& siblings = parent->m_subviews;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& v) { return v.get() == this; });
    // Takes the reference out before the erase, which could otherwise destroy this view while the
    // method is still using it. The caller decides when it is let go.
    std::shared_ptr<View> self;
    if (it != siblings.end()) {
        self = std::move(*it);
        siblings.erase(it);
    }
    m_superview = nullptr;
    parent->setNeedsDisplayInRect(m_frame);
    return self;
}

void View::removeFromSuperview()
{
    if (!m_superview)
        return;
    if (m_window)
        moveToWindow(nullptr); // the view still sits in its superview during the callbacks
    auto keepAlive = detachFromSuperview(); // released last, after nothing touches this view
}

void View::moveToWindow(Window* window)
{
    // Overrides see the old window in `window()` during the first callback and the new one in the
    // second. The subviews move in between, so a parent is first to hear the move begin and last
    // to hear it end.
    if (m_window == window)
        return;
    viewWillMoveToWindow(window);
    m_window = window;
    auto subviews = m_subviews; // callbacks may remove subviews
    for (auto& subview : subviews) {
        // A callback may have taken the subview away or given it to another view, whose window
        // then applies.
        if (subview->m_superview == this)
            subview->moveToWindow(window);
    }
    viewDidMoveToWindow();
}

const ViewEnvironment& View::environment() const
{
    // Computed on the first read. Reading the inherited values fills the caches of the superviews
    // on the way up, as far as a view with a given root environment.
    if (!m_environment)
        m_environment = m_environmentOverrides.applied(inheritedEnvironment());
    return *m_environment;
}

ViewEnvironment View::inheritedEnvironment() const
{
    // The order is the precedence: a given environment hides everything above it, and the window
    // is asked only by a view without a superview.
    if (m_rootEnvironment)
        return *m_rootEnvironment;
    if (m_superview)
        return m_superview->environment();
    if (m_window)
        return m_window->environment();
    return ViewEnvironment::system(1);
}

void View::setEnvironmentOverrides(EnvironmentOverrides overrides)
{
    if (overrides == m_environmentOverrides)
        return;
    m_environmentOverrides = std::move(overrides);
    environmentMayHaveChanged();
}

void View::setRootEnvironment(std::optional<ViewEnvironment> environment)
{
    if (environment == m_rootEnvironment)
        return;
    m_rootEnvironment = std::move(environment);
    environmentMayHaveChanged();
}

void View::setUserInterfaceLayoutDirection(UserInterfaceLayoutDirection direction)
{
    // Starts from the present overrides so that the other forced values are kept.
    EnvironmentOverrides overrides = m_environmentOverrides;
    overrides.layoutDirection = direction;
    setEnvironmentOverrides(std::move(overrides));
}

void View::environmentMayHaveChanged()
{
    if (refreshEnvironment())
        announceEnvironmentChange();
}

bool View::refreshEnvironment()
{
    // Nobody read it here, so nobody below did either: each reads afresh.
    if (!m_environment)
        return false;
    ViewEnvironment fresh = m_environmentOverrides.applied(inheritedEnvironment());
    // Equal values end the descent, as the subviews inherit through this view and so have nothing
    // new to read.
    if (fresh == *m_environment)
        return false;
    m_environment = std::move(fresh);
    // Kept until announced: a change made while another is being announced
    // must not hide that one from a view that has not heard it yet.
    m_environmentChangePending = true;
    // Parents go first: a subview recomputes from its superview's cache, which must already be
    // fresh.
    for (const auto& subview : m_subviews)
        subview->refreshEnvironment();
    return true;
}

void View::announceEnvironmentChange()
{
    // The mark is cleared before the call, so a change made inside `viewEnvironmentDidChange` can
    // set it again and be announced in its turn. A view without a mark also ends the walk down.
    if (!std::exchange(m_environmentChangePending, false))
        return;
    setNeedsDisplay(true);
    viewEnvironmentDidChange();
    // A copy, taken after the call: a view may build its subviews again there,
    // and the new ones already read the new values.
    const auto subviews = m_subviews;
    for (const auto& subview : subviews) {
        if (subview->m_superview == this)
            subview->announceEnvironmentChange();
    }
}

void View::setNeedsDisplay(bool needed)
{
    // Either way the partial rectangle is dropped: it is covered by the whole bounds, or no longer
    // wanted.
    m_needsDisplay = needed;
    m_wholeDirty = needed;
    m_dirtyRect = {};
}

void View::setNeedsDisplayInRect(const Rect& rect)
{
    // The whole bounds are marked already, so a part adds nothing.
    if (m_needsDisplay && m_wholeDirty)
        return;
    // Parts outside the bounds do not show; callers may pass a subview's frame that reaches beyond
    // them.
    const Rect part = intersectRects(rect, bounds());
    if (part.isEmpty())
        return;
    m_needsDisplay = true;
    m_dirtyRect = uniteRects(m_dirtyRect, part);
}

Rect View::dirtyRect() const
{
    if (!m_needsDisplay)
        return {};
    return m_wholeDirty ? bounds() : m_dirtyRect;
}

void View::collectDirtyRects(Point offset, const Rect& clip, std::vector<Rect>& rects)
{
    if (m_hidden)
        return;
    const Rect dirty = dirtyRect();
    if (!dirty.isEmpty()) {
        const Rect moved = intersectRects({ dirty.origin.x + offset.x, dirty.origin.y + offset.y, dirty.width(), dirty.height() }, clip);
        if (!moved.isEmpty())
            rects.push_back(moved);
    }
    // Cleared even when the clip left nothing to collect, so a mark that cannot show does not keep
    // asking for display.
    setNeedsDisplay(false);
    for (auto& subview : m_subviews) {
        const Rect frame = subview->m_frame;
        const Rect inClip = intersectRects({ frame.origin.x + offset.x, frame.origin.y + offset.y, frame.width(), frame.height() }, clip);
        // Maps the subview's bounds space to the caller's. With offset (0, 0), frame origin (10,
        // 20) and bounds origin (0, 5) the new offset is (10, 15), so the subview's corner (0, 5)
        // lands on (10, 20).
        subview->collectDirtyRects({ offset.x + frame.minX() - subview->m_boundsOrigin.x, offset.y + frame.minY() - subview->m_boundsOrigin.y }, inClip, rects);
    }
}

bool View::needsDisplayInTree() const
{
    if (m_needsDisplay)
        return true;
    return std::any_of(m_subviews.begin(), m_subviews.end(), [](auto& v) { return !v->m_hidden && v->needsDisplayInTree(); });
}

void View::setHidden(bool hidden)
{
    if (m_hidden == hidden)
        return;
    m_hidden = hidden;
    setNeedsDisplay(true);
    // The superview must draw the area again, to uncover what was behind or to cover it.
    if (m_superview)
        m_superview->setNeedsDisplayInRect(m_frame);
    notifyHiddenChange(hidden);
}

void View::notifyHiddenChange(bool hidden)
{
    if (hidden)
        viewDidHide();
    else
        viewDidUnhide();
    const auto subviews = m_subviews;
    for (const auto& subview : subviews) {
        if (!subview->m_hidden) // a hidden subview stays hidden either way
            subview->notifyHiddenChange(hidden);
    }
}

bool View::isHiddenOrHasHiddenAncestor() const
{
    for (const View* view = this; view; view = view->m_superview) {
        if (view->m_hidden)
            return true;
    }
    return false;
}

void View::setAlphaValue(double alpha)
{
    // NaN is caught first because `std::clamp` would hand it back unchanged.
    m_alphaValue = std::isnan(alpha) ? 1.0 : std::clamp(alpha, 0.0, 1.0);
    setNeedsDisplay(true);
}

void View::setClipCornerRadius(double radius)
{
    m_clipCornerRadius = std::isfinite(radius) && radius > 0 ? radius : 0;
    setNeedsDisplay(true);
}

void View::setClipCornersContinuous(bool on)
{
    m_clipCornersContinuous = on;
    setNeedsDisplay(true);
}

void View::clipToCorners(GraphicsContext& context, const Rect& area) const
{
    if (!(m_clipCornerRadius > 0))
        return;
    if (m_clipCornersContinuous) {
        context.clipToPath(continuousRoundedRectPath(area, m_clipCornerRadius));
        return;
    }
    Path rounded;
    rounded.addRoundedRect(area, m_clipCornerRadius, m_clipCornerRadius);
    context.clipToPath(rounded);
}

void View::display(GraphicsContext& context)
{
    display(context, bounds());
}

void View::display(GraphicsContext& context, const Rect& limit)
{
    if (m_hidden)
        return;
    // The saver undoes the clip at the end of the scope, after the transparency layer has been
    // closed. The layer is opened for the view and its subviews together, so the alpha applies to
    // them as one picture.
    GraphicsStateSaver saver(context);
    clipToCorners(context, bounds());
    bool faded = m_alphaValue < 1;
    if (faded)
        context.beginTransparencyLayer(m_alphaValue);
    drawHierarchy(context, limit);
    if (faded)
        context.endTransparencyLayer();
}

void View::drawHierarchy(GraphicsContext& context, const Rect& limit)
{
    // Cleared before drawing, so a mark that `drawRect` makes is kept for the next pass.
    setNeedsDisplay(false);
    {
        // This scope ends before the subviews draw, so transforms, clips or colours set in
        // `drawRect` do not leak into them. The view is asked for its whole bounds; `limit` serves
        // to skip subviews.
        CurrentGraphicsContext current(&context);
        GraphicsStateSaver saver(context);
        drawRect(bounds());
    }
    auto subviews = m_subviews; // drawing must not invalidate the iteration
    for (auto& subview : subviews) {
        if (!subview->m_hidden)
            drawSubview(context, *subview, limit);
    }
}

void View::drawSubview(GraphicsContext& context, View& subview, const Rect& limit)
{
    Rect frame = subview.m_frame;
    const Rect drawn = intersectRects(frame, limit);
    if (drawn.isEmpty()) {
        // Nothing of it shows where this drawing reaches; its marks go with
        // the drawing as if it had drawn.
        std::vector<Rect> ignored;
        // Called for its clearing of the marks alone. Left in place, they would make
        // `needsDisplayInTree` ask for another drawing.
        subview.collectDirtyRects({}, {}, ignored);
        return;
    }
    GraphicsStateSaver saver(context);
    // The clips are given with the frame's corner as (0, 0), so they come between the two
    // translations; the second then shifts the content by the bounds origin.
    context.translate(frame.minX(), frame.minY()); // already in this view's bounds space
    context.clipToRect({ 0, 0, frame.width(), frame.height() });
    subview.clipToCorners(context, { 0, 0, frame.width(), frame.height() });
    context.translate(-subview.m_boundsOrigin.x, -subview.m_boundsOrigin.y);
    bool faded = subview.m_alphaValue < 1;
    if (faded)
        context.beginTransparencyLayer(subview.m_alphaValue);
    // Restates the visible part in the subview's bounds space. With a frame from x 50, 100 wide, a
    // bounds origin of x 10 and a limit ending at x 80, the visible part is 30 wide from x 50 and
    // becomes 30 wide from x 10.
    subview.drawHierarchy(context, { drawn.minX() - frame.minX() + subview.m_boundsOrigin.x, drawn.minY() - frame.minY() + subview.m_boundsOrigin.y, drawn.width(), drawn.height() });
    if (faded)
        context.endTransparencyLayer();
}

View* View::hitTest(Point point)
{
    // Tested before the subviews, so a part of a subview outside this frame cannot be hit, just as
    // it is clipped when drawn.
    if (m_hidden || m_hitTestingDisabled || !m_frame.contains(point))
        return nullptr;
    Point local { point.x - m_frame.minX() + m_boundsOrigin.x, point.y - m_frame.minY() + m_boundsOrigin.y };
    // Subviews are stored back to front, so the reverse walk meets the front-most first.
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        if (auto* hit = (*it)->hitTest(local))
            return hit;
    }
    return this;
}

View* View::findViewWithIdentifier(std::string_view identifier)
{
    // The view is tested before its subviews, so an ancestor wins over a descendant with the same
    // identifier. Hidden views are found too.
    if (m_identifier == identifier)
        return this;
    for (auto& subview : m_subviews) {
        if (auto* found = subview->findViewWithIdentifier(identifier))
            return found;
    }
    return nullptr;
}

void View::addCursorRect(const Rect& rect, Cursor cursor)
{
    if (!rect.isEmpty())
        m_cursorRects.push_back({ rect, cursor });
}

Point View::convertPointToWindow(Point point) const
{
    const View* at = this;
    // Each step takes off the view's bounds origin and adds its frame origin, which gives the
    // point in the superview's bounds space.
    for (; at->superview(); at = at->superview())
        point = { point.x - at->bounds().minX() + at->frame().minX(), point.y - at->bounds().minY() + at->frame().minY() };
    // `at` is the root, which stands where its frame puts it in the content area.
    return { point.x - at->bounds().minX() + at->frame().minX(), point.y - at->bounds().minY() + at->frame().minY() };
}

Point View::convertPointFromWindow(Point point) const
{
    // The conversion only shifts, so where (0, 0) lands is the whole shift, and subtracting it is
    // the way back.
    const Point origin = convertPointToWindow({});
    return { point.x - origin.x, point.y - origin.y };
}

bool View::scrollRectToVisible(const Rect& rect)
{
    if (!m_superview)
        return false;
    // The base view scrolls nothing itself: it restates the rectangle in the superview's space and
    // passes it up, where an override may act. Reaching the root unhandled gives false.
    Rect inSuperview = rect;
    inSuperview.origin.x += m_frame.minX() - m_boundsOrigin.x;
    inSuperview.origin.y += m_frame.minY() - m_boundsOrigin.y;
    return m_superview->scrollRectToVisible(inSuperview);
}

} // namespace platform
