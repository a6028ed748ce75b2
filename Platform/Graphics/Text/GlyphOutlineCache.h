#pragma once

// Internal to the text module.

#include "Platform/Graphics/Path.h"

#include <hb.h>

#include <map>
#include <utility>

namespace platform {

// Glyph outlines by face and glyph, in font design units (one em is the
// face's units per em), y-up with the glyph origin at (0, 0). Each face met is
// kept referenced so its address cannot be reused while the cache lives.
// Variation coordinates are not applied: the faces we ship are static.
class GlyphOutlineCache {
public:
    GlyphOutlineCache() = default;
    ~GlyphOutlineCache();
    GlyphOutlineCache(const GlyphOutlineCache&) = delete;
    GlyphOutlineCache& operator=(const GlyphOutlineCache&) = delete;

    // The outline of `glyph` of the face behind `font`; empty when the glyph
    // has none (a space) or the face cannot be read.
    const Path& outline(hb_font_t* font, hb_codepoint_t glyph);
    // The face's units per em (at least 1).
    unsigned unitsPerEm(hb_font_t* font);
    // A font of the face behind `font` at the scale of its design units, for
    // metrics without the rounding of a sized font. Owned by the cache.
    hb_font_t* designUnitFont(hb_font_t* font) { return unitFont(hb_font_get_face(font)); }

private:
    hb_font_t* unitFont(hb_face_t* face);

    std::map<hb_face_t*, hb_font_t*> m_unitFonts;
    std::map<std::pair<hb_face_t*, hb_codepoint_t>, Path> m_outlines;
};

} // namespace platform
