/*
 * Turns the dark glass finish colours into seven hues and blends neighbours into a closed
 * spectrum: spectrumHue() reads the table cached by hues(), adds the tuning's offsets and wraps
 * the result.
 */
#include "Beamfan/RainbowBeamfanPalette.h"

#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassFinish.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassPalette.h"
#include "Platform/Graphics/Color.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace hv {

const std::array<std::string, 7>& RainbowBeamfanPalette::names()
{
    static const std::array<std::string, 7> names { "Red", "Orange", "Yellow", "Green", "Blue", "Indigo", "Violet" };
    return names;
}

double RainbowBeamfanPalette::hueOfHex(const std::string& text)
{
    // The length is tested first so that begin() + 6 stays inside the text; past this check
    // std::stoul cannot throw.
    if (text.size() < 6 || !std::all_of(text.begin(), text.begin() + 6, [](unsigned char c) { return std::isxdigit(c); }))
        return 0;
    const unsigned long rgb = std::stoul(text.substr(0, 6), nullptr, 16);
    const platform::Color color = platform::Color::rgb(static_cast<double>((rgb >> 16) & 0xFF) / 255,
        static_cast<double>((rgb >> 8) & 0xFF) / 255, static_cast<double>(rgb & 0xFF) / 255);
    return color.hueSaturationBrightness().hue;
}

const std::array<double, 7>& RainbowBeamfanPalette::hues()
{
    static const std::array<double, 7> hues = [] {
        std::array<double, 7> result {};
        for (std::size_t i = 0; i < names().size(); ++i) {
            std::string raw = names()[i];
            std::transform(raw.begin(), raw.end(), raw.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            const auto finish = HVRainbowGlassFinishCases::fromRawValue(raw);
            result[i] = finish ? hueOfHex(HVRainbowGlassPalette::colors(*finish, true).bottom) : 0;
        }
        return result;
    }();
    return hues;
}

double RainbowBeamfanPalette::wrap(double x)
{
    return x - std::floor(x);
}

double RainbowBeamfanPalette::spectrumHue(double x, const RainbowBeamfanTuning& tuning)
{
    const double p = wrap(x) * 7;
    // For a tiny negative x, wrap() can round to exactly 1, making p 7; the cap then gives i = 6
    // and f = 1, which ends on the first hue instead of indexing past the table.
    const auto i = static_cast<std::size_t>(std::min(std::floor(p), 6.0));
    const std::size_t j = (i + 1) % 7;
    const double f = p - static_cast<double>(i);
    const double a = hues()[i] + tuning.hueOffsets[i];
    const double b = hues()[j] + tuning.hueOffsets[j];
    // The signed shorter way round: from 0.9 to 0.1, wrap(-0.3) - 0.5 gives 0.2, not -0.8.
    const double d = wrap(b - a + 0.5) - 0.5;
    return wrap(a + (3 - 2 * f) * f * f * d);
}

} // namespace hv
