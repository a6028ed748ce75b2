/*
 * Turns a finish's palette texts, or fixed near-black ones when there is no finish, into the three
 * colours of a cloth. Each text is read as hexadecimal into floating-point channels; the shade and
 * sheen are then mixed from the base toward the palette's middle and bottom colours.
 */
#include "Frameworks/HVBrandingKit/Velvet/VelvetPigment.h"

#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassPalette.h"

#include <cstdint>

namespace hv {

namespace {

constexpr std::uint32_t fallbackColor = 0x07562A;

// One character outside the hexadecimal digits rejects the whole text. The value cannot overflow,
// because the caller passes at most six digits, which fill 24 bits.
std::optional<std::uint32_t> parseHex(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = std::uint32_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = std::uint32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = std::uint32_t(c - 'A' + 10);
        else
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

VelvetPigment::RGB::RGB(std::string_view text)
{
    // A text shorter than six digits still counts and fills the low bits: "FF" reads as 0000FF,
    // pure blue.
    const std::uint32_t v = parseHex(text.substr(0, 6)).value_or(fallbackColor);
    red = double((v >> 16) & 0xFF) / 255;
    green = double((v >> 8) & 0xFF) / 255;
    blue = double(v & 0xFF) / 255;
}

VelvetPigment VelvetPigment::fromPalette(const RGB& middle, const RGB& base, const RGB& bottom)
{
    // Linear mix per channel: a base of 0.2 and a target of 0.6 at amount 0.7 give 0.2 + 0.7 × 0.4
    // = 0.48.
    const auto toward = [&](const RGB& to, double amount) {
        return RGB(base.red + amount * (to.red - base.red), base.green + amount * (to.green - base.green), base.blue + amount * (to.blue - base.blue));
    };
    VelvetPigment pigment;
    pigment.shade = toward(middle, 0.7).color();
    pigment.base = base.color();
    pigment.sheen = toward(bottom, 0.58).color();
    return pigment;
}

VelvetPigment::VelvetPigment(std::optional<HVRainbowGlassFinish> finish)
{
    if (!finish) {
        shade = RGB("030405").color();
        base = RGB("0a0b0e").color();
        sheen = RGB("181a20").color();
        return;
    }
    // Always the dark palette, whatever the appearance.
    const auto palette = HVRainbowGlassPalette::colors(*finish, true);
    *this = fromPalette(RGB(palette.middle), RGB(palette.base), RGB(palette.bottom));
}

} // namespace hv
