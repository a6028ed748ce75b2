/*
 * Measures contrast between colours by luminance and flattens one colour over another; luminance
 * ignores alpha, so a translucent colour must pass through composited() first for its alpha to
 * count.
 */
#include "Platform/Graphics/ColorContrast.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Undoes the sRGB curve, so that 0.5 becomes about 0.214.
double linear(double component)
{
    const double c = std::clamp(component, 0.0, 1.0);
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(const Color& color)
{
    return 0.2126 * linear(color.red()) + 0.7152 * linear(color.green()) + 0.0722 * linear(color.blue());
}

double contrastRatio(const Color& a, const Color& b)
{
    const double la = relativeLuminance(a) + 0.05;
    const double lb = relativeLuminance(b) + 0.05;
    return std::max(la, lb) / std::min(la, lb);
}

Color composited(const Color& top, const Color& bottom)
{
    const double a = std::clamp(top.alpha(), 0.0, 1.0);
    const double alpha = a + bottom.alpha() * (1 - a);
    if (!(alpha > 0))
        return Color::clear();
    // Divided by the resulting alpha because Color components are not premultiplied.
    const auto mix = [&](double t, double b) { return (t * a + b * bottom.alpha() * (1 - a)) / alpha; };
    return Color::rgb(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()), mix(top.blue(), bottom.blue()), alpha);
}

} // namespace platform
