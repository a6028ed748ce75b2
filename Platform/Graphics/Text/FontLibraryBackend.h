#pragma once

// Internal to the text module: the fontconfig and Pango objects behind
// FontLibrary. Never include it from a public header.

#include "Platform/Graphics/Text/GlyphOutlineCache.h"

#include <fontconfig/fontconfig.h>
#include <pango/pango.h>

#include <map>
#include <memory>
#include <string>

namespace platform {

// The face fontconfig chose for a name (and weight), and whether it is the
// face asked for or only the system's substitute.
struct ResolvedFace {
    std::shared_ptr<FcPattern> face; // null when nothing matched
    bool exact = false;
};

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
    // Name look-ups by query key; matching is costly and the font set fixed.
    std::map<std::string, ResolvedFace> resolvedFaces;
};

// The current font set, made on first use. [main thread]
FontLibraryBackend& fontLibraryBackend();

} // namespace platform
