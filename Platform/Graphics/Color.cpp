/*
 * Makes colours from RGB, grey or HSB components and converts them back to HSB. Both grey() and
 * fromHSB() go through rgb(), which limits the components. fromHSB() also stores its limited
 * inputs beside the RGB result, because converting back could not recover the hue of a grey.
 */
#include "Platform/Graphics/Color.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Limits a component to 0...1; not-a-number becomes 0.
double unitClamp(double v)
{
    // Negated because comparisons with not-a-number are false: `v <= 0` would let it through.
    if (!(v > 0))
        return 0;
    return std::min(v, 1.0);
}

} // namespace

Color Color::rgb(double red, double green, double blue, double alpha)
{
    Color c;
    c.m_red = unitClamp(red);
    c.m_green = unitClamp(green);
    c.m_blue = unitClamp(blue);
    c.m_alpha = unitClamp(alpha);
    return c;
}

Color Color::grey(double white, double alpha)
{
    return rgb(white, white, white, alpha);
}

Color Color::fromHSB(double hue, double saturation, double brightness, double alpha)
{
    const HSBA hsb { unitClamp(hue), unitClamp(saturation), unitClamp(brightness), unitClamp(alpha) };
    double h6 = hsb.hue * 6;
    // Otherwise a hue of 1 would reach the default case with f = 0 and come out magenta.
    if (h6 >= 6)
        h6 = 0;
    const int sector = static_cast<int>(std::floor(h6)); // 0...5, h6 is in [0, 6)
    const double f = h6 - sector;
    const double v = hsb.brightness;
    const double s = hsb.saturation;
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    double r = v, g = t, b = p;
    // Hue 0.25 at full saturation and brightness: h6 = 1.5, sector 1, f = 0.5, q = 0.5, giving
    // (0.5, 1, 0).
    switch (sector) {
    case 0: r = v; g = t; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = t; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = t; g = p; b = v; break;
    default: r = v; g = p; b = q; break;
    }
    Color c = rgb(r, g, b, hsb.alpha);
    c.m_madeFromHSB = true;
    c.m_hsb = hsb;
    return c;
}

HSBA Color::hueSaturationBrightness() const
{
    if (m_madeFromHSB)
        return m_hsb;
    const double maxC = std::max({ m_red, m_green, m_blue });
    const double minC = std::min({ m_red, m_green, m_blue });
    const double delta = maxC - minC;
    HSBA out { 0, maxC > 0 ? delta / maxC : 0, maxC, m_alpha };
    if (delta <= 0)
        return out;
    double h = 0;
    if (maxC == m_red)
        h = (m_green - m_blue) / delta;
    else if (maxC == m_green)
        h = 2 + (m_blue - m_red) / delta;
    else
        h = 4 + (m_red - m_green) / delta;
    h /= 6;
    // Red largest with blue above green gives a negative hue: (1, 0, 0.5) yields -0.083, wrapped
    // to 0.917.
    if (h < 0)
        h += 1;
    out.hue = h;
    return out;
}

Color Color::withAlpha(double alpha) const
{
    Color c = *this;
    c.m_alpha = unitClamp(alpha);
    // Keeps the remembered HSB alpha equal to the real one.
    c.m_hsb.alpha = c.m_alpha;
    return c;
}

} // namespace platform
