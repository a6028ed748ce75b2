/*
 * Builds paths as a flat list of elements and answers questions about their shape. The drawing
 * calls append elements and keep m_current and m_subpathStart in step, and the larger shapes are
 * made from those same calls. An element does not store where it starts, so boundingBox and
 * flatten walk the list from the beginning and carry the current point along. boundingBox solves
 * for the extremes of each curve, while contains works on flattened polygons and is therefore
 * approximate near curved edges.
 */
#include "Platform/Graphics/Path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

using Kind = PathElement::Kind;

constexpr double kappa = 0.5522847498307936; // 4/3·(√2 − 1): a quarter circle as one cubic
// The number is fixed whatever the curve's size, so the gap between polygon and curve grows with
// the curve.
constexpr int flatteningSegments = 32;

Point lerp(Point a, Point b, double t)
{
    return { a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t };
}

Point cubicAt(Point p0, Point p1, Point p2, Point p3, double t)
{
    const double u = 1 - t;
    const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    return { w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y };
}

// A quadratic curve as the cubic that traces it.
std::array<Point, 2> quadControls(Point p0, Point control, Point end)
{
    // Each cubic control point lies two thirds of the way from an end to the quadratic's control
    // point: for 0, 3, 6 on one axis they are 2 and 4.
    return { lerp(p0, control, 2.0 / 3), lerp(end, control, 2.0 / 3) };
}

// Parameters in (0, 1) where one coordinate of a cubic has a zero derivative.
void cubicExtremaParameters(double p0, double p1, double p2, double p3, std::vector<double>& out)
{
    // B'(t)/3 = a t² + b t + c
    const double a = -p0 + 3 * p1 - 3 * p2 + p3;
    const double b = 2 * (p0 - 2 * p1 + p2);
    const double c = p1 - p0;
    // The ends are left out because the callers account for them separately.
    auto keep = [&](double t) {
        if (t > 0 && t < 1)
            out.push_back(t);
    };
    // Dividing by a nearly zero a would blow up, so the derivative is treated as a straight line.
    // For 0, 2, 2, 0: a is 0, b is -4 and c is 2, giving t = 0.5, where the curve reaches 1.5. If
    // b is nearly zero too, there is no single turning point to report.
    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) > 1e-12)
            keep(-c / b);
        return;
    }
    const double disc = b * b - 4 * a * c;
    if (disc < 0)
        return;
    const double root = std::sqrt(disc);
    keep((-b + root) / (2 * a));
    keep((-b - root) / (2 * a));
}

struct Bounds {
    // The limits start inside out, so the first point added sets all four, and empty() holds until
    // then.
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    void add(Point p)
    {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    bool empty() const { return !(minX <= maxX); }
};

// p0 is not added here: the caller must already have counted it, as boundingBox does with each
// current point.
void addCubicBounds(Bounds& bounds, Point p0, Point p1, Point p2, Point p3)
{
    std::vector<double> ts;
    cubicExtremaParameters(p0.x, p1.x, p2.x, p3.x, ts);
    cubicExtremaParameters(p0.y, p1.y, p2.y, p3.y, ts);
    // Parameters found for x and for y share one list. Every such point lies on the curve, so
    // adding both its coordinates can't make the box too large.
    for (double t : ts)
        bounds.add(cubicAt(p0, p1, p2, p3, t));
    bounds.add(p3);
}

// The path as closed polygons, curves flattened.
std::vector<std::vector<Point>> flatten(const std::vector<PathElement>& elements)
{
    std::vector<std::vector<Point>> polygons;
    Point current;
    for (const PathElement& e : elements) {
        switch (e.kind) {
        case Kind::moveTo:
            polygons.push_back({ e.points[0] });
            current = e.points[0];
            break;
        case Kind::lineTo:
            if (polygons.empty())
                polygons.push_back({ current });
            polygons.back().push_back(e.points[0]);
            current = e.points[0];
            break;
        case Kind::quadCurveTo:
        case Kind::curveTo: {
            if (polygons.empty())
                polygons.push_back({ current });
            Point c1 = e.points[0], c2 = e.points[1], end = e.points[2];
            if (e.kind == Kind::quadCurveTo) {
                const auto controls = quadControls(current, e.points[0], e.points[1]);
                c1 = controls[0];
                c2 = controls[1];
                end = e.points[1];
            }
            // Starts at 1 because the polygon already ends with the current point; the last step
            // has t = 1 and lands on the end.
            for (int i = 1; i <= flatteningSegments; ++i)
                polygons.back().push_back(cubicAt(current, c1, c2, end, double(i) / flatteningSegments));
            current = end;
            break;
        }
        case Kind::closePath:
            if (!polygons.empty())
                current = polygons.back().front();
            // Drawing may go on after a close without a moveTo, so a new polygon is opened at the
            // sub-path's start. If nothing follows, it keeps its single point and contains skips
            // it.
            polygons.push_back({ current });
            break;
        }
    }
    return polygons;
}

} // namespace

int PathElement::pointCount() const
{
    switch (kind) {
    case Kind::moveTo:
    case Kind::lineTo:
        return 1;
    case Kind::quadCurveTo:
        return 2;
    case Kind::curveTo:
        return 3;
    case Kind::closePath:
        return 0;
    }
    return 0;
}

Path Path::rect(const Rect& r)
{
    Path p;
    p.addRect(r);
    return p;
}

Path Path::oval(const Rect& in)
{
    Path p;
    p.addOval(in);
    return p;
}

Path Path::line(Point from, Point to)
{
    Path p;
    p.moveTo(from);
    p.lineTo(to);
    return p;
}

// Moves in a row are all kept, and boundingBox counts even a point from which nothing is drawn.
void Path::moveTo(Point p)
{
    m_elements.push_back({ Kind::moveTo, { p } });
    m_subpathStart = p;
    m_current = p;
}

// After closePath there is still a current point, so this adds a moveTo only on a path where
// nothing has started. Curves pass their first control point, which then becomes their start.
void Path::ensureStarted(Point p)
{
    if (!m_current)
        moveTo(p);
}

void Path::lineTo(Point p)
{
    ensureStarted(p);
    m_elements.push_back({ Kind::lineTo, { p } });
    m_current = p;
}

void Path::quadCurveTo(Point control, Point end)
{
    ensureStarted(control);
    m_elements.push_back({ Kind::quadCurveTo, { control, end } });
    m_current = end;
}

void Path::curveTo(Point control1, Point control2, Point end)
{
    ensureStarted(control1);
    m_elements.push_back({ Kind::curveTo, { control1, control2, end } });
    m_current = end;
}

void Path::closePath()
{
    if (!m_current)
        return;
    m_elements.push_back({ Kind::closePath, {} });
    // What is drawn next continues from the start of the closed sub-path, without a new moveTo
    // element.
    m_current = m_subpathStart;
}

// For a rectangle of positive size the corners run counter-clockwise in y-up space, as in
// addRoundedRect and addOval. Overlapping shapes therefore add up under the nonzero rule instead
// of cancelling.
void Path::addRect(const Rect& r)
{
    moveTo({ r.minX(), r.minY() });
    lineTo({ r.maxX(), r.minY() });
    lineTo({ r.maxX(), r.maxY() });
    lineTo({ r.minX(), r.maxY() });
    closePath();
}

void Path::addRoundedRect(const Rect& r, double cornerWidth, double cornerHeight)
{
    // Each radius is held to half its side: in a 100 by 40 rectangle, radii of 30 and 30 become 30
    // and 20. A radius that isn't finite counts as 0, which gives square corners.
    const double rx = std::clamp(std::isfinite(cornerWidth) ? cornerWidth : 0.0, 0.0, r.width() / 2);
    const double ry = std::clamp(std::isfinite(cornerHeight) ? cornerHeight : 0.0, 0.0, r.height() / 2);
    if (rx <= 0 || ry <= 0) {
        addRect(r);
        return;
    }
    // Distances from the ends of a corner's arc to its control points, measured along the straight
    // edges so that the outline has no kink where they meet.
    const double kx = rx * kappa, ky = ry * kappa;
    const double x0 = r.minX(), x1 = r.maxX(), y0 = r.minY(), y1 = r.maxY();
    moveTo({ x0 + rx, y0 });
    lineTo({ x1 - rx, y0 });
    curveTo({ x1 - rx + kx, y0 }, { x1, y0 + ry - ky }, { x1, y0 + ry });
    lineTo({ x1, y1 - ry });
    curveTo({ x1, y1 - ry + ky }, { x1 - rx + kx, y1 }, { x1 - rx, y1 });
    lineTo({ x0 + rx, y1 });
    curveTo({ x0 + rx - kx, y1 }, { x0, y1 - ry + ky }, { x0, y1 - ry });
    lineTo({ x0, y0 + ry });
    curveTo({ x0, y0 + ry - ky }, { x0 + rx - kx, y0 }, { x0 + rx, y0 });
    closePath();
}

void Path::addOval(const Rect& in)
{
    const double cx = in.midX(), cy = in.midY();
    const double rx = in.width() / 2, ry = in.height() / 2;
    const double kx = rx * kappa, ky = ry * kappa;
    // Starts at the rightmost point and goes round in four quarter curves, each beginning where
    // the last one ended.
    moveTo({ cx + rx, cy });
    curveTo({ cx + rx, cy + ky }, { cx + kx, cy + ry }, { cx, cy + ry });
    curveTo({ cx - kx, cy + ry }, { cx - rx, cy + ky }, { cx - rx, cy });
    curveTo({ cx - rx, cy - ky }, { cx - kx, cy - ry }, { cx, cy - ry });
    curveTo({ cx + kx, cy - ry }, { cx + rx, cy - ky }, { cx + rx, cy });
    closePath();
}

void Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise)
{
    if (!std::isfinite(radius) || !std::isfinite(startAngle) || !std::isfinite(endAngle) || radius < 0)
        return;
    constexpr double twoPi = 2 * std::numbers::pi;
    double sweep = endAngle - startAngle;
    // Counter-clockwise sweeps are positive, clockwise ones negative; a sweep
    // of more than a full turn draws the full circle once.
    if (!clockwise) {
        // From 0 to -π/2 counter-clockwise the sweep becomes -π/2 + 2π = 3π/2, the long way round.
        // A sweep of exactly -2π becomes a full turn.
        if (sweep < 0)
            sweep = std::fmod(sweep, twoPi) + twoPi;
        sweep = std::min(sweep, twoPi);
    } else {
        // The mirror case: from 0 to π/2 clockwise becomes π/2 - 2π = -3π/2.
        if (sweep > 0)
            sweep = std::fmod(sweep, twoPi) - twoPi;
        sweep = std::max(sweep, -twoPi);
    }
    auto pointAt = [&](double angle) { return Point { center.x + radius * std::cos(angle), center.y + radius * std::sin(angle) }; };
    const Point start = pointAt(startAngle);
    if (m_current)
        lineTo(start);
    else
        moveTo(start);
    // One curve for each quarter turn or part of it: 3π/2 takes three. The small subtraction keeps
    // a rounding error from adding another to an exact multiple, and a sweep of zero still gives
    // one curve.
    const int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    const double step = sweep / segments;
    // For a quarter turn this is kappa times the radius. It takes the sign of step, so the control
    // points below fall on the right side for clockwise arcs too.
    const double k = 4.0 / 3.0 * std::tan(step / 4) * radius;
    double angle = startAngle;
    for (int i = 0; i < segments; ++i) {
        const double next = angle + step;
        const Point p0 = pointAt(angle), p3 = pointAt(next);
        const Point c1 { p0.x - k * std::sin(angle), p0.y + k * std::cos(angle) };
        const Point c2 { p3.x + k * std::sin(next), p3.y - k * std::cos(next) };
        curveTo(c1, c2, p3);
        angle = next;
    }
}

// Replaying the calls, rather than copying the elements, keeps the current point and sub-path
// start up to date.
void Path::addPath(const Path& other)
{
    for (const PathElement& e : other.m_elements) {
        switch (e.kind) {
        case Kind::moveTo: moveTo(e.points[0]); break;
        case Kind::lineTo: lineTo(e.points[0]); break;
        case Kind::quadCurveTo: quadCurveTo(e.points[0], e.points[1]); break;
        case Kind::curveTo: curveTo(e.points[0], e.points[1], e.points[2]); break;
        case Kind::closePath: closePath(); break;
        }
    }
}

Path Path::transformed(const AffineTransform& t) const
{
    Path out = *this;
    // An affine map of a Bézier curve is the curve of its mapped control points, so mapping the
    // points is enough. The current point and sub-path start are mapped too, so that drawing can
    // continue on the result.
    for (PathElement& e : out.m_elements)
        for (int i = 0; i < e.pointCount(); ++i)
            e.points[static_cast<std::size_t>(i)] = t.apply(e.points[static_cast<std::size_t>(i)]);
    out.m_subpathStart = t.apply(m_subpathStart);
    if (m_current)
        out.m_current = t.apply(*m_current);
    return out;
}

std::optional<Point> Path::currentPoint() const
{
    return m_current;
}

Rect Path::boundingBox() const
{
    Bounds bounds;
    Point current;
    Point subpathStart;
    for (const PathElement& e : m_elements) {
        switch (e.kind) {
        case Kind::moveTo:
            subpathStart = current = e.points[0];
            bounds.add(current);
            break;
        case Kind::lineTo:
            current = e.points[0];
            bounds.add(current);
            break;
        case Kind::quadCurveTo: {
            const auto controls = quadControls(current, e.points[0], e.points[1]);
            addCubicBounds(bounds, current, controls[0], controls[1], e.points[1]);
            current = e.points[1];
            break;
        }
        case Kind::curveTo:
            addCubicBounds(bounds, current, e.points[0], e.points[1], e.points[2]);
            current = e.points[2];
            break;
        // The closing line joins two points already counted, so the bounds do not change.
        case Kind::closePath:
            current = subpathStart;
            break;
        }
    }
    if (bounds.empty())
        return {};
    return { bounds.minX, bounds.minY, bounds.maxX - bounds.minX, bounds.maxY - bounds.minY };
}

// Follows a ray from p towards positive x and looks at the edges it crosses.
bool Path::contains(Point p, FillRule rule) const
{
    int winding = 0;
    int crossings = 0;
    for (const std::vector<Point>& polygon : flatten(m_elements)) {
        const std::size_t n = polygon.size();
        if (n < 3)
            continue;
        for (std::size_t i = 0; i < n; ++i) {
            const Point a = polygon[i];
            const Point b = polygon[(i + 1) % n]; // every sub-path is closed for filling
            // An edge includes its lower end but not its upper one, so an outline passing through
            // a vertex level with p is counted once. Horizontal edges match neither test, which
            // also keeps the division below from dividing by zero.
            const bool upward = a.y <= p.y && b.y > p.y;
            const bool downward = b.y <= p.y && a.y > p.y;
            if (!upward && !downward)
                continue;
            const double xAt = a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x);
            if (xAt > p.x) {
                winding += upward ? 1 : -1;
                ++crossings;
            }
        }
    }
    // Inside two nested rectangles of the same direction, winding and crossings are both 2: inside
    // by the nonzero rule, outside by even-odd.
    return rule == FillRule::evenOdd ? (crossings % 2) != 0 : winding != 0;
}

} // namespace platform
