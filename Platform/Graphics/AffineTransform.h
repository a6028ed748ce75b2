#pragma once

#include "Platform/Graphics/Geometry.h"

#include <optional>

namespace platform {

// A 2D affine transform, mapping (x, y) to (a·x + c·y + tx, b·x + d·y + ty).
// "A then B" is written a.concatenated(b): a point is mapped by a first.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform makeTranslation(double tx, double ty);
    static AffineTransform makeScale(double sx, double sy);
    static AffineTransform makeRotation(double radians); // counter-clockwise in y-up space

    // These apply the new step before this transform, as a context's
    // translate/scale/rotate do to its current transform.
    AffineTransform translated(double tx, double ty) const;
    AffineTransform scaled(double sx, double sy) const;
    AffineTransform rotated(double radians) const;

    AffineTransform concatenated(const AffineTransform& then) const;
    // Empty when the transform cannot be inverted (zero or non-finite determinant).
    std::optional<AffineTransform> inverted() const;

    Point apply(Point p) const;
    Size apply(Size s) const;       // without the translation
    Rect apply(const Rect& r) const; // bounding box of the mapped corners

    bool isIdentity() const { return *this == AffineTransform {}; }
    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

} // namespace platform
