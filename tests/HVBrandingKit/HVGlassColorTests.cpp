/*
 * Checks that colour texts become exact components, that equal colours hash alike, and that a text
 * seed fixes a random sequence. The colour and generator tests share no state, and expected values
 * are literals, so a changed parsing or mixing rule shows at once.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVGlassColor.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVGlassRandom.h"

#include <gtest/gtest.h>

#include <functional>

namespace HVGlassColorTests {

using hv::HVGlassColor;
using hv::HVGlassRandom;

TEST(HVGlassColor, ReadsHexTexts)
{
    struct Case {
        const char* text;
        HVGlassColor expected;
    };
    // Unreadable digits count as zero, but the length still decides alpha: "ff00zz" gives opaque
    // black, while the eight characters of "ff00zz80" give alpha 0.
    const Case cases[] = {
        { "#ff000080", { 1, 0, 0, 128.0 / 255 } },
        { "ff0000", { 1, 0, 0, 1 } },
        { "#ff0000#", { 1, 0, 0, 1 } },
        { "##3366cc##", { 0x33 / 255.0, 0x66 / 255.0, 0xcc / 255.0, 1 } },
        { "+ff0000", { 1, 0, 0, 1 } },
        { "FF00FF", { 1, 0, 1, 1 } },
        { "", { 0, 0, 0, 1 } },
        { "ff00zz", { 0, 0, 0, 1 } },
        { "ff00zz80", { 0, 0, 0, 0 } },
        { "0xff0080", { 0, 0, 0, 0 } },
        { "ff 000", { 0, 0, 0, 1 } },
        { "ff#0000", { 0, 0, 0, 1 } },
        // No three-digit shorthand.
        { "fff", { 0, 15 / 255.0, 1, 1 } },
        // Past 64 bits: unreadable.
        { "1ffffffffffffffff", { 0, 0, 0, 1 } },
        // Only the low 24 bits of a longer six-plus text count.
        { "12345678ab", { 0x56 / 255.0, 0x78 / 255.0, 0xab / 255.0, 1 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(HVGlassColor(c.text), c.expected) << '"' << c.text << '"';
}

TEST(HVGlassColor, NegativeZeroHashesLikeZero)
{
    const HVGlassColor zero(0, 0, 0, 1);
    // -0.0 equals 0.0 but has other bits, so hashing raw bits would separate equal keys in an
    // unordered container.
    const HVGlassColor negative(-0.0, 0, 0, 1);
    EXPECT_EQ(zero, negative);
    EXPECT_EQ(std::hash<HVGlassColor> {}(zero), std::hash<HVGlassColor> {}(negative));
}

TEST(HVGlassRandom, SeedsWithFNV1aAndDrawsMulberry32)
{
    EXPECT_EQ(HVGlassRandom("").state, 2166136261u);
    HVGlassRandom random("abc");
    EXPECT_EQ(random.state, 440920331u);
    // Dividing a 32-bit draw by 2^32 keeps it below 1.
    EXPECT_EQ(random.next(), 2218960489.0 / 4294967296.0);
}

TEST(HVGlassRandom, SameSeedSameSequenceInRange)
{
    HVGlassRandom a("about:Halvorn:3"), b("about:Halvorn:3"), c("about:Halvorn:4");
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const double value = a.next();
        EXPECT_EQ(value, b.next());
        EXPECT_GE(value, 0.0);
        EXPECT_LT(value, 1.0);
        // Once a difference is found, the short circuit stops drawing from c.
        differs = differs || value != c.next();
    }
    EXPECT_TRUE(differs);
}

} // namespace HVGlassColorTests
