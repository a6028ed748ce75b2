/*
 * Checks text layout from measurement to drawing. A styled string goes into a layout, whose lines,
 * sizes and glyph outlines are compared with font metrics, with one another or with the width
 * given. Drawing is then observed in two ways: a recording context shows which text and fill
 * operations were issued, and a bitmap shows where ink landed. Layout and drawing coordinates run
 * upwards while bitmap rows count from the top, so tests that look at pixels subtract y from the
 * bitmap's height. The shared fixture resets the font library before each test and supplies the
 * styles.
 */
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "Platform/Graphics/Text/FontLibrary.h"
#include "Platform/Graphics/Text/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace TextLayoutTests {

using namespace platform;

namespace {

// Plain ASCII, 64 bytes for 64 characters, so line ranges can be compared directly with size().
const std::string sentence = "The quick brown fox jumps over the lazy dog while the cat sleeps";

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { FontLibrary::reset(); }

    static TextStyle style(double size = 20, Color color = Color::black())
    {
        // The font lookup is dereferenced at once, so every test using this helper presupposes
        // that the font is available under this name.
        return TextStyle(*Font::named("DejaVu Sans", size), color);
    }

    static TextStyle aligned(TextAlignment alignment, WritingDirection direction = WritingDirection::natural)
    {
        // Starting from the default style keeps font and colour equal across the alignment cases;
        // only the paragraph settings differ.
        TextStyle s = style();
        s.paragraph.alignment = alignment;
        s.paragraph.baseWritingDirection = direction;
        return s;
    }
};

// Ink pixels (alpha above half) in a block of rows and columns; row 0 is the top.
int inkIn(const BitmapContext& bitmap, int x0, int y0, int x1, int y1)
{
    // Both ranges are half-open: x1 and y1 are not visited, and an empty range counts 0. Callers
    // that need the last row or column pass one more.
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x)
            count += bitmap.pixelAt(x, y).a > 127 ? 1 : 0;
    }
    return count;
}

} // namespace

TEST_F(TextLayoutTest, SingleLineMeasuresItsAdvance)
{
    TextLayout a(AttributedString("ab", style()));
    TextLayout b(AttributedString("abab", style()));
    EXPECT_EQ(a.lineCount(), 1u);
    // Doubling the text doubles the width only while the pair "ba" in the middle of "abab" adds no
    // kerning beyond the tolerance.
    EXPECT_NEAR(b.size().width, 2 * a.size().width, 0.01);
    Font font = *Font::named("DejaVu Sans", 20);
    // The font's descender is negative, below the baseline, so subtracting it adds its depth. The
    // typographic bounds report the same depth as a positive descent.
    EXPECT_NEAR(a.size().height, font.ascender() - font.descender(), 0.5);
    TypographicBounds bounds = a.typographicBounds();
    EXPECT_NEAR(bounds.ascent, font.ascender(), 0.5);
    EXPECT_NEAR(bounds.descent, -font.descender(), 0.5);
    EXPECT_DOUBLE_EQ(bounds.width, a.size().width);
    // Ink of "ab" lies inside the line box.
    Rect ink = a.inkBounds();
    EXPECT_GT(ink.width(), 0);
    // Ink is measured from the bottom of the line box, so 0 is its lower edge and the layout's
    // height its upper one.
    EXPECT_GE(ink.minY(), 0);
    EXPECT_LE(ink.maxY(), a.size().height);
}

TEST_F(TextLayoutTest, KerningAddsSpaceBetweenCharacters)
{
    TextStyle spaced = style();
    spaced.kerning = 3;
    double plain = TextLayout(AttributedString("abcd", style())).size().width;
    double wide = TextLayout(AttributedString("abcd", spaced)).size().width;
    // Four characters have three gaps. The range from 9 to 12 points accepts a layout that adds
    // the space only between characters as well as one that also adds it after the last.
    EXPECT_GE(wide - plain, 3 * 3 - 0.01);
    EXPECT_LE(wide - plain, 4 * 3 + 0.01);
}

TEST_F(TextLayoutTest, WrappedLinesGrowAsTheWidthShrinks)
{
    // Both start at zero so that the first, widest layout passes the comparisons; after that each
    // width is held against the one before it.
    std::size_t previousLines = 0;
    double previousHeight = 0;
    for (double width : { 2000.0, 400.0, 200.0, 90.0 }) {
        SCOPED_TRACE(width);
        TextLayout layout(AttributedString(sentence, style()), width);
        std::vector<TextLine> lines = layout.lines();
        EXPECT_EQ(lines.size(), layout.lineCount());
        EXPECT_GE(lines.size(), previousLines);
        // The small allowance lets two widths that give the same number of lines have the same
        // height.
        EXPECT_GT(layout.size().height, previousHeight - 0.01);
        EXPECT_LE(layout.size().width, width + 0.01);
        // The lines cover the text in order, top line first.
        std::size_t next = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Each line must start where the previous one ended, so the spaces at which lines
            // break belong to a line's range too and no character is lost or counted twice.
            EXPECT_EQ(lines[i].start, next);
            next = lines[i].start + lines[i].length;
            if (i > 0) {
                // y grows upwards, so a lower line has a smaller baseline.
                EXPECT_LT(lines[i].baseline, lines[i - 1].baseline);
            }
        }
        EXPECT_EQ(next, sentence.size());
        previousLines = lines.size();
        previousHeight = layout.size().height;
    }
    EXPECT_EQ(TextLayout(AttributedString(sentence, style()), 2000.0).lineCount(), 1u);
    // After the loop this still holds the line count for the last and narrowest width, 90 points.
    EXPECT_GE(previousLines, 6u);
}

TEST_F(TextLayoutTest, AWordWiderThanTheWidthBreaksBetweenCharacters)
{
    // A single word offers no place to break between words, so staying within 60 points takes
    // breaks inside it.
    TextLayout layout(AttributedString("Incomprehensibilities", style()), 60);
    EXPECT_GT(layout.lineCount(), 2u);
    EXPECT_LE(layout.size().width, 60.01);
}

// Text no line may break in for many lines wraps as a short word does:
// every line as full as the width allows and spaced as any other, the text
// after it going on in its last line, each glyph on the line that holds its
// character, ink on every line.
TEST_F(TextLayoutTest, AStretchWithoutBreaksFillsLineAfterLine)
{
    std::string latin;
    for (int i = 0; i < 1500; ++i)
        latin += char('a' + i % 26);
    // Two letters that join to their neighbours, each two bytes in UTF-8, so 400 rounds make 1600
    // bytes. Line ranges and glyph indices are byte offsets, as the checks against size() show.
    std::string arabic;
    for (int i = 0; i < 400; ++i)
        arabic += "\u0628\u0633";
    const struct {
        const char* name;
        std::string text;
        std::size_t stretchStart; // where the unbreakable stretch begins
        // One past the stretch's last byte. In the last case the stretch starts at 18, the length
        // of "Some words before ".
        std::size_t stretchEnd;
    } cases[] = {
        { "a long word", latin, 0, latin.size() },
        { "a long Arabic word", arabic, 0, arabic.size() },
        { "brackets", std::string(1200, '['), 0, 1200 },
        { "a long word among words", "Some words before " + latin + " and after", 18, 18 + latin.size() },
    };
    constexpr double width = 300;
    TextStyle spaced = style(20);
    spaced.paragraph.lineSpacing = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayout layout(AttributedString(c.text, spaced), width);
        const std::vector<TextLine> lines = layout.lines();
        ASSERT_EQ(lines.size(), layout.lineCount());
        // Stops the case here when there are too few lines, as front() and back() below need at
        // least one.
        ASSERT_GT(lines.size(), 10u);
        std::size_t next = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(lines[i].start, next);
            next = lines[i].start + lines[i].length;
            EXPECT_LE(lines[i].frame.width(), width + 0.01);
            if (i > 0) {
                // The previous line's bottom minus this line's top is exactly the line spacing of
                // 4, also between two lines broken out of the same stretch.
                EXPECT_NEAR(lines[i - 1].frame.minY() - lines[i].frame.maxY(), 4, 0.01);
            }
            // A line that ends inside the stretch is full: no 20-point
            // character more would have fitted.
            if (next > c.stretchStart && next < c.stretchEnd) {
                // With a width of 300 this asks for more than 240 points. The condition leaves out
                // a line that ends just where the stretch begins, and the line in which the
                // stretch ends, since both may be short.
                EXPECT_GT(lines[i].frame.width(), width - 3 * 20);
            }
        }
        EXPECT_EQ(next, c.text.size());
        // The stretch starts a line, and what follows it shares its last line.
        EXPECT_EQ(std::ranges::count_if(lines, [&](const TextLine& line) { return line.start == c.stretchStart; }), 1);
        // If the last line starts before the stretch ends, the words after the stretch did not get
        // pushed onto a line of their own.
        EXPECT_LT(lines.back().start, c.stretchEnd);
        // The layout's height runs from the top of the first line to the bottom of the last, the
        // spacing between lines included.
        EXPECT_NEAR(layout.size().height, lines.front().frame.maxY() - lines.back().frame.minY(), 0.01);

        for (const GlyphOutline& glyph : layout.glyphOutlines()) {
            // Finds the line whose half-open byte range holds the glyph's character. A glyph
            // placed on a neighbouring line then shows up as a wrong baseline.
            const auto line = std::ranges::find_if(lines, [&](const TextLine& l) { return glyph.textIndex >= l.start && glyph.textIndex < l.start + l.length; });
            ASSERT_NE(line, lines.end());
            ASSERT_NEAR(glyph.origin.y, line->baseline, 0.01) << glyph.textIndex;
        }

        // Rounded up so that a fractional height still gets a whole row of pixels.
        const int height = static_cast<int>(std::ceil(layout.size().height));
        auto bitmap = BitmapContext::make(static_cast<int>(width), height);
        ASSERT_TRUE(bitmap);
        layout.draw(*bitmap, Point { 0, 0 });
        for (const TextLine& line : lines) {
            // Turns the y-up frame into rows from the top, rounding outwards to whole rows. With a
            // height of 100, a frame from 20.4 to 43.7 gives top 100 - 44 = 56 and bottom 100 - 20
            // = 80, so rows 56 to 79 are searched.
            const int top = height - static_cast<int>(std::ceil(line.frame.maxY()));
            const int bottom = height - static_cast<int>(std::floor(line.frame.minY()));
            // The clamps keep the pixel reads inside the bitmap when rounding puts a line's edge
            // just outside it.
            EXPECT_GT(inkIn(*bitmap, 0, std::max(top, 0), static_cast<int>(width), std::min(bottom, height)), 50) << line.start;
        }
    }
}

TEST_F(TextLayoutTest, LineSpacingAddsToTheHeight)
{
    TextStyle spaced = style();
    spaced.paragraph.lineSpacing = 10;
    TextLayout plain(AttributedString("one\ntwo\nthree", style()));
    TextLayout wide(AttributedString("one\ntwo\nthree", spaced));
    EXPECT_EQ(plain.lineCount(), 3u);
    // Three lines have two gaps, so 10 points of spacing add 20, not 30: nothing is added above
    // the first line or below the last.
    EXPECT_NEAR(wide.size().height - plain.size().height, 20, 0.01);
}

TEST_F(TextLayoutTest, AlignmentPlacesLinesInTheWidth)
{
    const std::string hebrew = "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD";
    struct Case {
        std::string text;
        TextStyle style;
        bool rightToLeft;
        double expectedMinX; // < 0: check maxX at the right edge instead
    };
    // Natural alignment follows the direction: left for Latin text, right for Hebrew and for Latin
    // text whose base direction is forced to right-to-left. An explicit left or right holds
    // whatever the direction.
    const Case cases[] = {
        { "Hello", aligned(TextAlignment::left), false, 0 },
        { "Hello", aligned(TextAlignment::natural), false, 0 },
        { "Hello", aligned(TextAlignment::right), false, -1 },
        { hebrew, aligned(TextAlignment::natural), true, -1 },
        { hebrew, aligned(TextAlignment::left), true, 0 },
        { "Hello", aligned(TextAlignment::natural, WritingDirection::rightToLeft), true, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextLayout layout(AttributedString(c.text, c.style), 400);
        EXPECT_EQ(layout.isRightToLeft(), c.rightToLeft);
        Rect bounds = layout.bounds();
        // Text narrower than half the width cannot touch both edges, so the edge checked below
        // really tells left from right.
        EXPECT_LT(bounds.width(), 200);
        if (c.expectedMinX >= 0) {
            EXPECT_NEAR(bounds.minX(), c.expectedMinX, 0.01);
        } else {
            EXPECT_NEAR(bounds.maxX(), 400, 0.01);
        }
    }
    Rect centred = TextLayout(AttributedString("Hello", aligned(TextAlignment::center)), 400).bounds();
    EXPECT_NEAR(centred.midX(), 200, 0.01);
}

TEST_F(TextLayoutTest, JustifiedLinesFillTheWidthButTheLast)
{
    TextLayout layout(AttributedString(sentence, aligned(TextAlignment::justified)), 250);
    std::vector<TextLine> lines = layout.lines();
    // With three lines or more, the first is certainly not the last, which justification leaves
    // alone.
    ASSERT_GT(lines.size(), 2u);
    EXPECT_NEAR(lines.front().frame.width(), 250, 0.5);
    // The last line keeps its natural width. The bound of 240 relies on the end of the sentence
    // not happening to fill the line.
    EXPECT_LT(lines.back().frame.width(), 240);
}

TEST_F(TextLayoutTest, GlyphOutlinesSkipSpacesAndKeepTheirCharacters)
{
    TextLayout layout(AttributedString("a b", style()));
    std::vector<GlyphOutline> outlines = layout.glyphOutlines();
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_EQ(outlines[0].textIndex, 0u);
    // The space at index 1 has no outline, yet the indices still refer to the text, so "b" keeps 2
    // rather than moving up to 1.
    EXPECT_EQ(outlines[1].textIndex, 2u);
    EXPECT_GT(outlines[1].origin.x, outlines[0].origin.x);
    EXPECT_EQ(outlines[0].origin.y, layout.lines().front().baseline);
}

TEST_F(TextLayoutTest, EmptyTextHasOneEmptyLine)
{
    TextLayout layout(AttributedString("", style()));
    // Empty text still counts as one line, although its width, path and ink box are all empty.
    EXPECT_EQ(layout.lineCount(), 1u);
    EXPECT_EQ(layout.size().width, 0);
    EXPECT_TRUE(layout.glyphPath().isEmpty());
    EXPECT_EQ(layout.inkBounds(), Rect());
}

TEST_F(TextLayoutTest, DrawingIntoARecordingContextRecordsTheText)
{
    RecordingGraphicsContext context({ 300, 200 });
    // Half alpha shows that the colour's own transparency reaches both the text record and the
    // fill.
    Color red = Color::rgb(1, 0, 0, 0.5);
    AttributedString string("Hi", style(24, red));
    TextLayout layout(string);
    layout.draw(context, Point { 40, 50 });

    std::vector<RecordedOperation> texts = context.operations(RecordedOperation::Kind::text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Hi");
    EXPECT_EQ(texts[0].fontName, "DejaVuSans");
    EXPECT_EQ(texts[0].pointSize, 24);
    EXPECT_EQ(texts[0].textColor, red);
    // The point passed to draw is the lower left corner of the text's box, not a position on the
    // baseline.
    EXPECT_EQ(texts[0].rect, Rect(40, 50, layout.size().width, layout.size().height));

    std::vector<RecordedOperation> fills = context.operations(RecordedOperation::Kind::fillPath);
    // The same drawing is recorded a second time as a filled path, so the outlines can be checked
    // for colour and position.
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].fillColor, red);
    Rect ink = fills[0].path.boundingBox();
    EXPECT_GE(ink.minX(), 40);
    EXPECT_GE(ink.minY(), 50);
    EXPECT_LE(ink.maxY(), 50 + layout.size().height);
    // The fill does not leak into the caller's state.
    EXPECT_EQ(context.fillColor(), Color::black());
}

TEST_F(TextLayoutTest, RunsKeepTheirOwnFontsAndColours)
{
    AttributedString string("red ", style(20, Color::rgb(1, 0, 0)));
    // Empty text in a much larger style must leave no run behind: two runs remain, and the second
    // starts at 4, right after "red ".
    string.append("", style(50));
    string.append("big blue", TextStyle(*Font::named("DejaVuSans-Bold", 40), Color::rgb(0, 0, 1)));
    ASSERT_EQ(string.runs().size(), 2u);
    EXPECT_EQ(string.runs()[1].start, 4u);
    EXPECT_GT(string.size().height, TextLayout(AttributedString("red ", style(20))).size().height);

    RecordingGraphicsContext context({ 400, 200 });
    TextLayout(string).draw(context, Point { 0, 0 });
    std::vector<RecordedOperation> texts = context.operations(RecordedOperation::Kind::text);
    // Each run gives one text record and one fill, in text order.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "red ");
    EXPECT_EQ(texts[1].text, "big blue");
    EXPECT_EQ(texts[1].fontName, "DejaVuSans-Bold");
    EXPECT_EQ(texts[1].pointSize, 40);
    std::vector<RecordedOperation> fills = context.operations(RecordedOperation::Kind::fillPath);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].fillColor, Color::rgb(1, 0, 0));
    EXPECT_EQ(fills[1].fillColor, Color::rgb(0, 0, 1));
    EXPECT_LT(fills[0].path.boundingBox().maxX(), fills[1].path.boundingBox().minX());
}

// Drawn as outlines too, a struck run's line runs in its colour through the
// gap between two letters, between the baseline and the x-height.
TEST_F(TextLayoutTest, StruckTextKeepsItsLineInTheRecordingContext)
{
    TextStyle struck = style(40, Color::rgb(0, 0, 1));
    struck.strikethrough = true;
    const auto filled = [](const TextStyle& s) {
        RecordingGraphicsContext context({ 400, 100 });
        TextLayout(AttributedString("mm", s)).draw(context, Point { 0, 0 });
        const auto fills = context.operations(RecordedOperation::Kind::fillPath);
        // One fill means that the strike line shares a path with the glyphs. EXPECT is used
        // because ASSERT cannot stand in a lambda that returns a value; the check for an empty
        // list below then guards front().
        EXPECT_EQ(fills.size(), 1u);
        return fills.empty() ? RecordedOperation {} : fills.front();
    };
    const TextLayout layout(AttributedString("mm", struck));
    const auto glyphs = layout.glyphOutlines();
    ASSERT_EQ(glyphs.size(), 2u);
    // Halfway between the right edge of the first letter's ink and the origin of the second.
    // Drawing at 0,0 keeps layout coordinates valid in the recorded path.
    const double gap = (glyphs[0].path.boundingBox().maxX() + glyphs[1].origin.x) / 2;
    const double baseline = layout.lines().front().baseline;
    const double xHeight = struck.font.xHeight();
    const auto crosses = [&](const Path& path) {
        // Samples every half point from the baseline to the x-height, so a strike line at least
        // that thick cannot slip between two samples.
        for (double y = baseline; y <= baseline + xHeight; y += 0.5) {
            if (path.contains({ gap, y }))
                return true;
        }
        return false;
    };
    const RecordedOperation line = filled(struck);
    EXPECT_EQ(line.fillColor, Color::rgb(0, 0, 1));
    EXPECT_TRUE(crosses(line.path));
    // The counter-check: without the strike nothing is hit, so the hit above came from the line
    // and not from a letter.
    EXPECT_FALSE(crosses(filled(style(40)).path));
}

TEST_F(TextLayoutTest, DrawingInARectStartsAtItsTop)
{
    RecordingGraphicsContext context({ 300, 300 });
    AttributedString string(sentence, style());
    // The layout is made without a width, so the wrapping comes from the rectangle's 150 points.
    // Its top lies at 20 + 250 = 270 and its right edge at 10 + 150 = 160.
    TextLayout(string).draw(context, Rect(10, 20, 150, 250));
    std::vector<RecordedOperation> texts = context.operations(RecordedOperation::Kind::text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NEAR(texts[0].rect.maxY(), 270, 0.01);
    // The text must reach below 210, which is more than three times the font size under the top.
    EXPECT_LT(texts[0].rect.minY(), 270 - 3 * 20);      // wrapped to several lines
    EXPECT_LE(texts[0].rect.maxX(), 160.01);
}

TEST_F(TextLayoutTest, DrawingIntoABitmapPutsUprightInkInTheYUpBox)
{
    auto bitmap = BitmapContext::make(200, 100);
    ASSERT_TRUE(bitmap);
    TextLayout layout(AttributedString("T", style(60)));
    // Box bottom-left at (20, 40): the glyph lands in the upper part of the
    // bitmap (rows counted from the top).
    layout.draw(*bitmap, Point { 20, 40 });
    Rect ink = layout.inkBounds();
    // A y in the layout becomes row 100 - (40 + y). Ink from 0 to 44, for instance, would span
    // rows 16 to 60.
    int top = static_cast<int>(100 - (40 + ink.maxY()));
    int bottom = static_cast<int>(100 - (40 + ink.minY()));
    int left = static_cast<int>(20 + ink.minX());
    int right = static_cast<int>(20 + ink.maxX());
    EXPECT_GT(inkIn(*bitmap, left, top, right + 1, bottom + 1), 100);
    // Skipping a row or so beyond the computed edges, here and above the glyph, leaves room for
    // truncation and for softened edge pixels.
    EXPECT_EQ(inkIn(*bitmap, 0, bottom + 2, 200, 100), 0);   // nothing below the glyph
    EXPECT_EQ(inkIn(*bitmap, 0, 0, 200, top - 1), 0);        // nor above it
    // Upright: the bar of the T is at the top of its ink box.
    int quarter = (bottom - top) / 4;
    // The bar is wide and the stem narrow, so the top quarter holds more than twice the ink of the
    // bottom quarter. Upside-down drawing would reverse this.
    EXPECT_GT(inkIn(*bitmap, left, top, right + 1, top + quarter), 2 * inkIn(*bitmap, left, bottom - quarter, right + 1, bottom));
}

TEST_F(TextLayoutTest, BitmapDrawingHonoursTheColourAlphaAndIsRepeatable)
{
    auto draw = [](Color color, double contextAlpha) {
        auto bitmap = BitmapContext::make(120, 60);
        bitmap->setAlpha(contextAlpha);
        TextLayout(AttributedString("Ag", style(30, color))).draw(*bitmap, Point { 5, 10 });
        return bitmap;
    };
    auto first = draw(Color::black(), 1);
    auto second = draw(Color::black(), 1);
    // The bytes are compared exactly, so even a difference of one level in one pixel fails.
    EXPECT_EQ(first->unpremultipliedRGBA(), second->unpremultipliedRGBA());
    EXPECT_GT(inkIn(*first, 0, 0, 120, 60), 50);

    // Invisible text draws nothing, whether by its colour or the context's alpha.
    EXPECT_EQ(inkIn(*draw(Color::black(0), 1), 0, 0, 120, 60), 0);
    auto faded = draw(Color::black(), 0);
    std::vector<std::uint8_t> pixels = faded->unpremultipliedRGBA();
    // Looks at every fourth byte, the alpha of each RGBA pixel. Asking for exactly 0 also catches
    // faint ink, which inkIn ignores at or below 127.
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        ASSERT_EQ(pixels[i], 0);
}

TEST_F(TextLayoutTest, AContextThatDrawsNoTextGetsNeitherInkNorARecord)
{
    TextLayout layout(AttributedString("Ag", style(30)));
    auto bitmap = BitmapContext::make(120, 60);
    bitmap->setDrawsText(false);
    layout.draw(*bitmap, Point { 5, 10 });
    EXPECT_EQ(inkIn(*bitmap, 0, 0, 120, 60), 0);
    // The rest of the drawing still lands.
    bitmap->fillRect({ 0, 0, 10, 10 });
    // The filled square covers 100 pixels, so the switch suppresses text only and not other
    // drawing.
    EXPECT_GT(inkIn(*bitmap, 0, 0, 120, 60), 50);

    RecordingGraphicsContext recording({ 120, 60 });
    recording.setDrawsText(false);
    layout.draw(recording, Rect { 0, 0, 120, 60 });
    // Not even the outline fill may be recorded, since it would bring the text back as a shape.
    EXPECT_TRUE(recording.operations().empty());
    recording.setDrawsText(true);
    layout.draw(recording, Point { 5, 10 });
    EXPECT_EQ(recording.count(RecordedOperation::Kind::text), 1u);
}

} // namespace TextLayoutTests
