/*
 * Names the launch glow colours and derives each one's hue from glass palette text. The text is
 * parsed to a 24-bit number, split into channels and brightened until the strongest is full.
 */
#include "Frameworks/HVBrandingKit/Skins/HVSkinGlowColor.h"

#include "Frameworks/HVBrandingKit/Skins/HVSkinCaseNames.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassPalette.h"

#include <algorithm>
#include <cstdint>

namespace hv {

namespace {

constexpr HVSkinCaseNames<HVSkinGlowColor, 7> caseNames { { "red", "orange", "yellow", "green", "blue", "indigo", "violet" } };

constexpr std::uint32_t white = 0xFFFFFF;

std::uint32_t hexValue(std::string_view text)
{
    const auto digits = text.substr(0, 6);
    // An empty text would otherwise skip the loop and come out as 0, which is black.
    if (digits.empty())
        return white;
    std::uint32_t value = 0;
    for (const char character : digits) {
        int digit = -1;
        if (character >= '0' && character <= '9')
            digit = character - '0';
        else if (character >= 'a' && character <= 'f')
            digit = character - 'a' + 10;
        else if (character >= 'A' && character <= 'F')
            digit = character - 'A' + 10;
        // One bad character among the first six rejects the whole text, so a leading # gives white
        // rather than a shifted colour.
        if (digit < 0)
            return white;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

} // namespace

const std::array<HVSkinGlowColor, 7>& HVSkinGlowColorCases::allCases()
{
    static constexpr auto cases = caseNames.allCases();
    return cases;
}

std::optional<HVSkinGlowColor> HVSkinGlowColorCases::fromRawValue(std::string_view text)
{
    return caseNames.find(text);
}

std::string rawValue(HVSkinGlowColor value)
{
    return caseNames.name(value);
}


platform::Color HVSkinGlowColorCases::colorFromPaletteText(std::string_view text)
{
    const auto value = hexValue(text);
    const double red = (value >> 16) & 0xFF;
    const double green = (value >> 8) & 0xFF;
    const double blue = value & 0xFF;
    // The floor of 1.0 keeps black from dividing by zero; 000000 stays black. For 804020 the
    // channels are 128, 64 and 32, which become 1, 0.5 and 0.25, so the hue holds while the
    // brightness rises.
    const double strongest = std::max({ red, green, blue, 1.0 });
    return platform::Color::rgb(red / strongest, green / strongest, blue / strongest);
}

platform::Color color(HVSkinGlowColor glow)
{
    // Every glow colour shares its name with a glass finish.
    const auto finish = HVRainbowGlassFinishCases::fromRawValue(rawValue(glow)).value_or(HVRainbowGlassFinish::red);
    return HVSkinGlowColorCases::colorFromPaletteText(HVRainbowGlassPalette::colors(finish, true).bottom);
}

} // namespace hv
