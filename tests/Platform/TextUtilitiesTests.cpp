/*
 * Checks the text helpers on literal byte strings: counting and cutting by user-perceived
 * characters, composing, validating, and converting between UTF-8 and UTF-16. The constants shared
 * by the first tests are sequences of several code points that a reader sees as one character, or
 * as two for the flags. Ill-formed input is counted and passed through unchanged by the first
 * group of functions, but refused by the validating and converting ones.
 */
#include "Platform/Foundation/TextUtilities.h"

#include <gtest/gtest.h>

namespace TextUtilitiesTests {

using namespace platform;

namespace {

// U+0065 U+0301: e with a combining acute accent.
const std::string combiningE = "e\xCC\x81";
// Man, zero-width joiner, woman, zero-width joiner, girl: one family emoji.
const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
// Thumbs up with a skin-tone modifier.
const std::string thumbsUp = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";
// Two regional-indicator flags: DE, FR.
const std::string flags = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";

} // namespace

TEST(TextUtilities, CountsUserPerceivedCharacters)
{
    // The four regional indicators pair up into two flags, and a carriage return with its line
    // feed is one cluster. The last case adds up to 1 + 1 + 1.
    const std::vector<std::pair<std::string, std::size_t>> cases {
        { "", 0 }, { "abc", 3 }, { combiningE, 1 }, { family, 1 }, { thumbsUp, 1 }, { flags, 2 },
        { "\r\n", 1 }, { combiningE + family + "x", 3 },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(graphemeCount(text), expected) << text;
}

TEST(TextUtilities, PrefixNeverSplitsAClusterAndKeepsOriginalBytes)
{
    EXPECT_EQ(prefixGraphemes(combiningE + "x", 1), combiningE);
    EXPECT_EQ(prefixGraphemes(family + "abc", 2), family + "a");
    EXPECT_EQ(prefixGraphemes(thumbsUp + thumbsUp, 1), thumbsUp);
    // Each regional indicator takes four bytes, so the first flag is the first eight bytes.
    EXPECT_EQ(prefixGraphemes(flags, 1), flags.substr(0, 8));
    EXPECT_EQ(prefixGraphemes("abc", 10), "abc");
    EXPECT_EQ(prefixGraphemes("abc", 0), "");
}

TEST(TextUtilities, IllFormedInputCountsEachBadByteAndIsNotAltered)
{
    // The literal is split so that "b" is not read as another digit of the hexadecimal escape.
    const std::string broken = "a\xFF" "b";
    EXPECT_EQ(graphemeCount(broken), 3u);
    EXPECT_EQ(prefixGraphemes(broken, 2), "a\xFF");
    EXPECT_EQ(normalizeNFC(broken), broken);
}

TEST(TextUtilities, NormalizesToComposedForm)
{
    // In the last case substr(1) drops the "e" and leaves only the accent, which then composes
    // with the "e" of "Fe". The family emoji has no composed form and stays as it is.
    const std::vector<std::pair<std::string, std::string>> cases {
        { combiningE, "\xC3\xA9" },
        { "\xC3\xA9", "\xC3\xA9" },
        { family, family },
        // ASCII is its own composed form, a combining mark after it is not.
        { "Frog.wav", "Frog.wav" },
        { "", "" },
        { "Fe" + combiningE.substr(1) + ".wav", "F\xC3\xA9.wav" },
    };
    for (const auto& [text, composed] : cases)
        EXPECT_EQ(normalizeNFC(text), composed) << text;
}

TEST(TextUtilities, ValidatesUTF8)
{
    // The cases marked U+10FFFF and beyond it are neighbours: the last code point allowed and the
    // first one refused.
    const std::vector<std::pair<std::string, bool>> cases {
        { "", true },
        { "plain", true },
        { "\xC3\xA9", true },
        { "\xF0\x9F\x98\x80", true },
        { "\xF4\x8F\xBF\xBF", true },   // U+10FFFF
        { "\xC0\xAF", false },          // overlong
        { "\xE0\x80\xAF", false },      // overlong
        { "\xED\xA0\x80", false },      // surrogate
        { "\xF4\x90\x80\x80", false },  // beyond U+10FFFF
        { "\xE2\x82", false },          // truncated
        { "\x80", false },              // stray continuation
        { "\xF5\x80\x80\x80", false },
    };
    for (const auto& [bytes, valid] : cases)
        EXPECT_EQ(isValidUTF8(bytes), valid) << ::testing::PrintToString(bytes);
}

TEST(TextUtilities, ConvertsUTF16AndRejectsUnpairedSurrogates)
{
    EXPECT_EQ(utf16ToUTF8(u"A\u00E9\U0001F600"), std::optional<std::string>("A\xC3\xA9\xF0\x9F\x98\x80"));
    // Built from numbers because a literal may not name a lone surrogate. The three cases are a
    // high half at the end, a low half with none before it, and a high half followed by an
    // ordinary letter.
    EXPECT_EQ(utf16ToUTF8(std::u16string(1, char16_t(0xD83D))), std::nullopt);
    EXPECT_EQ(utf16ToUTF8(std::u16string { char16_t(0xDE00), u'a' }), std::nullopt);
    EXPECT_EQ(utf16ToUTF8(std::u16string { char16_t(0xD83D), u'a' }), std::nullopt);

    EXPECT_EQ(utf8ToUTF16("A\xC3\xA9\xF0\x9F\x98\x80"), std::optional<std::u16string>(u"A\u00E9\U0001F600"));
    EXPECT_EQ(utf8ToUTF16("\xFF"), std::nullopt);
}

TEST(TextUtilities, AppendsOnlyScalarValues)
{
    std::string out;
    EXPECT_TRUE(appendUTF8(out, U'\u00E9'));
    EXPECT_TRUE(appendUTF8(out, U'\U0001F600'));
    EXPECT_FALSE(appendUTF8(out, 0xD800));
    EXPECT_FALSE(appendUTF8(out, 0x110000));
    // Two bytes and four bytes: the refused values added nothing to the string.
    EXPECT_EQ(out, "\xC3\xA9\xF0\x9F\x98\x80");
}

} // namespace TextUtilitiesTests
