/*
 * Keeps account of which device pixels drawing may have changed. An operation's bounds come from
 * the path, stroke or rectangle methods, and drew() cuts them to the clip and adds them to two
 * regions: the current epoch's history and what lies over the backdrop. mark() opens a new epoch,
 * and since() unites the epochs from a mark onwards. settle() turns a waiting fill into the area
 * it still has to paint. It has to run before the drew() of any later drawing, because it empties
 * the over-backdrop region that drew() adds to.
 */
#include "Platform/Graphics/DamageTracker.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace platform {

namespace {

// Every tracker gets its own identity, so a mark never matches another
// bitmap's history, even one made where a freed one was.
std::uint64_t nextIdentity()
{
    // Atomic, so trackers made on different threads still get different numbers; the first one is
    // 1.
    static std::atomic<std::uint64_t> counter { 0 };
    return ++counter;
}

bool finite(Point p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The box around the finite points of a path, control points included (the
// curves stay inside them); none when there is no finite point, as then
// nothing is drawn.
std::optional<Rect> controlBounds(const Path& path)
{
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const PathElement& e : path.elements()) {
        for (int i = 0; i < e.pointCount(); ++i) {
            const Point p = e.points[static_cast<std::size_t>(i)];
            if (!finite(p))
                continue;
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    }
    // With no finite point x0 is still +infinity and x1 -infinity. A single point gives x0 == x1
    // and passes, as a box of no size that a stroke can still grow.
    if (x0 > x1)
        return std::nullopt;
    return Rect { x0, y0, x1 - x0, y1 - y0 };
}

// Whether a stroke of the path has joins: a sub-path of more than one
// segment, a curve (stroked as many segments) or a closed one.
bool hasJoins(const Path& path)
{
    int segments = 0;
    for (const PathElement& e : path.elements()) {
        switch (e.kind) {
        case PathElement::Kind::moveTo:
            segments = 0;
            break;
        case PathElement::Kind::lineTo:
            // The second line in a row makes a join. A move resets the count, so move, line, move,
            // line has none.
            if (++segments > 1)
                return true;
            break;
        case PathElement::Kind::quadCurveTo:
        case PathElement::Kind::curveTo:
        case PathElement::Kind::closePath:
            return true;
        }
    }
    return false;
}

// How far a stroke reaches from its path, in user space, with the width and
// miter limit the cairo backend uses for the style.
double strokeReach(const StrokeStyle& style, bool joins)
{
    const double width = std::isfinite(style.lineWidth) ? std::max(style.lineWidth, 0.0) : 1.0;
    const double miterLimit = std::isfinite(style.miterLimit) && style.miterLimit >= 1 ? style.miterLimit : 10.0;
    // In units of the line width: half a width to each side, or for a square cap the distance to
    // its corner, sqrt(0.5² + 0.5²) = 0.707. A miter tip may reach half the miter limit, so width
    // 4 with limit 10 gives 5 × 4 = 20.
    double reach = 0.5;
    if (style.cap == LineCap::square)
        reach = M_SQRT1_2;
    if (joins && style.join == LineJoin::miter)
        reach = std::max(reach, miterLimit / 2);
    return reach * width;
}

struct DeviceBox {
    double x0, y0, x1, y1;
};

// The box around some (at least one) device points.
template<typename Points>
DeviceBox boxAround(const Points& points)
{
    DeviceBox box { points[0].x, points[0].y, points[0].x, points[0].y };
    for (const Point& p : points) {
        // fmin and fmax ignore a NaN when the other operand is a number, so the box can look
        // finite although one corner was not.
        box.x0 = std::fmin(box.x0, p.x);
        box.y0 = std::fmin(box.y0, p.y);
        box.x1 = std::fmax(box.x1, p.x);
        box.y1 = std::fmax(box.y1, p.y);
    }
    return box;
}

DeviceBox deviceBox(const Rect& rect, const AffineTransform& t)
{
    // All four corners are mapped because under rotation or skew any of them can become the
    // outermost.
    const std::array<Point, 4> corners { t.apply(Point { rect.minX(), rect.minY() }), t.apply(Point { rect.maxX(), rect.minY() }),
        t.apply(Point { rect.minX(), rect.maxY() }), t.apply(Point { rect.maxX(), rect.maxY() }) };
    return boxAround(corners);
}

bool keepsAxes(const AffineTransform& t)
{
    // Either scaling and flipping only, or the same with a quarter turn: both map upright
    // rectangles to upright rectangles.
    return (t.b == 0 && t.c == 0) || (t.a == 0 && t.d == 0);
}

// The device box of a path that is exactly an axis-aligned rectangle: a move
// and three lines to the four distinct corners in turn, perhaps back to the
// start, perhaps closed.
std::optional<DeviceBox> rectangleOf(const Path& path, const AffineTransform& t)
{
    const auto& elements = path.elements();
    // Four elements are a move and three lines; six add a line back to the start and a close.
    if (elements.size() < 4 || elements.size() > 6 || elements[0].kind != PathElement::Kind::moveTo || !keepsAxes(t))
        return std::nullopt;
    std::vector<Point> corners;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const PathElement& e = elements[i];
        if (i > 0 && e.kind == PathElement::Kind::closePath && i + 1 == elements.size())
            break;
        if (i > 0 && e.kind != PathElement::Kind::lineTo)
            return std::nullopt;
        if (!finite(e.points[0]))
            return std::nullopt;
        corners.push_back(t.apply(e.points[0]));
    }
    if (corners.size() == 5 && corners[4] == corners[0])
        corners.pop_back();
    if (corners.size() != 4)
        return std::nullopt;
    const DeviceBox box = boxAround(corners);
    // Written as negations so that NaN is turned away along with boxes of no width or height.
    if (!(box.x1 > box.x0) || !(box.y1 > box.y0))
        return std::nullopt;
    for (std::size_t i = 0; i < 4; ++i) {
        const Point p = corners[i], next = corners[(i + 1) % 4];
        const bool corner = (p.x == box.x0 || p.x == box.x1) && (p.y == box.y0 || p.y == box.y1);
        const bool alongAnEdge = (p.x == next.x) != (p.y == next.y);
        if (!corner || !alongAnEdge)
            return std::nullopt;
    }
    return box;
}

// A device coordinate on a pixel edge, as cairo's fixed point sees it.
std::optional<int> onPixelEdge(double value, int limit)
{
    // Clamping comes first, so an edge outside the bitmap counts as lying on its border: -3.4
    // gives 0. The tolerance is half of cairo's 1/256 step, so 10.001 gives 10 and 10.25 gives
    // none.
    const double clamped = std::clamp(value, 0.0, double(limit));
    const double nearest = std::round(clamped);
    if (std::fabs(clamped - nearest) > 1.0 / 512)
        return std::nullopt;
    return static_cast<int>(nearest);
}

} // namespace

// whole() reads the width and height, which must stay declared before m_clip in the class, as
// members are initialised in declaration order.
DamageTracker::DamageTracker(int width, int height)
    : m_width(width)
    , m_height(height)
    , m_identity(nextIdentity())
    , m_clip { whole(), true }
{
}

void DamageTracker::pushClip()
{
    m_clipStack.push_back(m_clip);
}

void DamageTracker::popClip()
{
    // A pop without a matching push leaves the clip as it is.
    if (m_clipStack.empty())
        return;
    m_clip = m_clipStack.back();
    m_clipStack.pop_back();
}

void DamageTracker::clipTo(const Path& path, const AffineTransform& userToDevice)
{
    if (const auto box = rectangleOf(path, userToDevice)) {
        const auto x0 = onPixelEdge(box->x0, m_width), x1 = onPixelEdge(box->x1, m_width);
        const auto y0 = onPixelEdge(box->y0, m_height), y1 = onPixelEdge(box->y1, m_height);
        if (x0 && x1 && y0 && y1) {
            // The exact flag is left alone: a rectangle on pixel edges keeps an exact clip exact,
            // but cannot make an inexact one exact again.
            m_clip.bounds = m_clip.bounds.intersection({ *x0, *y0, *x1, *y1 });
            return;
        }
    }
    // Any other path only narrows the bounds to its control box, which may be larger than the real
    // clip. Exactness then returns only through popClip() or clipToNothing().
    m_clip.bounds = m_clip.bounds.intersection(fillBounds(path, userToDevice));
    m_clip.exact = false;
}

void DamageTracker::clipToNothing()
{
    m_clip = { PixelRect {}, true };
}

PixelRect DamageTracker::rectBounds(const Rect& rect, const AffineTransform& userToDevice) const
{
    const DeviceBox box = deviceBox(rect, userToDevice);
    return PixelRect::covering(box.x0, box.y0, box.x1, box.y1, whole());
}

PixelRect DamageTracker::fillBounds(const Path& path, const AffineTransform& userToDevice) const
{
    const auto bounds = controlBounds(path);
    return bounds ? rectBounds(*bounds, userToDevice) : PixelRect {};
}

PixelRect DamageTracker::strokeBounds(const Path& path, const StrokeStyle& style, const AffineTransform& userToDevice) const
{
    const auto bounds = controlBounds(path);
    if (!bounds)
        return {};
    const double reach = strokeReach(style, hasJoins(path));
    // The negative inset grows the box in user space, before the transform, so uneven scaling
    // stretches the stroke's reach as well. With reach 2, a box from 5 to 15 becomes 3 to 17.
    return rectBounds(bounds->insetBy(-reach, -reach), userToDevice);
}

bool DamageTracker::coversEverything(const Rect& rect, const AffineTransform& userToDevice) const
{
    // Errs towards false: a rotated rectangle is refused even when it would cover the bitmap,
    // since a wrong true would leave pixels unpainted.
    if (!m_clip.exact || m_clip.bounds != whole() || !keepsAxes(userToDevice))
        return false;
    const DeviceBox box = deviceBox(rect, userToDevice);
    const bool finiteBox = std::isfinite(box.x0) && std::isfinite(box.y0) && std::isfinite(box.x1) && std::isfinite(box.y1);
    // On a bitmap 100 wide a right edge at 99.5 fails, as the last column would be only partly
    // covered.
    return finiteBox && box.x0 <= 0 && box.y0 <= 0 && box.x1 >= m_width && box.y1 >= m_height;
}

void DamageTracker::drew(const PixelRect& bounds)
{
    const PixelRect changed = bounds.intersection(m_clip.bounds);
    record(changed);
    // Unlike the history, this region is untouched by marks; it grows until settle() clears it.
    m_drawnOverBackdrop.add(changed);
}

void DamageTracker::record(const PixelRect& bounds)
{
    // The epochs share a ring of eight slots, so epoch 9 uses slot 1 again.
    m_epochs[m_epoch % keptEpochs].add(bounds);
}

std::optional<DamageTracker::Settlement> DamageTracker::settle()
{
    if (!m_pendingFill)
        return std::nullopt;
    // Compared before m_backdrop is overwritten below. If the fill matches what the bitmap already
    // holds, only the drawn-over part needs paint; otherwise all of it does.
    Settlement settlement { *m_pendingFill, m_backdrop == *m_pendingFill ? m_drawnOverBackdrop : DamageRegion(whole()) };
    m_backdrop = *m_pendingFill;
    m_pendingFill.reset();
    m_drawnOverBackdrop.clear();
    // Recorded directly and not through drew(), which would cut the area to the clip and count it
    // as drawn over the very backdrop it restores.
    for (const PixelRect& rect : settlement.where.rects())
        record(rect);
    return settlement;
}

DamageMark DamageTracker::mark()
{
    // Counting up first makes the first mark 1, which leaves 0 to mean no mark. The slot still
    // holds the epoch eight earlier and has to be cleared before reuse.
    ++m_epoch;
    m_epochs[m_epoch % keptEpochs].clear();
    return { m_identity, m_epoch };
}

DamageRegion DamageTracker::since(const DamageMark& mark) const
{
    // Whatever the ring cannot answer counts as a change everywhere. Mark 3 works up to epoch 10;
    // at 11 its slot has been reused. Testing for a later epoch first keeps the unsigned
    // subtraction from wrapping.
    if (mark.bitmap != m_identity || mark.epoch == 0 || mark.epoch > m_epoch || m_epoch - mark.epoch >= keptEpochs)
        return DamageRegion(whole());
    DamageRegion region;
    // Starts at the mark's own epoch, since drawing done after a mark is recorded under that
    // mark's number.
    for (std::uint64_t epoch = mark.epoch; epoch <= m_epoch; ++epoch)
        region.add(m_epochs[epoch % keptEpochs]);
    return region;
}

} // namespace platform
