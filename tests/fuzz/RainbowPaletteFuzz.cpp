// Feeds arbitrary text to the glass palette reader (RainbowPalette.json) and
// turns every colour text it accepts into a colour, the way drawing does. Any
// input must give a table or nothing, never a crash or an exception.
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVGlassColor.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassPalette.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)hv::HVGlassColor(text);
    const auto table = hv::HVRainbowGlassPalette::parseTable(text);
    if (!table)
        return 0;
    for (const auto& [key, palette] : *table) {
        for (const auto* colour : { &palette.rim, &palette.rimDim, &palette.bloom, &palette.bottom, &palette.top, &palette.middle, &palette.base })
            (void)hv::HVGlassColor(*colour).color();
    }
    return 0;
}
