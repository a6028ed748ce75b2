#include "HVCoreScreenSaver/Runtime/HVGeometry.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/StrokeStyle.h"

#include <algorithm>
#include <cmath>

namespace hv {

std::uint64_t HVGeometry::tick(const HVFrame& frame, std::int64_t rate)
{
    auto frameRate = static_cast<std::uint64_t>(std::max<std::int64_t>(frame.rate, 1));
    auto tickRate = static_cast<std::uint64_t>(std::max<std::int64_t>(rate, 1));
    // The full 128-bit product cannot overflow whatever the rates; keeping the
    // low 64 bits of the quotient wraps the way unsigned tick counts always do.
    auto product = static_cast<unsigned __int128>(frame.index) * tickRate;
    return static_cast<std::uint64_t>(product / frameRate);
}

bool HVGeometry::valid(platform::Rect rect)
{
    double width = rect.width();
    double height = rect.height();
    return width > 0 && height > 0 && std::isfinite(width) && std::isfinite(height);
}

// fmod keeps the sign of x; a negative remainder moves up by one period.
static double foldIntoPeriod(double x, double period)
{
    double r = std::fmod(x, period);
    return r < 0 ? r + period : r;
}

double HVGeometry::wrap(double x, double m)
{
    if (!(m > 0))
        return 0;
    return foldIntoPeriod(x, m);
}

double HVGeometry::bounce(double x, double m)
{
    if (!(m > 0))
        return 0;
    double period = m + m;
    double t = foldIntoPeriod(x, period);
    return t <= m ? t : period - t;
}

platform::Color HVGeometry::color(double hue, double alpha)
{
    // A hue of infinity or not-a-number has no place on the circle; red keeps
    // such a frame drawable instead of handing the conversion a NaN.
    double h = std::isfinite(hue) ? hue - std::trunc(hue) : 0;
    if (h < 0)
        h += 1;
    double a = std::isnan(alpha) ? 1 : std::min(alpha, 1.0);
    if (a < 0)
        a = 0;
    return platform::Color::fromHSB(h, 0.9, 1.0, a);
}

void HVGeometry::line(platform::Point a, platform::Point b, double width)
{
    auto* context = platform::GraphicsContext::current();
    if (!context)
        return;
    // A fresh path carries its own width and the drawing system's default
    // caps, joins and dashes, whatever the context's stroke style is.
    platform::StrokeStyle style;
    style.lineWidth = width;
    platform::GraphicsStateSaver saved(*context);
    context->setStrokeStyle(style);
    context->strokePath(platform::Path::line(a, b));
}

} // namespace hv
