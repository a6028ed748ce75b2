#pragma once

// Internal to the text module: what a Font holds.

#include "Platform/Graphics/Text/Font.h"

#include <hb.h>
#include <pango/pango.h>

#include <string>

namespace platform {

struct Font::Data {
    PangoFontMap* fontMap = nullptr;             // referenced: keeps the face alive across FontLibrary::reset
    PangoFont* font = nullptr;                   // referenced
    PangoFontDescription* description = nullptr; // owned; absolute size in Pango units
    std::string requestedName;
    std::string familyName;
    std::string postScriptName;
    double pointSize = 0;
    FontWeight weight = FontWeight::regular;
    bool substitute = false;
    bool monospacedDigits = false;

    Data() = default;
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;
    ~Data();

    // Owned by `font`; for glyph look-ups.
    hb_font_t* hbFont() const { return pango_font_get_hb_font(font); }
    // The same face in design units, for exact metrics; owned by the font library.
    hb_font_t* designFont() const;
    // Design units to points.
    double pointsPerUnit() const;
};

} // namespace platform
