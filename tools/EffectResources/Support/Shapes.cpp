/*
 * Builds simple shapes as lists of points around the origin and turns such lists into closed
 * paths. Each list runs counter-clockwise for positive sizes and does not repeat its first point,
 * because pathOf adds the closing edge.
 */
#include "tools/EffectResources/Support/Shapes.h"

#include <cmath>
#include <numbers>

namespace hvtools {

using platform::Point;

Outline roundedSquare(double half, double radius, int pointsPerCorner)
{
    Outline outline;
    const double inner = half - radius;
    const Point centres[] = { { inner, inner }, { -inner, inner }, { -inner, -inner }, { inner, -inner } };
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= pointsPerCorner; ++i) {
            // Corner number plus fraction counts quarter turns: corner 1 at i = 4 of 8 is 1.5
            // quarters, or 135 degrees. Both ends of each arc are included, so the straight sides
            // are just the joins between arcs.
            const double angle = (corner + static_cast<double>(i) / pointsPerCorner) * std::numbers::pi / 2;
            outline.push_back({ centres[corner].x + radius * std::cos(angle), centres[corner].y + radius * std::sin(angle) });
        }
    }
    return outline;
}

Outline regularPolygon(int corners, double radius, double rotation)
{
    Outline outline;
    for (int i = 0; i < corners; ++i) {
        const double angle = std::numbers::pi / 2 + rotation + 2 * std::numbers::pi * i / corners;
        outline.push_back({ radius * std::cos(angle), radius * std::sin(angle) });
    }
    return outline;
}

Outline star(int tips, double outer, double inner)
{
    Outline outline;
    for (int i = 0; i < 2 * tips; ++i) {
        // Points sit half a tip apart, even ones outside and odd ones inside: 5 tips give 10
        // points 36 degrees apart.
        const double angle = std::numbers::pi / 2 + std::numbers::pi * i / tips;
        const double r = i % 2 == 0 ? outer : inner;
        outline.push_back({ r * std::cos(angle), r * std::sin(angle) });
    }
    return outline;
}

Outline circle(double radius, int points)
{
    return ellipse(radius, radius, points);
}

Outline ellipse(double rx, double ry, int points)
{
    Outline outline;
    for (int i = 0; i < points; ++i) {
        const double angle = 2 * std::numbers::pi * i / points;
        outline.push_back({ rx * std::cos(angle), ry * std::sin(angle) });
    }
    return outline;
}

Outline plus(double arm, double width)
{
    // `arm` runs from the centre to an end, but `width` is the full thickness, hence the halving.
    const double w = width / 2;
    return { { w, w }, { w, arm }, { -w, arm }, { -w, w }, { -arm, w }, { -arm, -w }, { -w, -w }, { -w, -arm }, { w, -arm },
        { w, -w }, { arm, -w }, { arm, w } };
}

platform::Path pathOf(const Outline& outline, const std::function<Point(Point)>& map)
{
    platform::Path path;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        // An empty std::function tests false, so without a map the points go in unchanged.
        const Point p = map ? map(outline[i]) : outline[i];
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    if (!outline.empty())
        path.closePath();
    return path;
}

} // namespace hvtools
