#pragma once

namespace platform {

// Hue, saturation, brightness and alpha, each in 0...1.
struct HSBA {
    double hue = 0;
    double saturation = 0;
    double brightness = 0;
    double alpha = 1;
    friend bool operator==(const HSBA&, const HSBA&) = default;
};

// A device-independent RGBA colour with components in 0...1 (not premultiplied).
// A colour made from hue, saturation and brightness remembers them, so asking
// for them again returns exactly what it was made from.
class Color {
public:
    constexpr Color() = default; // transparent black

    static Color rgb(double red, double green, double blue, double alpha = 1);
    static Color grey(double white, double alpha = 1);
    static Color white(double alpha = 1) { return grey(1, alpha); }
    static Color black(double alpha = 1) { return grey(0, alpha); }
    static Color clear() { return Color(); }
    // Standard HSB to RGB: the hue circle 0...1 in six sectors. Components are
    // limited to 0...1 first; a hue of exactly 1 is red again.
    static Color fromHSB(double hue, double saturation, double brightness, double alpha = 1);

    double red() const { return m_red; }
    double green() const { return m_green; }
    double blue() const { return m_blue; }
    double alpha() const { return m_alpha; }

    // The components the colour was made from when made from HSB, otherwise
    // the conversion of its RGB components (hue 0 for greys).
    HSBA hueSaturationBrightness() const;

    Color withAlpha(double alpha) const;

    // Colours compare by their RGBA components.
    friend bool operator==(const Color& a, const Color& b)
    {
        return a.m_red == b.m_red && a.m_green == b.m_green && a.m_blue == b.m_blue && a.m_alpha == b.m_alpha;
    }

private:
    double m_red = 0;
    double m_green = 0;
    double m_blue = 0;
    double m_alpha = 0;
    bool m_madeFromHSB = false;
    HSBA m_hsb;
};

} // namespace platform
