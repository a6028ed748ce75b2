/*
 * Exercises font lookup, styles, metrics, fallback and glyph outlines against the installed faces
 * and the name mapping that FontLibrary holds. Lookups return an optional, which `require` turns
 * into a usable font. The mapping is shared by the whole process and one test swaps it for a
 * missing file, so the fixture resets the library around each test. Expected names and numbers
 * belong to particular faces such as DejaVu Sans and Liberation Sans, so the results depend on the
 * fonts installed.
 */
#include "Platform/Graphics/Text/Font.h"
#include "Platform/Graphics/Text/FontLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace FontTests {

using namespace platform;

namespace {

// Resets before a test so that a mapping left by earlier code in the process does not leak in, and
// after it so that a test which stops early still leaves the default mapping behind.
class FontTest : public ::testing::Test {
protected:
    void SetUp() override { FontLibrary::reset(); }
    void TearDown() override { FontLibrary::reset(); }
};

// Records a failure for an empty optional but still returns a font, the 12-point system one, so
// the caller can go on. It uses EXPECT because the ASSERT macros return without a value and do not
// compile in a function that returns a Font.
Font require(std::optional<Font> font)
{
    EXPECT_TRUE(font.has_value());
    return font ? *font : *Font::systemFont(12);
}

} // namespace

TEST_F(FontTest, NamesResolveToTheMappedFacesExactly)
{
    struct Case {
        const char* name;
        const char* family;
        const char* postScript; // null: any face of the family
    };
    const Case cases[] = {
        { "DejaVu Sans", "DejaVu Sans", "DejaVuSans" },
        { "DejaVuSans-Bold", "DejaVu Sans", "DejaVuSans-Bold" },      // a PostScript name
        { "DejaVu Sans Bold", "DejaVu Sans", "DejaVuSans-Bold" },     // a full name
        { "Helvetica", "Liberation Sans", "LiberationSans" },
        { "Baskerville", "Liberation Serif", "LiberationSerif" },
        { "-apple-system", "DejaVu Sans", "DejaVuSans" },
        { ".AppleSystemUIFont", "DejaVu Sans", "DejaVuSans" },
        { "Zapf Dingbats", "DejaVu Sans", "DejaVuSans" },
        { "HiraginoSans-W4", "IPAexGothic", nullptr },
        { "Hiragino Sans", "IPAexGothic", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Font font = require(Font::named(c.name, 20));
        // A mapped name counts as a real match: "Helvetica" gives Liberation Sans and is still no
        // substitute, while requestedName keeps saying "Helvetica".
        EXPECT_FALSE(font.isSubstitute());
        EXPECT_EQ(font.familyName(), c.family);
        if (c.postScript) {
            EXPECT_EQ(font.postScriptName(), c.postScript);
        }
        EXPECT_EQ(font.requestedName(), c.name);
        EXPECT_EQ(font.pointSize(), 20);
    }
}

// The Japanese face carries the full-width forms the effects draw.
TEST_F(FontTest, JapaneseFaceHasTheFullWidthAsterisk)
{
    Font font = require(Font::named("HiraginoSans-W4", 12));
    EXPECT_TRUE(font.hasGlyphs("\uFF0A"));
    // The counter-check: DejaVu Sans lacks U+FF0A, so the true result above comes from the
    // Japanese face itself and not from a fallback to some other font.
    EXPECT_FALSE(Font::named("DejaVu Sans", 12)->hasGlyphs("\uFF0A"));
}

TEST_F(FontTest, UnknownNameGivesADetectableSubstitute)
{
    // A face that neither the machine nor the mapping knows.
    Font font = require(Font::named("OsakaMono-W9", 15));
    EXPECT_TRUE(font.isSubstitute());
    EXPECT_EQ(font.requestedName(), "OsakaMono-W9");
    // The face in use reports its own name, so a caller can compare what it got with what it asked
    // for.
    EXPECT_NE(font.postScriptName(), "OsakaMono-W9");
    EXPECT_EQ(font.pointSize(), 15);
    // Resizing keeps the flag.
    EXPECT_TRUE(require(font.withSize(30)).isSubstitute());
}

TEST_F(FontTest, RefusesEmptyNamesAndUnusableSizes)
{
    EXPECT_FALSE(Font::named("", 12));
    // Zero, negative, NaN and infinite sizes are refused by each of the three ways to set one. NaN
    // compares false with any number, so a check like `size <= 0` would not catch it.
    for (double size : { 0.0, -3.0, std::nan(""), HUGE_VAL }) {
        EXPECT_FALSE(Font::named("DejaVu Sans", size));
        EXPECT_FALSE(Font::systemFont(size));
        EXPECT_FALSE(require(Font::systemFont(12)).withSize(size));
    }
}

TEST_F(FontTest, SystemFontFollowsTheWeight)
{
    EXPECT_EQ(require(Font::systemFont(13)).postScriptName(), "DejaVuSans");
    EXPECT_EQ(require(Font::boldSystemFont(13)).postScriptName(), "DejaVuSans-Bold");
    // No heavier face exists; the boldest one stands in.
    EXPECT_EQ(require(Font::systemFont(13, FontWeight::heavy)).postScriptName(), "DejaVuSans-Bold");
    // The weight is that of the face found, not the one asked for: heavy goes in and bold comes
    // out.
    EXPECT_EQ(require(Font::systemFont(13, FontWeight::heavy)).weight(), FontWeight::bold);
}

TEST_F(FontTest, RoundedDesignIsARoundedFaceOrMissing)
{
    Font heavy = require(Font::systemFont(100, FontWeight::heavy));
    std::optional<Font> rounded = heavy.withDesign(FontDesign::rounded);
    // A machine without a rounded family passes too, since the result is then empty instead of a
    // face of another design. If there is a result, it has to come from one of these families.
    if (rounded) {
        const std::set<std::string> roundedFamilies { "Comfortaa", "M PLUS Rounded 1c", "Nunito", "Quicksand" };
        EXPECT_TRUE(roundedFamilies.contains(rounded->familyName())) << rounded->familyName();
        EXPECT_EQ(rounded->pointSize(), 100);
        EXPECT_FALSE(rounded->isSubstitute());
    }
    EXPECT_EQ(require(heavy.withDesign(FontDesign::standard)), heavy);
}

// The slanted face is found by its slant: DejaVu Sans calls it "Oblique",
// DejaVu Serif and Liberation Sans "Italic".
TEST_F(FontTest, ItalicIsTheFamilysSlantedFaceWhateverItIsCalled)
{
    // The weight has to survive the change: bold leads to BoldOblique, not to Oblique. A font that
    // is slanted already, as in the DejaVuSans-Oblique row, gives its own face again.
    const struct {
        std::optional<Font> font;
        const char* slanted; // null: the family has no slanted face
    } cases[] = {
        { Font::systemFont(13), "DejaVuSans-Oblique" },
        { Font::boldSystemFont(13), "DejaVuSans-BoldOblique" },
        { Font::systemFont(13)->withDesign(FontDesign::monospaced), "DejaVuSansMono-Oblique" },
        { Font::named("DejaVu Serif", 13), "DejaVuSerif-Italic" },
        { Font::named("Helvetica", 13), "LiberationSans-Italic" },
        { Font::named("DejaVuSans-Oblique", 13), "DejaVuSans-Oblique" },
        { Font::named("Noto Sans Arabic", 13), nullptr },
    };
    for (const auto& c : cases) {
        const Font font = require(c.font);
        SCOPED_TRACE(font.postScriptName());
        const std::optional<Font> slanted = font.italic();
        // Without a slanted face the result is empty, neither the upright face nor an artificially
        // slanted one. The checks below need a font, so the row ends here.
        if (!c.slanted) {
            EXPECT_FALSE(slanted);
            continue;
        }
        ASSERT_TRUE(slanted);
        EXPECT_EQ(slanted->postScriptName(), c.slanted);
        EXPECT_EQ(slanted->familyName(), font.familyName());
        EXPECT_EQ(slanted->weight(), font.weight());
        EXPECT_EQ(slanted->pointSize(), 13);
        EXPECT_FALSE(slanted->isSubstitute());
    }
}

TEST_F(FontTest, MetricsScaleWithTheSize)
{
    // At 100 points a metric reads as hundredths of an em, so 0.928 em is 92.8 points.
    Font large = require(Font::named("DejaVu Sans", 100));
    Font small = require(large.withSize(25));
    EXPECT_NEAR(large.ascender(), 92.8, 0.5); // DejaVu Sans: 0.928 em
    EXPECT_GT(large.ascender(), large.capHeight());
    EXPECT_GT(large.capHeight(), large.xHeight());
    EXPECT_GT(large.xHeight(), 0);
    EXPECT_LT(large.descender(), 0);
    // The descender is negative, so subtracting it adds its depth: an ascender of 93 and a
    // descender of -24 would give 117 before the leading.
    EXPECT_DOUBLE_EQ(large.lineHeight(), large.ascender() - large.descender() + large.leading());
    // The tolerance covers floating-point error only, so metrics may not be rounded to whole
    // points. An ascender of 92.8 is 23.2 at a quarter of the size; rounded to 23 it would come
    // back as 92.
    EXPECT_NEAR(small.ascender() * 4, large.ascender(), 1e-6);
    EXPECT_NEAR(small.capHeight() * 4, large.capHeight(), 1e-6);
}

TEST_F(FontTest, HasGlyphsChecksThisFaceAlone)
{
    Font dejaVu = require(Font::named("DejaVu Sans", 12));
    struct Case {
        const char* text;
        bool expected;
    };
    // A true result needs each character of the text to be present. Text with nothing to look up,
    // be it empty or undecodable, counts as false and not as trivially true.
    const Case cases[] = {
        { "Starfold", true },
        { "\u2722\u2733\u25C9", true },   // dingbats DejaVu Sans carries
        { "\u4E00", false },              // a CJK ideograph it lacks
        { "A\uFF0A", false },             // one missing character is enough
        { "", false },
        { "\xFF", false },                // malformed UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(dejaVu.hasGlyphs(c.text), c.expected);
    }
}

TEST_F(FontTest, FallbackFontIsTheFaceThatHasTheCharacter)
{
    Font base = require(Font::systemFont(12));
    // A font that has the character itself is returned unchanged, so asking does not switch faces
    // without need.
    EXPECT_EQ(base.fallbackFont("."), base);
    EXPECT_EQ(base.fallbackFont("\u2722"), base);

    // DejaVu Sans lacks this ideograph, so another installed face takes over at the same size. The
    // test does not name that face, only what it must be able to draw. It is no substitute in the
    // sense of isSubstitute, which concerns names that were not found.
    Font cjk = base.fallbackFont("\u4E00");
    EXPECT_NE(cjk.postScriptName(), base.postScriptName());
    EXPECT_TRUE(cjk.hasGlyphs("\u4E00"));
    EXPECT_EQ(cjk.pointSize(), 12);
    EXPECT_FALSE(cjk.isSubstitute());

    // No installed face has a plane-16 private-use character: the base font
    // comes back and still lacks it.
    Font none = base.fallbackFont("\U0010FFFD");
    EXPECT_EQ(none, base);
    EXPECT_FALSE(none.hasGlyphs("\U0010FFFD"));
}

TEST_F(FontTest, GlyphPathIsYUpOnTheBaselineWithCounters)
{
    Font font = require(Font::named("DejaVu Sans", 100));
    Path o = font.glyphPath("O");
    // With y pointing up the letter rises from about 0 to the cap height; with y pointing down the
    // box would lie below zero.
    Rect box = o.boundingBox();
    EXPECT_NEAR(box.minY(), 0, 2);                // sits on the baseline (overshoot allowed)
    EXPECT_NEAR(box.maxY(), font.capHeight(), 3); // and reaches up to the cap height
    Point centre { box.midX(), box.midY() };
    EXPECT_FALSE(o.contains(centre, FillRule::evenOdd));
    // The stricter of the two rules. The even-odd rule sees two contours around the centre and
    // leaves it empty whatever their direction. The non-zero rule leaves it empty only if the
    // inner contour runs against the outer one, 1 - 1 = 0; with both in the same direction the sum
    // is 2 and the hole would be filled.
    EXPECT_FALSE(o.contains(centre, FillRule::nonZero));
    // Three points in from the left edge lies within the stroke, which shows that the path does
    // fill something.
    EXPECT_TRUE(o.contains({ box.minX() + 3, box.midY() }, FillRule::evenOdd));

    EXPECT_LT(font.glyphPath("p").boundingBox().minY(), -15); // descender below the baseline
    EXPECT_TRUE(font.glyphPath(" ").isEmpty());
    // Glyphs follow one another to the right.
    EXPECT_GT(font.glyphPath("OO").boundingBox().width(), 2 * box.width());
}

TEST_F(FontTest, WorksWithoutTheMappingFile)
{
    // A path without a file takes the name mapping away, while installed faces can still be found.
    FontLibrary::reset("/nonexistent/fonts.conf");
    EXPECT_FALSE(FontLibrary::hasOwnConfiguration());
    Font system = require(Font::systemFont(13));
    EXPECT_TRUE(system.hasGlyphs("Hello"));
    // Our names are unknown now and come back as substitutes.
    EXPECT_TRUE(require(Font::named("Baskerville", 13)).isSubstitute());
    EXPECT_FALSE(system.withDesign(FontDesign::rounded));

    // A reset without a path goes back to the default mapping, so the same name is a true match
    // again.
    FontLibrary::reset();
    EXPECT_TRUE(FontLibrary::hasOwnConfiguration());
    EXPECT_FALSE(require(Font::named("Baskerville", 13)).isSubstitute());
}

TEST_F(FontTest, FontsOutliveALibraryReset)
{
    Font font = require(Font::named("DejaVu Sans", 40));
    Rect before = font.glyphPath("g").boundingBox();
    // The font is still held while the library it came from is dropped, so it must keep its face
    // usable by itself and give the same outline as before.
    FontLibrary::reset();
    EXPECT_TRUE(font.hasGlyphs("g"));
    EXPECT_EQ(font.glyphPath("g").boundingBox(), before);
}

} // namespace FontTests
