#pragma once

// Internal to the text module: the fontconfig and Pango objects behind
// FontLibrary. Never include it from a public header.

#include "Platform/Graphics/Text/GlyphOutlineCache.h"

#include <fontconfig/fontconfig.h>
#include <pango/pango.h>

namespace platform {

struct FontLibraryBackend {
    FcConfig* config = nullptr;         // owned (one reference)
    PangoFontMap* fontMap = nullptr;    // owned; uses `config`
    // Owned; 72 dpi, no hinting, unrounded positions, language "en". One per
    // base direction, fixed at creation: changing a shared context would
    // silently lay out again every layout made from it.
    PangoContext* context = nullptr;
    PangoContext* rightToLeftContext = nullptr;
    bool ownConfiguration = false;      // fonts.conf was found and loaded
    GlyphOutlineCache outlines;
};

// The current font set, made on first use. [main thread]
FontLibraryBackend& fontLibraryBackend();

} // namespace platform
