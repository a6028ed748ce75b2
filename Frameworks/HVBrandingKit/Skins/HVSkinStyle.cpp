/*
 * Answers each colour question by a cascade: the accommodations for contrast and transparency come
 * first where they matter, then the launch glow or well tone, then the finish, mostly through its
 * dark or light half. Two local helpers hold what depends on the single finish, the surface greys
 * and the finish's own glow. No accessor changes the style; withWellTone hands back an altered
 * copy.
 */
#include "Frameworks/HVBrandingKit/Skins/HVSkinStyle.h"

namespace hv {

using platform::Color;

namespace {

// The desktop's standard red, green and yellow in their dark-appearance
// shades: they are used only on dark finishes.
Color systemRed() { return Color::rgb(1.0, 69 / 255.0, 58 / 255.0); }
Color systemGreen() { return Color::rgb(48 / 255.0, 209 / 255.0, 88 / 255.0); }
Color systemYellow() { return Color::rgb(1.0, 214 / 255.0, 10 / 255.0); }

using Greys = std::array<double, 8>;

// Each row pairs by index with the locations in surfaceStops, so a grey added or moved here needs
// the same change there. The rows are static, which is what lets the function return a reference.
const Greys& surfaceGreys(HVSkinFinish finish)
{
    static constexpr Greys dark { 0.00, 0.08, 0.34, 0.12, 0.00, 0.24, 0.06, 0.00 };
    static constexpr Greys silver { 0.76, 0.89, 0.98, 0.83, 0.73, 0.94, 0.84, 0.77 };
    static constexpr Greys rainbowLight { 0.96, 0.985, 1.0, 0.98, 0.955, 1.0, 0.975, 0.96 };
    static constexpr Greys brushedDark { 0.10, 0.18, 0.36, 0.23, 0.10, 0.28, 0.39, 0.16 };
    static constexpr Greys brushedLight { 0.48, 0.70, 0.98, 0.76, 0.48, 0.86, 0.98, 0.57 };
    switch (finish) {
    case HVSkinFinish::blackChrome:
    case HVSkinFinish::rainbowDark:
    case HVSkinFinish::auroraRainbowDark: return dark;
    case HVSkinFinish::silverChrome: return silver;
    case HVSkinFinish::rainbowLight:
    case HVSkinFinish::auroraRainbowLight: return rainbowLight;
    case HVSkinFinish::brushedMetalDark: return brushedDark;
    case HVSkinFinish::brushedMetalLight: return brushedLight;
    }
    // Reached only by a value outside the enumerators, since the switch covers all eight finishes.
    return dark;
}

Color ownGlow(HVSkinFinish finish)
{
    switch (finish) {
    case HVSkinFinish::blackChrome: return Color::rgb(0.12, 0.62, 1.0, 0.7);
    case HVSkinFinish::rainbowDark:
    case HVSkinFinish::auroraRainbowDark: return Color::rgb(0.49, 0.36, 0.95, 0.58);
    case HVSkinFinish::brushedMetalDark: return Color::grey(0.55, 0.32);
    // The light finishes have no glow of their own; HVSkinSurface gives them the rainbow underglow
    // instead when no launch glow is set.
    default: return Color::clear();
    }
}

} // namespace

HVSkinStyle HVSkinStyle::withWellTone(HVSkinWellTone tone) const
{
    auto copy = *this;
    copy.m_wellTone = tone;
    return copy;
}

const std::array<HVSkinFinish, 8>& HVSkinStyle::supportedFinishes()
{
    return HVSkinFinishCases::allCases();
}

platform::ColorScheme HVSkinStyle::renderedColorScheme() const
{
    return isDark() ? platform::ColorScheme::dark : platform::ColorScheme::light;
}

bool HVSkinStyle::showsAurora() const
{
    // Still and animated rainbow finishes both pass here; whether the aurora moves is decided by
    // the surface.
    return isRainbow(m_requestedFinish) && !m_increaseContrast && !m_reduceTransparency;
}

Color HVSkinStyle::ink() const
{
    return isDark() ? Color::white() : Color::grey(0.1);
}

Color HVSkinStyle::controlForeground() const
{
    return ink();
}

Color HVSkinStyle::wellFill() const
{
    if (m_increaseContrast)
        return Color::black();
    // The soft tone lifts the well only on light finishes. On a dark finish it is ignored and the
    // well stays at 0.075, and increased contrast has already overridden both with black.
    if (!isDark() && m_wellTone == HVSkinWellTone::softLight)
        return Color::grey(0.18);
    return Color::grey(0.075);
}

Color HVSkinStyle::glow() const
{
    // A clear colour has alpha 0, which the surface reads as no shadow to draw.
    if (m_increaseContrast || m_reduceTransparency)
        return Color::clear();
    // A chosen launch glow replaces the finish's own, even on rainbow finishes, where the result
    // is clear.
    if (m_launchGlow) {
        // Rainbow surfaces carry their own underglow.
        if (isRainbow(m_requestedFinish))
            return Color::clear();
        return color(*m_launchGlow).withAlpha(0.7);
    }
    return ownGlow(m_requestedFinish);
}

std::vector<Color> HVSkinStyle::bevelColors() const
{
    if (isDark())
        return { Color::black(), Color::black(0.75), Color::white(0.42) };
    return { Color::grey(0.22), Color::grey(0.43), Color::white(0.95) };
}

std::vector<Color> HVSkinStyle::buttonColors(bool pressed) const
{
    // Pressing turns the light around: the unpressed face runs from lighter at the top to darker
    // at the bottom, the pressed one from darker to lighter.
    if (isDark())
        return pressed ? std::vector { Color::black(), Color::grey(0.12) } : std::vector { Color::grey(0.19), Color::black() };
    return pressed ? std::vector { Color::grey(0.69), Color::grey(0.88) } : std::vector { Color::white(), Color::grey(0.8) };
}

Color HVSkinStyle::chipBorderColor(bool pressed) const
{
    // Increased contrast wins over the pressed state, so the border is fully opaque either way and
    // a press no longer shows in it.
    const double opacity = m_increaseContrast ? 1.0 : (pressed ? 0.7 : 0.35);
    return (isDark() ? Color::white() : Color::black()).withAlpha(opacity);
}

double HVSkinStyle::chipBorderWidth() const
{
    return m_increaseContrast ? 2 : 1;
}

Color HVSkinStyle::chipCaptionForeground() const
{
    return ink().withAlpha(m_increaseContrast ? 1.0 : 0.75);
}

Color HVSkinStyle::chipSignalColor(bool good) const
{
    // Under increased contrast good and bad share the same ink, so a view has to tell them apart
    // by something other than this colour.
    if (m_increaseContrast)
        return ink();
    if (isDark())
        return good ? systemGreen() : systemRed();
    return good ? Color::rgb(0, 0.45, 0.12) : Color::rgb(0.72, 0, 0);
}

Color HVSkinStyle::chipCautionColor() const
{
    if (m_increaseContrast)
        return ink();
    return isDark() ? systemYellow() : Color::rgb(0.62, 0.36, 0);
}

std::vector<platform::Gradient::Stop> HVSkinStyle::surfaceStops() const
{
    // Rising from 0 to 1 and as long as a row of surfaceGreys, because the loop indexes both with
    // the same counter. For blackChrome the third stop is grey 0.34 at 0.26.
    static constexpr std::array<double, 8> locations { 0, 0.12, 0.26, 0.39, 0.57, 0.79, 0.92, 1.0 };
    const auto& greys = surfaceGreys(m_requestedFinish);
    std::vector<platform::Gradient::Stop> stops;
    stops.reserve(locations.size());
    for (std::size_t index = 0; index < locations.size(); ++index)
        stops.push_back({ locations[index], Color::grey(greys[index]) });
    return stops;
}

std::vector<Color> HVSkinStyle::rainbowUnderglow() const
{
    // Listed in the order the surface spreads them, from the leading to the trailing edge.
    return {
        Color::rgb(0.86, 0.22, 0.48),
        Color::rgb(0.95, 0.57, 0.17),
        Color::rgb(0.24, 0.72, 0.43),
        Color::rgb(0.12, 0.63, 0.91),
        Color::rgb(0.49, 0.30, 0.90),
    };
}

} // namespace hv
