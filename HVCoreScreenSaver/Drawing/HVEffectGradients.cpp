/*
 * Works out where a linear or radial gradient begins and ends for a rectangle, then paints it with
 * both end colours extended past that geometry.
 */
#include "HVCoreScreenSaver/Drawing/HVEffectGradients.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"

#include <cmath>
#include <numbers>

namespace hv {

// Absolute cosine and sine keep the half length from going negative, so 180 degrees just swaps the
// ends. A 200 by 100 rectangle at 45 degrees gives about 106, an axis from 75 left and below the
// centre to 75 right and above.
HVEffectGradients::Axis HVEffectGradients::across(platform::Rect rect, double degrees)
{
    const double radians = degrees * std::numbers::pi / 180;
    const double dx = std::cos(radians);
    const double dy = std::sin(radians);
    // Half the rectangle's extent along the direction: the corners farthest
    // back and forth project there.
    const double half = (rect.width() * std::fabs(dx) + rect.height() * std::fabs(dy)) / 2;
    const platform::Point mid { rect.midX(), rect.midY() };
    return { { mid.x - half * dx, mid.y - half * dy }, { mid.x + half * dx, mid.y + half * dy } };
}

// A centre of (0.5, 0) gives radius 1.5, which just reaches (-1, 0).
HVEffectGradients::Circle HVEffectGradients::inOval(platform::Point relativeCenter)
{
    // On the unit circle the point farthest from c lies straight across from it.
    return { relativeCenter, 1 + std::hypot(relativeCenter.x, relativeCenter.y) };
}

void HVEffectGradients::fillAcross(platform::GraphicsContext& context, const platform::Gradient& gradient, platform::Rect rect,
    double degrees)
{
    const Axis axis = across(rect, degrees);
    context.drawLinearGradient(gradient, axis.start, axis.end, { true, true });
}

void HVEffectGradients::fillOval(platform::GraphicsContext& context, const platform::Gradient& gradient, platform::Rect rect,
    platform::Point relativeCenter)
{
    const Circle end = inOval(relativeCenter);
    platform::GraphicsStateSaver saved(context);
    context.translate(rect.midX(), rect.midY());
    context.scale(rect.width() / 2, rect.height() / 2);
    // The oval is in unit coordinates, so the clip follows the move and scale; without it the
    // extended end colour would spill outside.
    context.clipToPath(platform::Path::oval({ { -1, -1 }, { 2, 2 } }));
    context.drawRadialGradient(gradient, end.center, 0, end.center, end.radius, { true, true });
}

} // namespace hv
