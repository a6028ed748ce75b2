#pragma once

#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/Text/AttributedString.h"
#include "Platform/Graphics/Text/TextStyle.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class GraphicsContext;

// One line of a layout.
struct TextLine {
    std::size_t start = 0;  // byte offset of the line's text
    std::size_t length = 0; // in bytes, the line's break (space, newline) included
    Rect frame;             // logical rectangle, in layout space
    double baseline = 0;    // y of the baseline, in layout space
};

// The outline of one visible glyph, placed in layout space.
struct GlyphOutline {
    Path path;
    Point origin;          // the glyph's origin on its baseline
    std::size_t textIndex; // byte offset of the character it draws
};

// Ascent above and descent below the baseline of the first line, and the
// layout's width, in points (all positive).
struct TypographicBounds {
    double width = 0;
    double ascent = 0;
    double descent = 0;
    double leading = 0;
};

// An attributed text set in lines. Without a width every paragraph (text up
// to a line break) is one line; with a width, lines wrap or shorten there as
// the first style's line break mode says.
//
// Layout space is y-up: the layout box runs from (0, 0) at its bottom left to
// (boxWidth, height), where boxWidth is the width given or else the widest
// line. Lines are aligned inside the box; the first line is at the top.
// [main thread]
class TextLayout {
public:
    explicit TextLayout(const AttributedString& string, std::optional<double> width = std::nullopt);

    const AttributedString& string() const;
    std::optional<double> width() const;

    // The logical extent of all lines: the widest line and the sum of the
    // line heights (with their spacing).
    Size size() const;
    // The logical rectangle of all lines in layout space.
    Rect bounds() const;
    // Where ink falls, in layout space; the zero rectangle for no ink.
    Rect inkBounds() const;
    TypographicBounds typographicBounds() const;
    bool isRightToLeft() const;

    std::size_t lineCount() const;
    std::vector<TextLine> lines() const;

    // Outlines of the visible glyphs in visual order; glyphs without an
    // outline (spaces) and characters no installed face has are left out.
    std::vector<GlyphOutline> glyphOutlines() const;
    Path glyphPath() const;
    // The origin of every glyph on its baseline, in layout space and visual
    // order, those without an outline (spaces, colour bitmaps) included.
    std::vector<Point> glyphOrigins() const;

    // Draws upright with the layout box's bottom-left corner at `origin`,
    // in the context's current state (transform, clip, alpha, operation);
    // nothing in a context that draws no text.
    void draw(GraphicsContext& context, Point origin) const;
    // Draws laid out in the rectangle's width, the first line at its top;
    // lines that run below the rectangle are drawn too (clip to cut them).
    void draw(GraphicsContext& context, const Rect& in) const;

    struct Impl;

private:
    std::shared_ptr<const Impl> m_impl;
};

// The direction of the text's first character that belongs to a script
// (its first strong character); none for a text of digits, signs and spaces.
std::optional<WritingDirection> firstStrongDirection(const std::string& text);

} // namespace platform
