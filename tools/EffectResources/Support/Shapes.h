#pragma once

#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Path.h"

#include <functional>
#include <vector>

namespace hvtools {

// Outlines as point lists, so any mapping (a turn in perspective, a wobble)
// can bend them before they become paths.
using Outline = std::vector<platform::Point>;

// A rounded square centred on the origin, `half` from centre to side,
// corners of radius `radius`.
Outline roundedSquare(double half, double radius, int pointsPerCorner = 8);
// A regular polygon (or, with `inner`, a star of `corners` tips) of radius
// `radius` centred on the origin, the first tip straight up.
Outline regularPolygon(int corners, double radius, double rotation = 0);
Outline star(int tips, double outer, double inner);
Outline circle(double radius, int points = 48);
// A plus sign of arms `arm` long and `width` wide.
Outline plus(double arm, double width);
// An ellipse of radii rx, ry.
Outline ellipse(double rx, double ry, int points = 48);

// The outline moved point by point through `map`, closed as a path.
platform::Path pathOf(const Outline& outline, const std::function<platform::Point(platform::Point)>& map = nullptr);

} // namespace hvtools
