/*
 * Keeps one scroll point and derives the layout from it. Callers, the wheel and requests to reveal
 * a rectangle all change that point through scrollToPoint, and tile() then clamps it, moves the
 * document under the clip view and places the scroller. Resizing, a new document and a changed
 * environment run tile() as well, so the point is brought back into range whenever the sizes it
 * depends on change by these routes. The scroller keeps no position of its own: it reads the
 * owner's visible rectangle each time it draws.
 */
#include "Platform/UI/ScrollView.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"
#include "Platform/UI/ControlDrawing.h"
#include "Platform/UI/MouseEvent.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr double scrollerWidth = 7;
constexpr double minimumKnobLength = 18;

// Keeps NaN and infinity out of the scroll point; std::clamp would hand a NaN through unchanged,
// and the document's origin would become NaN with it.
double finiteOrZero(double value) { return std::isfinite(value) ? value : 0; }

// How far a span [low, high] moves to lie within [visibleLow, visibleHigh]:
// none when it does; its high end first when it is longer than the area.
double shiftIntoView(double low, double high, double visibleLow, double visibleHigh)
{
    // Example with a visible span of 0 to 100: 50 to 130 gives 30, which brings 130 to the edge. A
    // span of 0 to 150 gives 50, so its high end shows and its low end stays cut off.
    if (high > visibleHigh || high - low > visibleHigh - visibleLow)
        return high - visibleHigh;
    if (low < visibleLow)
        return low - visibleLow;
    return 0;
}

} // namespace

// The overlay scroller: a knob on a faint track along the trailing edge that
// shows which part of the document is visible. It takes no clicks.
class ScrollView::Scroller final : public View {
public:
    // With hit testing off, clicks on the strip can reach the document beneath it. The constructor
    // only stores the owner, which is still being built at that point.
    explicit Scroller(const ScrollView& owner) : m_owner(owner) { setHitTestingDisabled(true); }

    void drawRect(Rect) override
    {
        auto* context = GraphicsContext::current();
        const View* document = m_owner.documentView();
        if (!context || !document)
            return;
        double documentHeight = document->frame().height();
        Rect visible = m_owner.documentVisibleRect();
        // Written as negations so that a NaN size also returns here. Past this line the document
        // is taller than its visible part, so the divisions below have positive divisors.
        if (!(documentHeight > visible.height()) || !(visible.height() > 0))
            return;
        Rect b = bounds().insetBy(1, 2);
        // With a track of 196, a visible height of 200 and a document of 800, the knob is 49 long
        // and can travel 147. At scroll point 300 of at most 600, f is 0.5 and the knob starts
        // 73.5 above the track's lower end.
        double length = std::max(minimumKnobLength, b.height() * visible.height() / documentHeight);
        // A track shorter than the minimum knob is filled by it, which keeps the travel from going
        // negative.
        length = std::min(length, b.height());
        double travel = b.height() - length;
        double f = std::clamp(visible.minY() / (documentHeight - visible.height()), 0.0, 1.0);
        const double radius = b.width() / 2;
        Path track;
        track.addRoundedRect(b, radius, radius);
        Path knob;
        knob.addRoundedRect({ b.minX(), b.minY() + f * travel, b.width(), length }, radius, radius);
        GraphicsStateSaver saver(*context);
        context->setFillColor(resolvedColor(NamedColor::scrollerTrack, environment()));
        context->fillPath(track);
        context->setFillColor(resolvedColor(NamedColor::scrollerKnob, environment()));
        context->fillPath(knob);
    }

private:
    const ScrollView& m_owner; // the scroll view owns this scroller
};

ScrollView::ScrollView(Rect frame)
    : View(frame)
    , m_clipView(std::make_shared<View>(Rect { 0, 0, frame.width(), frame.height() }))
    , m_scroller(std::make_shared<Scroller>(*this))
{
    m_clipView->setAutoresizingMask(AutoresizingMask::widthSizable | AutoresizingMask::heightSizable);
    // The clip view places the document itself, by the scroll point.
    m_clipView->setAutoresizesSubviews(false);
    addSubview(m_clipView);
    m_scroller->setHidden(true);
    addSubview(m_scroller);
    tile();
}

ScrollView::~ScrollView() = default;

// Null is accepted and leaves the clip view empty. The old document leaves the clip view before
// the new one enters, and the scroll point is reset before tile() places the newcomer.
void ScrollView::setDocumentView(std::shared_ptr<View> view)
{
    if (m_documentView)
        m_documentView->removeFromSuperview();
    m_documentView = std::move(view);
    m_scrollPoint = {};
    if (m_documentView)
        m_clipView->addSubview(m_documentView);
    tile();
}

Size ScrollView::contentSize() const
{
    return m_clipView->frame().size;
}

// The furthest the document can scroll on each axis. It is never negative, so tile() can use it as
// the upper bound of a clamp that starts at 0.
Point ScrollView::maximumScrollPoint() const
{
    if (!m_documentView)
        return {};
    Size clip = contentSize();
    Rect document = m_documentView->frame();
    return { std::max(0.0, document.width() - clip.width), std::max(0.0, document.height() - clip.height) };
}

void ScrollView::scrollToPoint(Point point)
{
    m_scrollPoint = { finiteOrZero(point.x), finiteOrZero(point.y) };
    tile();
}

void ScrollView::scrollBy(double dx, double dy)
{
    // A delta that is not finite is dropped here, before the sum; otherwise scrollToPoint would
    // see a non-finite sum and jump to 0 instead of staying put.
    scrollToPoint({ m_scrollPoint.x + finiteOrZero(dx), m_scrollPoint.y + finiteOrZero(dy) });
}

Rect ScrollView::documentVisibleRect() const
{
    Size clip = contentSize();
    if (!m_documentView)
        return { m_scrollPoint, clip };
    Rect document = m_documentView->frame();
    // Limited to the document's size, so a document smaller than the clip reports only its own
    // extent.
    return { m_scrollPoint, { std::min(clip.width, document.width()), std::min(clip.height, document.height()) } };
}

void ScrollView::tile()
{
    Point most = maximumScrollPoint();
    // Clamps again because the limits may have shrunk: with a document 500 tall and a clip growing
    // from 200 to 350, a scroll point of 300 becomes 150.
    m_scrollPoint = { std::clamp(m_scrollPoint.x, 0.0, most.x), std::clamp(m_scrollPoint.y, 0.0, most.y) };
    const bool rightToLeft = environment().isRightToLeft();
    // Scrolling moves the document under the clip view rather than the clip
    // view's bounds, so drawing and hit testing need no bounds offsets.
    if (m_documentView) {
        // Positive only when the document is narrower than the clip; the horizontal scroll point
        // is then 0, so using room as the origin loses no scrolling. A 200 wide document in a 300
        // wide clip sits at x 100 in right-to-left.
        const double room = contentSize().width - m_documentView->frame().width();
        m_documentView->setFrameOrigin({ rightToLeft && room > 0 ? room : -m_scrollPoint.x, -m_scrollPoint.y });
    }
    Rect b = bounds();
    m_scroller->setFrame({ rightToLeft ? b.minX() + 1 : b.maxX() - scrollerWidth - 1, b.minY(), scrollerWidth, b.height() });
    m_scroller->setHidden(!m_hasVerticalScroller || !(most.y > 0));
    setNeedsDisplay(true);
    // The knob moves with the scroll point even when the scroller's frame stays the same, so the
    // scroller is marked for redrawing itself.
    m_scroller->setNeedsDisplay(true);
}

void ScrollView::setHasVerticalScroller(bool on)
{
    m_hasVerticalScroller = on;
    tile();
}

void ScrollView::setDrawsBackground(bool on)
{
    m_drawsBackground = on;
    setNeedsDisplay(true);
}

void ScrollView::setBackgroundColor(const DynamicColor& color)
{
    m_backgroundColor = color;
    setNeedsDisplay(true);
}

void ScrollView::resizeSubviewsWithOldSize(Size oldSize)
{
    // The base class must resize the clip view first, through its autoresizing mask, since tile()
    // reads the visible size from the clip view's frame.
    View::resizeSubviewsWithOldSize(oldSize);
    tile();
}

bool ScrollView::scrollRectToVisible(const Rect& rect)
{
    if (!m_documentView)
        return View::scrollRectToVisible(rect);
    // The clip view's frame is in this view's coordinates, as the rectangle is, so the two compare
    // without conversion.
    const Rect clip = m_clipView->frame();
    const Point before = m_scrollPoint;
    // Left to right, the leading edge first when the rectangle is wider than
    // the area: that is its low end, so the span runs the other way.
    const double dx = -shiftIntoView(-rect.maxX(), -rect.minX(), -clip.maxX(), -clip.minX());
    const double dy = shiftIntoView(rect.minY(), rect.maxY(), clip.minY(), clip.maxY());
    if (dx != 0 || dy != 0)
        scrollBy(dx, dy);
    // The movement is measured, not taken from dx and dy, because clamping may have cut it short.
    // The rectangle moves the opposite way to the scroll point, and the enclosing views must be
    // given its new place.
    const Point moved { m_scrollPoint.x - before.x, m_scrollPoint.y - before.y };
    Rect shown = rect;
    shown.origin.x -= moved.x;
    shown.origin.y -= moved.y;
    const bool outer = View::scrollRectToVisible(shown);
    return moved.x != 0 || moved.y != 0 || outer;
}

bool ScrollView::scrollWheel(const MouseEvent& event)
{
    const Point most = maximumScrollPoint();
    // Declines the event when neither axis has anything to scroll. A document already at its end
    // still takes the event, though clamping leaves it where it is.
    if (!m_documentView || (!(most.x > 0) && !(most.y > 0)))
        return false;
    scrollBy(-event.scrollingDelta.x, event.scrollingDelta.y);
    return true;
}

void ScrollView::viewEnvironmentDidChange()
{
    tile();
}

void ScrollView::drawRect(Rect)
{
    auto* context = GraphicsContext::current();
    if (!context || !m_drawsBackground)
        return;
    GraphicsStateSaver saver(*context);
    context->setFillColor(m_backgroundColor.resolved(environment()));
    context->fillRect(bounds());
}

} // namespace platform
