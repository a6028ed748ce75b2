/*
 * Builds, combines, inverts and applies 2D affine transforms held as six numbers. The modifying
 * calls return a new transform and go through concatenated(), so the order of multiplication is
 * settled in one place.
 */
#include "Platform/Graphics/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace platform {

AffineTransform AffineTransform::makeTranslation(double tx, double ty)
{
    return { 1, 0, 0, 1, tx, ty };
}

AffineTransform AffineTransform::makeScale(double sx, double sy)
{
    return { sx, 0, 0, sy, 0, 0 };
}

AffineTransform AffineTransform::makeRotation(double radians)
{
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    return { c, s, -s, c, 0, 0 };
}

AffineTransform AffineTransform::translated(double tx, double ty) const
{
    // The new step comes first, so the existing transform acts on it too: translating by 3 under a
    // scale of 2 gives tx = 3 × 2 = 6.
    return makeTranslation(tx, ty).concatenated(*this);
}

AffineTransform AffineTransform::scaled(double sx, double sy) const
{
    return makeScale(sx, sy).concatenated(*this);
}

AffineTransform AffineTransform::rotated(double radians) const
{
    return makeRotation(radians).concatenated(*this);
}

AffineTransform AffineTransform::concatenated(const AffineTransform& t) const
{
    // Row-vector convention: [x y 1] · this · then.
    return {
        a * t.a + b * t.c,
        a * t.b + b * t.d,
        c * t.a + d * t.c,
        c * t.b + d * t.d,
        tx * t.a + ty * t.c + t.tx,
        tx * t.b + ty * t.d + t.ty,
    };
}

std::optional<AffineTransform> AffineTransform::inverted() const
{
    const double det = a * d - b * c;
    // Tests for exactly zero, so a tiny determinant still yields an inverse, with very large
    // entries.
    if (det == 0 || !std::isfinite(det))
        return std::nullopt;
    const double ia = d / det;
    const double ib = -b / det;
    const double ic = -c / det;
    const double id = a / det;
    // The offset is undone after the linear part: for scale 2 and tx 6, ia is 0.5 and the new tx
    // is -3, which maps 6 back to 0.
    return AffineTransform { ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id) };
}

Point AffineTransform::apply(Point p) const
{
    return { a * p.x + c * p.y + tx, b * p.x + d * p.y + ty };
}

Size AffineTransform::apply(Size s) const
{
    return { a * s.width + c * s.height, b * s.width + d * s.height };
}

Rect AffineTransform::apply(const Rect& r) const
{
    // Rotation or a negative scale can make any corner the extreme one, so all four are mapped. A
    // quarter turn of a 2 by 1 rectangle at the origin gives about x -1, y 0, width 1, height 2.
    const Point corners[4] = {
        apply(Point { r.minX(), r.minY() }),
        apply(Point { r.maxX(), r.minY() }),
        apply(Point { r.minX(), r.maxY() }),
        apply(Point { r.maxX(), r.maxY() }),
    };
    double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return { minX, minY, maxX - minX, maxY - minY };
}

} // namespace platform
