/*
 * Turns a cubic curve and a width profile into a closed polygon. At even steps of the curve's
 * parameter, the outline takes the centre point, the normal from the tangent and half the width,
 * and sets one point on each side. The two sides are then joined into one loop.
 */
#include "tools/BrandingArtwork/BrushStroke.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace hvtools {

namespace {

using platform::Point;

Point bezierPoint(const BrushStroke& s, double t)
{
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return { a * s.start.x + b * s.control1.x + c * s.control2.x + d * s.end.x,
             a * s.start.y + b * s.control1.y + c * s.control2.y + d * s.end.y };
}

Point bezierTangent(const BrushStroke& s, double t)
{
    const double u = 1 - t;
    const double a = 3 * u * u, b = 6 * u * t, c = 3 * t * t;
    return { a * (s.control1.x - s.start.x) + b * (s.control2.x - s.control1.x) + c * (s.end.x - s.control2.x),
             a * (s.control1.y - s.start.y) + b * (s.control2.y - s.control1.y) + c * (s.end.y - s.control2.y) };
}

// Half the stroke's width at t in 0...1.
double halfWidth(const BrushStroke& s, double t)
{
    // The sine below peaks where the shifted value is 0.5, so the widest point lies at t =
    // 0.5^(1/bias): 0.25 for a bias of 0.5, about 0.71 for 2.
    const double shifted = std::pow(t, std::max(s.bias, 0.05));
    const double swell = std::pow(std::sin(std::numbers::pi * shifted), std::max(s.fullness, 0.01));
    const double wobble = 1 + s.wobble * std::sin(2 * std::numbers::pi * (2.5 * t) + s.wobblePhase);
    // The floor keeps the ends at 3% of the width before the wobble, so a width of 10 starts 0.3
    // wide.
    return 0.5 * s.width * std::max(swell, 0.03) * wobble;
}

Point unitNormal(Point tangent)
{
    // Where control points coincide the tangent can vanish; a zero normal then puts both sides on
    // the centre point instead of dividing by zero.
    const double length = std::hypot(tangent.x, tangent.y);
    if (!(length > 1e-9))
        return { 0, 0 };
    return { -tangent.y / length, tangent.x / length };
}

} // namespace

platform::Path BrushStroke::outline(int samples) const
{
    samples = std::clamp(samples, 2, 4096);
    std::vector<Point> left, right;
    left.reserve(static_cast<std::size_t>(samples) + 1);
    right.reserve(static_cast<std::size_t>(samples) + 1);
    for (int i = 0; i <= samples; ++i) {
        const double t = static_cast<double>(i) / samples;
        const Point centre = bezierPoint(*this, t);
        const Point normal = unitNormal(bezierTangent(*this, t));
        const double h = halfWidth(*this, t);
        left.push_back({ centre.x + normal.x * h, centre.y + normal.y * h });
        right.push_back({ centre.x - normal.x * h, centre.y - normal.y * h });
    }
    platform::Path path;
    path.moveTo(left.front());
    for (std::size_t i = 1; i < left.size(); ++i)
        path.lineTo(left[i]);
    // The right side is walked backwards so that the polygon runs round the stroke; walked
    // forwards, its sides would cross.
    for (auto it = right.rbegin(); it != right.rend(); ++it)
        path.lineTo(*it);
    path.closePath();
    return path;
}

} // namespace hvtools
