#include "Platform/Graphics/ShapePaths.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// How far along each edge a continuous corner reaches, in radii.
constexpr double cornerReach = 1.528;

// One corner: from `corner + reach * first` to `corner + reach * second`,
// where `first` and `second` are unit steps along the two edges. The control
// points sit on the edges at the share that makes the curve's middle meet a
// circular corner's: (reach + 3c) / 8 = r (1 - 1 / sqrt 2).
void addCorner(Path& path, Point corner, Point first, Point second, double radius, double reach)
{
    const double control = std::max((8 * radius * (1 - 1 / std::sqrt(2.0)) - reach) / 3, 0.0);
    path.curveTo({ corner.x + first.x * control, corner.y + first.y * control },
        { corner.x + second.x * control, corner.y + second.y * control },
        { corner.x + second.x * reach, corner.y + second.y * reach });
}

} // namespace

Path continuousRoundedRectPath(const Rect& rect, double radius)
{
    if (rect.isEmpty() || !std::isfinite(radius) || radius <= 0)
        return Path::rect(rect);
    const double half = std::min(rect.width(), rect.height()) / 2;
    radius = std::min(radius, half);
    const double reach = std::min(radius * cornerReach, half);
    Path path;
    const double left = rect.minX(), right = rect.maxX(), bottom = rect.minY(), top = rect.maxY();
    path.moveTo({ left + reach, bottom });
    path.lineTo({ right - reach, bottom });
    addCorner(path, { right, bottom }, { -1, 0 }, { 0, 1 }, radius, reach);
    path.lineTo({ right, top - reach });
    addCorner(path, { right, top }, { 0, -1 }, { -1, 0 }, radius, reach);
    path.lineTo({ left + reach, top });
    addCorner(path, { left, top }, { 1, 0 }, { 0, -1 }, radius, reach);
    path.lineTo({ left, bottom + reach });
    addCorner(path, { left, bottom }, { 0, 1 }, { 1, 0 }, radius, reach);
    path.closePath();
    return path;
}

Path capsulePath(const Rect& rect)
{
    Path path;
    if (rect.isEmpty())
        return path;
    const double radius = std::min(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

Path circlePath(const Rect& rect)
{
    const double side = std::min(rect.width(), rect.height());
    return Path::oval({ rect.midX() - side / 2, rect.midY() - side / 2, side, side });
}

} // namespace platform
