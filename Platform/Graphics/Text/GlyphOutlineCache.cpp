/*
 * Turns glyph shapes into Path objects and keeps them for reuse. On a miss, HarfBuzz walks the
 * glyph through a table of callbacks, each of which appends one segment to the Path passed along
 * as user data. The drawing goes through a font made once per face at the scale of its design
 * units, so the size of the caller's font has no effect on the result.
 */
#include "Platform/Graphics/Text/GlyphOutlineCache.h"

namespace platform {

namespace {

// The pointer must be the Path that outline() hands to hb_font_get_glyph_shape; the cast is
// unchecked.
Path& target(void* data) { return *static_cast<Path*>(data); }

void moveTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*)
{
    target(data).moveTo({ x, y });
}

void lineTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*)
{
    target(data).lineTo({ x, y });
}

void quadraticTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float cx, float cy, float x, float y, void*)
{
    target(data).quadCurveTo({ cx, cy }, { x, y });
}

void cubicTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float c1x, float c1y, float c2x, float c2y, float x, float y, void*)
{
    target(data).curveTo({ c1x, c1y }, { c2x, c2y }, { x, y });
}

void closePath(hb_draw_funcs_t*, void* data, hb_draw_state_t*, void*)
{
    target(data).closePath();
}

// Immutable once made; shared by every cache.
hb_draw_funcs_t* pathDrawFuncs()
{
    static hb_draw_funcs_t* funcs = [] {
        hb_draw_funcs_t* f = hb_draw_funcs_create();
        hb_draw_funcs_set_move_to_func(f, moveTo, nullptr, nullptr);
        hb_draw_funcs_set_line_to_func(f, lineTo, nullptr, nullptr);
        hb_draw_funcs_set_quadratic_to_func(f, quadraticTo, nullptr, nullptr);
        hb_draw_funcs_set_cubic_to_func(f, cubicTo, nullptr, nullptr);
        hb_draw_funcs_set_close_path_func(f, closePath, nullptr, nullptr);
        hb_draw_funcs_make_immutable(f);
        return f;
    }();
    return funcs;
}

} // namespace

GlyphOutlineCache::~GlyphOutlineCache()
{
    for (auto& [face, font] : m_unitFonts) {
        // The font holds its own reference to the face, so the one taken in unitFont() is released
        // separately.
        hb_font_destroy(font);
        hb_face_destroy(face);
    }
}

hb_font_t* GlyphOutlineCache::unitFont(hb_face_t* face)
{
    auto it = m_unitFonts.find(face);
    if (it != m_unitFonts.end())
        return it->second;
    // A fresh font has the scale of the face's own units and the OpenType
    // outline functions.
    hb_font_t* font = hb_font_create(face);
    hb_face_reference(face);
    m_unitFonts.emplace(face, font);
    return font;
}

unsigned GlyphOutlineCache::unitsPerEm(hb_font_t* font)
{
    unsigned upem = hb_face_get_upem(hb_font_get_face(font));
    return upem > 0 ? upem : 1;
}

// The reference stays valid while later glyphs are added, since std::map does not move its
// elements. One face at 12 and at 24 points shares an entry if both fonts return the same
// hb_face_t.
const Path& GlyphOutlineCache::outline(hb_font_t* font, hb_codepoint_t glyph)
{
    hb_face_t* face = hb_font_get_face(font);
    auto key = std::make_pair(face, glyph);
    auto it = m_outlines.find(key);
    if (it != m_outlines.end())
        return it->second;
    Path path;
    hb_font_get_glyph_shape(unitFont(face), glyph, pathDrawFuncs(), &path);
    // An empty path is stored too, so a space is drawn only once.
    return m_outlines.emplace(key, std::move(path)).first->second;
}

} // namespace platform
