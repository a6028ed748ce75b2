/*
 * Plain value types for points, sizes and rectangles in double coordinates. A Rect stores its
 * origin and size as given, even a negative size; the extent accessors even that out, and the
 * containment, inset and intersection methods build on them, so they accept either sign.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace platform {

// Plain geometry values. Coordinates are y-up with the origin at the bottom left.
struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(double x, double y, double width, double height) : origin { x, y }, size { width, height } {}

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    // Absolute extents, as the platform's rectangle accessors report them.
    double width() const { return std::fabs(size.width); }
    double height() const { return std::fabs(size.height); }
    // With origin.x 10 and width -4, minX() is 6 and maxX() 10, while x() still returns 10.
    double minX() const { return std::fmin(origin.x, origin.x + size.width); }
    double minY() const { return std::fmin(origin.y, origin.y + size.height); }
    double maxX() const { return std::fmax(origin.x, origin.x + size.width); }
    double maxY() const { return std::fmax(origin.y, origin.y + size.height); }
    double midX() const { return (minX() + maxX()) / 2; }
    double midY() const { return (minY() + maxY()) / 2; }
    // The negated tests make a NaN extent count as empty too.
    bool isEmpty() const { return !(width() > 0) || !(height() > 0); }
    // The minimum edges are inside and the maximum edges outside, so a point on the border of two
    // adjoining rectangles belongs to just one.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    Rect insetBy(double dx, double dy) const { return { minX() + dx, minY() + dy, width() - 2 * dx, height() - 2 * dy }; }
    // The part both rectangles cover; empty (at the origin) when none.
    Rect intersection(const Rect& other) const
    {
        const double left = std::max(minX(), other.minX());
        const double bottom = std::max(minY(), other.minY());
        const double right = std::min(maxX(), other.maxX());
        const double top = std::min(maxY(), other.maxY());
        // Rectangles that merely touch along an edge have no common area and give the empty
        // result.
        if (!(right > left) || !(top > bottom))
            return {};
        return { left, bottom, right - left, top - bottom };
    }

    // Compares the stored values, so two rectangles covering the same area with opposite size
    // signs are unequal.
    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace platform
