/*
 * Sets an attributed string with Pango, measures it and draws it. The constructor repairs the
 * text, settles its direction, cuts it into ranges and stacks one Pango layout per range; the
 * other methods read that stored result. Extents are kept in Pango units with y running down from
 * the top of the first piece, and become points with y running up from the bottom edge on their
 * way out. Text offsets are bytes of the repaired string, so callers should pair them with
 * string() rather than with what they passed in. Drawing uses cairo where the context offers it
 * and fills glyph outlines otherwise.
 */
#include "Platform/Graphics/Text/TextLayout.h"

#include "Platform/Graphics/CairoBackend.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Text/FontData.h"
#include "Platform/Graphics/Text/FontLibraryBackend.h"
#include "Platform/Graphics/Text/LongWordBreaker.h"
#include "Platform/Graphics/Text/PangoColor.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace platform {

namespace {

// Pango has 1024 units to a point, so the largest extent is 1,024,000,000 units, a little under
// half of what an int holds.
constexpr double largestExtent = 1.0e6; // points; keeps Pango units inside int

// Rounds to the nearest unit, so 12.5 points become 12800. NaN and the infinities become 0 rather
// than the largest extent.
int toPangoUnits(double points)
{
    double clamped = std::isfinite(points) ? std::clamp(points, -largestExtent, largestExtent) : 0;
    return static_cast<int>(std::lround(clamped * PANGO_SCALE));
}

double toPoints(int units) { return static_cast<double>(units) / PANGO_SCALE; }

// The text as Pango can take it: valid UTF-8 of a length that fits an int.
AttributedString usableString(const AttributedString& string)
{
    const std::string& text = string.text();
    // Half of INT_MAX is the limit here and in firstStrongDirection; the casts of byte offsets to
    // int and guint further down count on it.
    if (text.size() <= static_cast<std::size_t>(INT_MAX / 2) && g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return string;
    // Text over the limit is not cut short: it is replaced by an empty string, which still lays
    // out in the first style.
    std::string valid;
    if (text.size() <= static_cast<std::size_t>(INT_MAX / 2)) {
        // GLib returns a new buffer that has to be freed; the assignment copies it first.
        gchar* made = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
        valid = made;
        g_free(made);
    }
    // The runs cannot be kept, as their offsets no longer match: one bad byte becomes the three
    // bytes of U+FFFD and shifts everything after it by two. The whole text takes the first style
    // instead.
    return AttributedString(valid, string.firstStyle());
}

// A direction set in the first style wins over the text. With natural direction and no letter to
// decide it, as in "123", the comparison with an empty optional is false and the text runs left to
// right.
bool isRightToLeft(const AttributedString& string)
{
    switch (string.firstStyle().paragraph.baseWritingDirection) {
    case WritingDirection::leftToRight:
        return false;
    case WritingDirection::rightToLeft:
        return true;
    case WritingDirection::natural:
        break;
    }
    return firstStrongDirection(string.text()) == WritingDirection::rightToLeft;
}

// Bytes [start, start + length) of the text.
struct TextRange {
    std::size_t start = 0;
    std::size_t length = 0;
};

// The list takes ownership of the attribute, so callers must not free or reuse it. The end index
// is exclusive, as Pango expects.
void insert(PangoAttrList* list, PangoAttribute* attribute, const TextRange& range)
{
    attribute->start_index = static_cast<guint>(range.start);
    attribute->end_index = static_cast<guint>(range.start + range.length);
    pango_attr_list_insert(list, attribute);
}

// The attributes of the runs over a range of the text, counted from the
// range's start; `alphaFactor` multiplies every colour's alpha.
PangoAttrList* makeAttributes(const AttributedString& string, const TextRange& range, double alphaFactor)
{
    PangoAttrList* list = pango_attr_list_new();
    for (const AttributedString::Run& whole : string.runs()) {
        // Clips the run to the range. A run over bytes 10 to 30 seen from a range over 20 to 50
        // keeps 20 to 30, and is entered as 0 to 10 because the piece's layout holds only its own
        // bytes.
        const std::size_t start = std::max(whole.start, range.start);
        const std::size_t end = std::min(whole.start + whole.length, range.start + range.length);
        // An empty run (of an empty text) still gives its text's style.
        if (end < start || (end == start && whole.length > 0))
            continue;
        const TextRange run { start - range.start, end - start };
        const TextStyle& style = whole.style;
        insert(list, pango_attr_font_desc_new(style.font.data().description), run);
        insert(list, pango_attr_foreground_new(toColor16(style.color.red()), toColor16(style.color.green()), toColor16(style.color.blue())), run);
        insert(list, pango_attr_foreground_alpha_new(toAlpha16(style.color.alpha() * alphaFactor)), run);
        if (style.kerning != 0)
            insert(list, pango_attr_letter_spacing_new(toPangoUnits(style.kerning)), run);
        if (style.strikethrough)
            insert(list, pango_attr_strikethrough_new(TRUE), run);
        // Pango interns language tags, so the pointer needs no release.
        if (!style.language.empty())
            insert(list, pango_attr_language_new(pango_language_from_string(style.language.c_str())), run);
        // This OpenType feature selects figures of equal width, in fonts that have it.
        if (style.font.hasMonospacedDigits())
            insert(list, pango_attr_font_features_new("tnum=1"), run);
    }
    return list;
}

// Justified text also needs a side, because Pango does not stretch the last line of a paragraph;
// it gets the same side as natural alignment.
PangoAlignment pangoAlignment(TextAlignment alignment, bool rightToLeft)
{
    switch (alignment) {
    case TextAlignment::left:
        return PANGO_ALIGN_LEFT;
    case TextAlignment::center:
        return PANGO_ALIGN_CENTER;
    case TextAlignment::right:
        return PANGO_ALIGN_RIGHT;
    case TextAlignment::justified:
    case TextAlignment::natural:
        break;
    }
    return rightToLeft ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;
}

void applyParagraphStyle(PangoLayout* layout, const ParagraphStyle& paragraph, std::optional<double> width, bool rightToLeft)
{
    // Alignment stays absolute: Pango swaps left and right only in auto mode.
    pango_layout_set_auto_dir(layout, FALSE);
    pango_layout_set_alignment(layout, pangoAlignment(paragraph.alignment, rightToLeft));
    pango_layout_set_justify(layout, paragraph.alignment == TextAlignment::justified);
    pango_layout_set_spacing(layout, toPangoUnits(std::max(paragraph.lineSpacing, 0.0)));
    // With no width set, Pango breaks lines only at paragraph ends. Clipped text therefore runs
    // past the width, and the fields below are left at their defaults.
    if (!width || paragraph.lineBreakMode == LineBreakMode::byClipping)
        return;
    // Pango reads a negative width as no width at all, so negative values become 0 to keep the
    // text wrapping.
    pango_layout_set_width(layout, std::max(toPangoUnits(std::max(*width, 0.0)), 0));
    switch (paragraph.lineBreakMode) {
    case LineBreakMode::byWordWrapping:
        // Words longer than the width break between characters, as the
        // platform's word wrapping does.
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        break;
    case LineBreakMode::byCharWrapping:
        pango_layout_set_wrap(layout, PANGO_WRAP_CHAR);
        break;
    // No height is set on the layout, so each ellipsized paragraph is reduced to a single line.
    case LineBreakMode::byTruncatingHead:
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_START);
        break;
    case LineBreakMode::byTruncatingTail:
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        break;
    case LineBreakMode::byTruncatingMiddle:
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_MIDDLE);
        break;
    case LineBreakMode::byClipping:
        break;
    }
}

// One Pango layout of the text, or of one piece of it. The lines of a text
// are set in one layout, except where a stretch without a place to break runs
// over many lines: each full line of it ends a piece of its own, so that no
// line measures the rest of the stretch again (LongWordBreaker).
struct LayoutPiece {
    PangoLayout* layout = nullptr; // owned by the layout's Impl
    TextRange range;               // of the whole text
    int top = 0;                   // Pango units below the top of the first piece
};

// Returns a new reference that the caller must drop. Paragraph style comes from the string's first
// style even when the range starts in a later run, so that all pieces of a text are aligned and
// spaced alike.
PangoLayout* makePangoLayout(const AttributedString& string, const TextRange& range, std::optional<double> width, bool rightToLeft)
{
    FontLibraryBackend& library = fontLibraryBackend();
    PangoLayout* layout = pango_layout_new(rightToLeft ? library.rightToLeftContext : library.context);
    pango_layout_set_text(layout, string.text().data() + range.start, static_cast<int>(range.length));
    // The base font applies wherever no run's attribute does.
    pango_layout_set_font_description(layout, string.firstStyle().font.data().description);
    PangoAttrList* attributes = makeAttributes(string, range, 1);
    pango_layout_set_attributes(layout, attributes);
    // The layout holds its own reference to the list.
    pango_attr_list_unref(attributes);
    applyParagraphStyle(layout, string.firstStyle().paragraph, width, rightToLeft);
    return layout;
}

// The pieces the text is set in: where its long stretches' lines end, when
// lines wrap at words.
std::vector<TextRange> pieceRanges(const AttributedString& string, std::optional<double> width, bool rightToLeft)
{
    const std::string& text = string.text();
    std::vector<std::size_t> ends;
    // Other break modes and unbounded text leave the list of ends empty, and the whole text
    // becomes one piece.
    if (width && string.firstStyle().paragraph.lineBreakMode == LineBreakMode::byWordWrapping) {
        // The width is worked out exactly as in applyParagraphStyle. If the two differed, the ends
        // found here would not be where the wrapped pieces fill their lines. The measured layouts
        // get no width, so they stay unwrapped.
        ends = LongWordBreaker::lineEnds(text, std::max(toPangoUnits(std::max(*width, 0.0)), 0),
            [&](std::size_t start, std::size_t length) { return makePangoLayout(string, { start, length }, std::nullopt, rightToLeft); });
    }
    std::vector<TextRange> ranges;
    std::size_t start = 0;
    // The ends must ascend, since each length is an unsigned difference. Ends at 100 and 200 in a
    // text of 250 bytes give the ranges 0 to 100, 100 to 200 and 200 to 250.
    for (const std::size_t end : ends) {
        ranges.push_back({ start, end - start });
        start = end;
    }
    // The remainder is added even when it is empty, so an empty text still gets one piece with a
    // line height.
    ranges.push_back({ start, text.size() - start });
    return ranges;
}

PangoRectangle moved(PangoRectangle rectangle, int down)
{
    rectangle.y += down;
    return rectangle;
}

// The smallest box around both. An empty rectangle still stretches it by its position, so ink has
// to be tested with isEmpty first.
PangoRectangle united(const PangoRectangle& a, const PangoRectangle& b)
{
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
    return { left, top, right - left, bottom - top };
}

bool isEmpty(const PangoRectangle& r) { return r.width <= 0 || r.height <= 0; }

// Pango leaves attributes it does not need for shaping on the item. A strikethrough attribute
// whose value is false does not count.
bool isStruck(const PangoItem& item)
{
    for (GSList* attribute = item.analysis.extra_attrs; attribute; attribute = attribute->next) {
        const auto* value = static_cast<const PangoAttribute*>(attribute->data);
        if (value->klass->type == PANGO_ATTR_STRIKETHROUGH && reinterpret_cast<const PangoAttrInt*>(value)->value)
            return true;
    }
    return false;
}

} // namespace

// The members are filled in order: string and width on construction, then rightToLeft, then the
// pieces, whose layouts depend on all three. Copying is deleted because each piece holds one
// reference, which two destructors would drop twice.
struct TextLayout::Impl {
    AttributedString string;
    std::optional<double> width;
    bool rightToLeft = false;
    std::vector<LayoutPiece> pieces; // top to bottom, at least one
    // Both boxes cover all pieces and are measured from the first piece's top. The logical box
    // sets the height that flips every y, so results of upY are not final until setPieces is done.
    PangoRectangle ink {};
    PangoRectangle logical {};

    Impl(AttributedString s, std::optional<double> w) : string(std::move(s)), width(w) {}
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl()
    {
        for (const LayoutPiece& piece : pieces)
            g_object_unref(piece.layout);
    }

    // Sets the pieces one below the other, as Pango sets the lines of one
    // layout, and takes the extents of them all.
    void setPieces(const std::vector<TextRange>& ranges)
    {
        // The same value that applyParagraphStyle puts between lines inside a layout, so the gap
        // at a seam between pieces matches the other gaps.
        const int spacing = toPangoUnits(std::max(string.firstStyle().paragraph.lineSpacing, 0.0));
        // Pango's positions are ints: no piece goes lower than half their
        // range, about a million points down.
        constexpr long long lowestTop = INT_MAX / 2;
        int top = 0;
        for (const TextRange& range : ranges) {
            LayoutPiece piece { makePangoLayout(string, range, width, rightToLeft), range, top };
            PangoRectangle pieceInk, pieceLogical;
            pango_layout_get_extents(piece.layout, &pieceInk, &pieceLogical);
            if (pieces.empty()) {
                ink = pieceInk;
                logical = pieceLogical;
            } else {
                // Logical boxes are joined even without ink, as blank lines take up room. Ink
                // boxes are joined only when they have an area, or a blank piece would stretch the
                // result to its own corner.
                logical = united(logical, moved(pieceLogical, top));
                if (!isEmpty(pieceInk))
                    ink = isEmpty(ink) ? moved(pieceInk, top) : united(ink, moved(pieceInk, top));
            }
            // A piece of 20480 units with a spacing of 2048 puts the next one 22528 lower, that is
            // 22 points. The sum is made in long long so that it cannot overflow before it is
            // clamped.
            top = static_cast<int>(std::clamp(static_cast<long long>(top) + pieceLogical.y + pieceLogical.height + spacing, 0LL, lowestTop));
            pieces.push_back(piece);
        }
    }

    // Pango's y (down from the layout's top) to layout space.
    double upY(int pangoY) const { return toPoints(logical.y + logical.height) - toPoints(pangoY); }
    // The rectangle's lower edge in Pango's terms, y plus height, becomes its minimum y. In a text
    // 30 points high, a line from 10 to 18 points below the top gets y 12 and keeps its height of
    // 8.
    Rect upRect(const PangoRectangle& r) const
    {
        return { toPoints(r.x), upY(r.y + r.height), toPoints(r.width), toPoints(r.height) };
    }
    double height() const { return toPoints(logical.height); }

    // Visits every run of every line: (piece, iterator at the run, run).
    template<typename Visit>
    void forEachRun(Visit visit) const
    {
        for (const LayoutPiece& piece : pieces) {
            PangoLayoutIter* iter = pango_layout_get_iter(piece.layout);
            // A layout has at least one line, so the body can run before the first advance. Pango
            // reports a null run at the end of each line, which is skipped. The iterator is freed
            // after the loop, so visitors must not keep it.
            do {
                if (PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter))
                    visit(piece, iter, run);
            } while (pango_layout_iter_next_run(iter));
            pango_layout_iter_free(iter);
        }
    }

    // Visits every glyph of every run: (run font, glyph, origin in layout space, text index).
    template<typename Visit>
    void forEachGlyph(Visit visit) const
    {
        forEachRun([&](const LayoutPiece& piece, PangoLayoutIter* iter, PangoLayoutRun* run) {
            PangoRectangle runLogical;
            pango_layout_iter_get_run_extents(iter, nullptr, &runLogical);
            int x = runLogical.x;
            // Iterator positions count from the piece's own top; only y needs shifting, since the
            // pieces share their left edge.
            int baseline = pango_layout_iter_get_baseline(iter) + piece.top;
            for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
                const PangoGlyphInfo& info = run->glyphs->glyphs[i];
                // Pango's y offset points down like the baseline, so it is added before the flip.
                Point origin { toPoints(x + info.geometry.x_offset), upY(baseline + info.geometry.y_offset) };
                // Three offsets add up: the piece in the text, the item in the piece and the
                // cluster in the item. With 100, 20 and 3 the index is 123. Glyphs of one cluster
                // share an index.
                std::size_t textIndex = piece.range.start + static_cast<std::size_t>(run->item->offset)
                    + static_cast<std::size_t>(std::max(run->glyphs->log_clusters[i], 0));
                visit(run->item->analysis.font, info.glyph, origin, textIndex);
                // The pen moves by the advance alone; the offsets shift just the one glyph. Glyphs
                // are stored in visual order, so this also holds for right-to-left runs.
                x += info.geometry.width;
            }
        });
    }

    // Visits the line through every struck run, where Pango draws it:
    // (rectangle in layout space, text index of the run's start).
    template<typename Visit>
    void forEachStrikethrough(Visit visit) const
    {
        forEachRun([&](const LayoutPiece& piece, PangoLayoutIter* iter, PangoLayoutRun* run) {
            // Without a font there are no metrics to place the line with.
            if (!isStruck(*run->item) || !run->item->analysis.font)
                return;
            PangoRectangle line;
            pango_layout_iter_get_run_extents(iter, nullptr, &line);
            PangoFontMetrics* metrics = pango_font_get_metrics(run->item->analysis.font, run->item->analysis.language);
            // Pango gives the position as a height above the baseline, so it is subtracted while y
            // still points down: a baseline at 15360 and a position of 4096 put the line's top at
            // 11264. Left edge and width stay those of the run.
            line.y = pango_layout_iter_get_baseline(iter) + piece.top - pango_font_metrics_get_strikethrough_position(metrics);
            line.height = pango_font_metrics_get_strikethrough_thickness(metrics);
            pango_font_metrics_unref(metrics);
            visit(upRect(line), piece.range.start + static_cast<std::size_t>(std::max(run->item->offset, 0)));
        });
    }
};

TextLayout::TextLayout(const AttributedString& string, std::optional<double> width)
{
    // A width that is not finite counts as none. Direction is read from the repaired string, and
    // has to be known before pieceRanges, which already makes layouts with it.
    auto impl = std::make_shared<Impl>(usableString(string), width && std::isfinite(*width) ? width : std::nullopt);
    impl->rightToLeft = platform::isRightToLeft(impl->string);
    impl->setPieces(pieceRanges(impl->string, impl->width, impl->rightToLeft));
    m_impl = std::move(impl);
}

const AttributedString& TextLayout::string() const { return m_impl->string; }
std::optional<double> TextLayout::width() const { return m_impl->width; }
bool TextLayout::isRightToLeft() const { return m_impl->rightToLeft; }

Size TextLayout::size() const
{
    return { toPoints(m_impl->logical.width), m_impl->height() };
}

// The bottom edge comes out at y 0, because upY counts from there.
Rect TextLayout::bounds() const
{
    return m_impl->upRect(m_impl->logical);
}

Rect TextLayout::inkBounds() const
{
    if (m_impl->ink.width <= 0 || m_impl->ink.height <= 0)
        return {};
    return m_impl->upRect(m_impl->ink);
}

TypographicBounds TextLayout::typographicBounds() const
{
    TypographicBounds bounds;
    bounds.width = toPoints(m_impl->logical.width);
    std::vector<TextLine> all = lines();
    if (all.empty())
        return bounds;
    // Ascent and descent describe the first line only, while the width is that of the whole text.
    // A first line from y 20 to 40 with its baseline at 25 has an ascent of 15 and a descent of 5.
    const TextLine& first = all.front();
    bounds.ascent = first.frame.maxY() - first.baseline;
    bounds.descent = first.baseline - first.frame.minY();
    bounds.leading = m_impl->string.firstStyle().font.leading();
    return bounds;
}

std::size_t TextLayout::lineCount() const
{
    std::size_t count = 0;
    for (const LayoutPiece& piece : m_impl->pieces)
        count += static_cast<std::size_t>(std::max(pango_layout_get_line_count(piece.layout), 0));
    return count;
}

std::vector<TextLine> TextLayout::lines() const
{
    std::vector<TextLine> result;
    for (const LayoutPiece& piece : m_impl->pieces) {
        PangoLayoutIter* iter = pango_layout_get_iter(piece.layout);
        do {
            PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            TextLine entry;
            // Pango's line index counts from the start of the piece, so the piece's own start is
            // added.
            entry.start = piece.range.start + static_cast<std::size_t>(std::max(line->start_index, 0));
            entry.length = static_cast<std::size_t>(std::max(line->length, 0));
            entry.frame = m_impl->upRect(moved(logical, piece.top));
            entry.baseline = m_impl->upY(pango_layout_iter_get_baseline(iter) + piece.top);
            result.push_back(entry);
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
    }
    return result;
}

std::vector<GlyphOutline> TextLayout::glyphOutlines() const
{
    std::vector<GlyphOutline> outlines;
    GlyphOutlineCache& cache = fontLibraryBackend().outlines;
    m_impl->forEachGlyph([&](PangoFont* font, PangoGlyph glyph, Point origin, std::size_t textIndex) {
        // Empty glyphs and those flagged as unknown have no outline to look up in a font.
        if (!font || glyph == PANGO_GLYPH_EMPTY || (glyph & PANGO_GLYPH_UNKNOWN_FLAG))
            return;
        // The HarfBuzz font belongs to the Pango font and must not be destroyed here.
        hb_font_t* hbFont = pango_font_get_hb_font(font);
        const Path& outline = cache.outline(hbFont, glyph);
        if (outline.isEmpty())
            return;
        // The absolute size comes back in Pango units, which is why toPoints gives the em size.
        // The description is a new object and is freed once read.
        PangoFontDescription* description = pango_font_describe_with_absolute_size(font);
        double emSize = toPoints(pango_font_description_get_size(description));
        pango_font_description_free(description);
        // At an em size of 12 and 1000 units per em the scale is 0.012, so 500 font units become 6
        // points. Scaling comes before the move; the other way round the origin would shrink too.
        double scale = emSize / cache.unitsPerEm(hbFont);
        AffineTransform place = AffineTransform::makeScale(scale, scale).concatenated(AffineTransform::makeTranslation(origin.x, origin.y));
        outlines.push_back({ outline.transformed(place), origin, textIndex });
    });
    return outlines;
}

// Includes glyphs that glyphOutlines leaves out, such as spaces, so the two lists cannot be
// matched by index.
std::vector<Point> TextLayout::glyphOrigins() const
{
    std::vector<Point> origins;
    m_impl->forEachGlyph([&](PangoFont*, PangoGlyph, Point origin, std::size_t) { origins.push_back(origin); });
    return origins;
}

// Joins the glyphs of all runs, so colours are lost, and lines through struck text are not part of
// it.
Path TextLayout::glyphPath() const
{
    Path path;
    for (const GlyphOutline& glyph : glyphOutlines())
        path.addPath(glyph.path);
    return path;
}

namespace {

// Pango lays out y-down from the top-left corner; flip locally so the text
// stands upright in the context's y-up space.
void drawWithCairo(const TextLayout::Impl& impl, CairoSurfaceAccess& access, Point origin)
{
    cairo_t* cr = access.cairo;
    cairo_save(cr);
    // The origin is the bottom left corner of the text. For a height of 30 and an origin at y 100
    // the axis starts at 130 and then points down, so Pango's 30 lands on 100 when the logical box
    // starts at 0.
    cairo_translate(cr, origin.x, origin.y + impl.height());
    cairo_scale(cr, 1, -1);
    cairo_translate(cr, 0, -toPoints(impl.logical.y));
    for (const LayoutPiece& piece : impl.pieces) {
        PangoLayout* layout = piece.layout;
        PangoLayout* faded = nullptr;
        if (access.alpha != 1) {
            // The stored layout must keep its own colours for later draws, so the context's alpha
            // goes into a copy. Its attributes are rebuilt from the same range, as their offsets
            // count from the piece's start.
            faded = pango_layout_copy(piece.layout);
            PangoAttrList* attributes = makeAttributes(impl.string, piece.range, access.alpha);
            pango_layout_set_attributes(faded, attributes);
            pango_attr_list_unref(attributes);
            layout = faded;
        }
        cairo_move_to(cr, 0, toPoints(piece.top));
        pango_cairo_show_layout(cr, layout);
        if (faded)
            g_object_unref(faded);
    }
    cairo_restore(cr);
}

// An index that no run contains, such as one at the very end of the text, falls to the last run.
// The result is null only when there are no runs.
const AttributedString::Run* runAt(const AttributedString& string, std::size_t index)
{
    for (const AttributedString::Run& run : string.runs()) {
        if (index >= run.start && index < run.start + run.length)
            return &run;
    }
    return string.runs().empty() ? nullptr : &string.runs().back();
}

// For contexts without cairo: fill the outlines and the lines through
// struck text run by run in the run's colour, and tell the context what
// text was drawn.
void drawAsOutlines(const TextLayout& layout, const TextLayout::Impl& impl, GraphicsContext& context, Point origin)
{
    const AttributedString& string = layout.string();
    AffineTransform move = AffineTransform::makeTranslation(origin.x, origin.y);
    // One path per run, in the order of runs(). pathAt finds the slot by subtracting pointers,
    // which needs runs() to refer to the same storage on each call.
    std::vector<Path> paths(string.runs().size());
    const auto pathAt = [&](std::size_t textIndex) -> Path* {
        const AttributedString::Run* run = runAt(string, textIndex);
        return run ? &paths[static_cast<std::size_t>(run - string.runs().data())] : nullptr;
    };
    for (const GlyphOutline& glyph : layout.glyphOutlines()) {
        if (Path* path = pathAt(glyph.textIndex))
            path->addPath(glyph.path.transformed(move));
    }
    // The lines go into the same paths as the glyphs, so they are filled together in the run's
    // colour.
    impl.forEachStrikethrough([&](Rect line, std::size_t textIndex) {
        if (Path* path = pathAt(textIndex))
            path->addRect({ line.minX() + origin.x, line.minY() + origin.y, line.width(), line.height() });
    });
    Rect box = layout.bounds();
    box.origin = { box.origin.x + origin.x, box.origin.y + origin.y };
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const AttributedString::Run& run = string.runs()[i];
        // A run of spaces has nothing to fill, but its text is still recorded below. The box
        // recorded with each run is that of the whole layout, not of the run.
        if (!paths[i].isEmpty()) {
            GraphicsStateSaver saver(context);
            context.setFillColor(run.style.color);
            context.fillPath(paths[i]);
        }
        context.recordText(string.text().substr(run.start, run.length), run.style.font.postScriptName(), run.style.font.pointSize(), box, run.style.color);
    }
}

} // namespace

void TextLayout::draw(GraphicsContext& context, Point origin) const
{
    if (!context.drawsText())
        return;
    Rect ink = inkBounds();
    // Ink bounds are in layout space and have to be moved to the origin before the context sees
    // them. The negative inset then widens the area by a point on each side.
    ink.origin = { ink.origin.x + origin.x, ink.origin.y + origin.y };
    if (CairoSurfaceAccess* access = context.backend(ink.insetBy(-1, -1)); access && access->cairo) {
        drawWithCairo(*m_impl, *access, origin);
        return;
    }
    drawAsOutlines(*this, *m_impl, context, origin);
}

void TextLayout::draw(GraphicsContext& context, const Rect& in) const
{
    // A layout set without a width or at another one is set anew at the rectangle's width, for
    // this call only; this object stays unchanged. Repeated drawing is cheaper with a layout made
    // at the right width.
    if (m_impl->width != in.width()) {
        TextLayout(m_impl->string, in.width()).draw(context, in);
        return;
    }
    // Aligns the text with the rectangle's top: with the top at 100 and a height of 30 the origin
    // is at y 70. Taller text runs out below the rectangle and is not clipped here.
    draw(context, Point { in.minX(), in.maxY() - m_impl->height() });
}

std::optional<WritingDirection> firstStrongDirection(const std::string& text)
{
    // Callers may pass any string, and the loop below steps by lead bytes, which would go astray
    // in invalid UTF-8.
    if (text.size() > static_cast<std::size_t>(INT_MAX / 2) || !g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return std::nullopt;
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    for (const char* p = text.data(); p < text.data() + text.size(); p = g_utf8_next_char(p)) {
        hb_script_t script = hb_unicode_script(unicode, g_utf8_get_char(p));
        // Digits, spaces and most punctuation belong to the common script and combining marks to
        // the inherited one. In "12 abc" the first three characters are skipped and the letter a
        // decides for left to right.
        if (script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN)
            continue;
        // Any script that HarfBuzz does not call right-to-left counts as left-to-right.
        return hb_script_get_horizontal_direction(script) == HB_DIRECTION_RTL ? WritingDirection::rightToLeft : WritingDirection::leftToRight;
    }
    return std::nullopt;
}

} // namespace platform
