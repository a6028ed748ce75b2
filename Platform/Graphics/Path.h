#pragma once

#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/Geometry.h"

#include <array>
#include <optional>
#include <vector>

namespace platform {

enum class FillRule { nonZero, evenOdd };

// One element of a path. Only the first `pointCount()` points are used.
struct PathElement {
    enum class Kind { moveTo, lineTo, quadCurveTo, curveTo, closePath };
    Kind kind = Kind::moveTo;
    std::array<Point, 3> points {};

    int pointCount() const;
    friend bool operator==(const PathElement&, const PathElement&) = default;
};

// A path: a plain value made of sub-paths of lines and Bézier curves, in y-up
// coordinates. Arcs and ovals are stored as cubic curves.
class Path {
public:
    Path() = default;
    static Path rect(const Rect& r);
    static Path oval(const Rect& in);
    static Path line(Point from, Point to);

    void moveTo(Point p);
    // The drawing calls below start a sub-path at their point when the path
    // has no current point.
    void lineTo(Point p);
    void quadCurveTo(Point control, Point end);
    void curveTo(Point control1, Point control2, Point end);
    void closePath();

    void addRect(const Rect& r);
    void addRoundedRect(const Rect& r, double cornerWidth, double cornerHeight);
    void addOval(const Rect& in);
    // Angles in radians from the positive x axis, counter-clockwise in y-up
    // space. Joins the current point to the arc's start with a line.
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void addPath(const Path& other);

    Path transformed(const AffineTransform& t) const;

    bool isEmpty() const { return m_elements.empty(); }
    std::optional<Point> currentPoint() const;
    // The smallest rectangle holding the whole outline, curves included (their
    // control points are not). The zero rectangle for an empty path.
    Rect boundingBox() const;
    bool contains(Point p, FillRule rule = FillRule::nonZero) const;

    const std::vector<PathElement>& elements() const { return m_elements; }

    friend bool operator==(const Path&, const Path&) = default;

private:
    void ensureStarted(Point p);

    std::vector<PathElement> m_elements;
    Point m_subpathStart;
    std::optional<Point> m_current;
};

} // namespace platform
