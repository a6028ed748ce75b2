#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Color.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace hv {

// A launch glow colour; each names the glass finish whose hue it borrows.
enum class HVSkinGlowColor {
    red,
    orange,
    yellow,
    green,
    blue,
    indigo,
    violet,
};

struct HV_EXPORT HVSkinGlowColorCases {
    static const std::array<HVSkinGlowColor, 7>& allCases();
    // The case whose name is exactly the text; none for any other text.
    static std::optional<HVSkinGlowColor> fromRawValue(std::string_view rawValue);
    // The hue of a palette colour text: its first six characters read as
    // RRGGBB (white when empty or not hexadecimal), scaled so that its
    // strongest channel is full; opaque.
    static platform::Color colorFromPaletteText(std::string_view text);
};

HV_EXPORT std::string rawValue(HVSkinGlowColor value);

// The glow's colour: the brightened `bottom` hue of the dark glass palette of
// the glass finish with the same name.
HV_EXPORT platform::Color color(HVSkinGlowColor glow);

} // namespace hv
