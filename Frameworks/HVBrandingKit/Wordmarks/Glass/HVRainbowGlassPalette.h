#pragma once

#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassFinish.h"
#include "Platform/Foundation/Export.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace hv {

// The seven colour texts of one glass finish in one appearance, kept exactly
// as read; they become colours (HVGlassColor) only when drawn.
struct HV_EXPORT HVRainbowGlassPalette {
    std::string rim;
    std::string rimDim;
    std::string bloom;
    std::string bottom;
    std::string top;
    std::string middle;
    std::string base;

    friend bool operator==(const HVRainbowGlassPalette&, const HVRainbowGlassPalette&) = default;

    // Palette keys ("red-light") to palettes.
    using Table = std::map<std::string, HVRainbowGlassPalette, std::less<>>;

    // The palette of a finish for the dark appearance when `dark`, else for
    // the light one. The table behind it is read once per process from
    // "RainbowPalette.json"; a missing or unusable file gives the built-in
    // palette for every key. [any thread]
    static HVRainbowGlassPalette colors(HVRainbowGlassFinish finish, bool dark);

    // The palette every key maps to when the file cannot be used.
    static HVRainbowGlassPalette builtIn();
    // The finish's raw value followed by "-dark" or "-light".
    static std::string key(HVRainbowGlassFinish finish, bool dark);
    // The table of a palette file's bytes: none when the text is not a JSON
    // object of palette objects (each with the seven string members) or lacks
    // one of the sixteen keys. Extra members and extra palettes are kept.
    static std::optional<Table> parseTable(std::string_view json);

    // Forgets the table so the next lookup reads the file again. [tests only]
    static void resetTable();
};

} // namespace hv
