/*
 * Checks the parser for strings files, which turns bytes into a table of keys and values or into
 * an error with a domain, a code and a description. Most tests hand bytes straight to
 * `StringsTable::parse`, the successful ones through a helper that reports the parser's message;
 * the last goes through a file on disk. Input passes two stages that fail with different codes:
 * bytes that do not decode as text, and text that does not follow the syntax.
 */
#include "Platform/Foundation/StringsTable.h"

#include "FoundationFixtures.h"

#include <gtest/gtest.h>

namespace StringsTableTests {

using namespace platform;
using platform::testing::utf16WithByteOrderMark;

namespace {

// On a parse error this records a failure and returns an empty table, so the caller's comparison
// still runs.
StringsTable::Entries parsed(std::string_view bytes)
{
    auto table = StringsTable::parse(bytes);
    EXPECT_TRUE(table) << (table ? "" : table.error().description);
    return table ? table->entries() : StringsTable::Entries {};
}

} // namespace

TEST(StringsTable, ReadsEntriesCommentsAndEscapes)
{
    // The URL shows that two slashes inside quotes do not start a comment. The emoji is written as
    // two escapes that must be joined: D83D and DE00 give 10000 + (3D * 400) + 200 = 1F600 in
    // hexadecimal. The "e" after \x9F is a separate literal because C++ would otherwise read it as
    // another hex digit.
    const auto entries = parsed(
        "/* A block comment\n spanning lines with \"quotes\" = ; */\n"
        "// a line comment\n"
        "\"title\" = \"Done\";\n"
        "\"quote\"=\"say \\\"hi\\\"\"; // trailing comment\n"
        "\"path\" = \"a\\\\b\";\n"
        "\"lines\" = \"one\\ntwo\\tthree\\rfour\";\n"
        "\"accent\" = \"caf\\U00e9\";\n"
        "\"emoji\" = \"\\UD83D\\uDE00\";\n"
        "\"url\" = \"http://example.com/a\";\n"
        "\"utf8\" = \"Gr\xC3\xBC\xC3\x9F" "e\";\n"
        "\"empty\" = \"\";\n");
    const StringsTable::Entries expected {
        { "title", "Done" },
        { "quote", "say \"hi\"" },
        { "path", "a\\b" },
        { "lines", "one\ntwo\tthree\rfour" },
        { "accent", "caf\xC3\xA9" },
        { "emoji", "\xF0\x9F\x98\x80" },
        { "url", "http://example.com/a" },
        { "utf8", "Gr\xC3\xBC\xC3\x9F" "e" },
        { "empty", "" },
    };
    EXPECT_EQ(entries, expected);
}

TEST(StringsTable, AcceptsUnquotedKeysSelfValuedKeysAndLaterEntriesWin)
{
    // A key without a value stands for itself, and a repeated key keeps its last value.
    const StringsTable::Entries expected { { "simple_key.1", "value" }, { "alone", "alone" }, { "twice", "second" } };
    EXPECT_EQ(parsed("simple_key.1 = value;\n\"alone\";\n\"twice\" = \"first\";\n\"twice\" = \"second\";"), expected);
    // Input without entries is valid and gives an empty table, not an error.
    EXPECT_TRUE(parsed("").empty());
    EXPECT_TRUE(parsed("  /* only a comment */ // and another").empty());
}

TEST(StringsTable, DecodesEveryByteOrderMark)
{
    // The emoji lies outside the 16-bit range, so in UTF-16 it takes a surrogate pair and tests
    // that decoding as well.
    const std::u16string text = u"/* c */ \"greeting\" = \"Gr\u00FC\u00DF \U0001F600\";";
    const std::string utf8 = "/* c */ \"greeting\" = \"Gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80\";";
    const StringsTable::Entries expected { { "greeting", "Gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80" } };
    // The same text in four forms: UTF-8 without a mark, UTF-8 with one, and UTF-16 in both byte
    // orders. The first four bytes tell them apart in a failure message.
    for (const std::string& bytes : { utf8, "\xEF\xBB\xBF" + utf8, utf16WithByteOrderMark(text, true), utf16WithByteOrderMark(text, false) })
        EXPECT_EQ(parsed(bytes), expected) << ::testing::PrintToString(bytes.substr(0, 4));
}

TEST(StringsTable, RejectsMalformedInputWithAnError)
{
    // A lone surrogate written as an escape is a syntax error, because the bytes around it are
    // valid text; a lone surrogate in the UTF-16 data itself is an encoding error.
    const std::vector<std::pair<std::string, std::int64_t>> cases {
        { "\"key\" = \"unterminated;", StringsTable::readCorruptErrorCode },
        { "\"key\" = \"value\"", StringsTable::readCorruptErrorCode },           // no semicolon
        { "\"key\" = \"value\" \"other\";", StringsTable::readCorruptErrorCode },
        { "\"key\" = ;", StringsTable::readCorruptErrorCode },
        { "\"key\" = \"v\"; /* open comment", StringsTable::readCorruptErrorCode },
        { "= \"value\";", StringsTable::readCorruptErrorCode },
        { "\"key\" = \"\\U\";", StringsTable::readCorruptErrorCode },            // no digits
        { "\"key\" = \"\\UD83D\";", StringsTable::readCorruptErrorCode },        // lone high surrogate
        { "\"key\" = \"\\UDE00\";", StringsTable::readCorruptErrorCode },        // lone low surrogate
        { "\"key\" = \"\\", StringsTable::readCorruptErrorCode },
        { "\"k\xFF\" = \"v\";", StringsTable::inapplicableEncodingErrorCode },   // ill-formed UTF-8
        { "\xFF\xFE\x22", StringsTable::inapplicableEncodingErrorCode },          // odd UTF-16 length
        { utf16WithByteOrderMark(std::u16string(1, char16_t(0xD800)), true), StringsTable::inapplicableEncodingErrorCode },
    };
    for (const auto& [bytes, code] : cases) {
        auto table = StringsTable::parse(bytes);
        ASSERT_FALSE(table) << ::testing::PrintToString(bytes);
        EXPECT_EQ(table.error().domain, cocoaErrorDomain);
        EXPECT_EQ(table.error().code, code) << ::testing::PrintToString(bytes);
        EXPECT_FALSE(table.error().description.empty());
    }
}

TEST(StringsTable, ReportsTheLineOfAFault)
{
    auto table = StringsTable::parse("\"a\" = \"1\";\n\"b\" = \"2\";\n\"c\" = \"3\"\n");
    ASSERT_FALSE(table);
    EXPECT_NE(table.error().description.find("line 4"), std::string::npos) << table.error().description;
}

TEST(StringsTable, RefusesOversizedInput)
{
    // Spaces alone would parse as an empty table, so the size, one byte over the limit, is the
    // only reason to refuse this.
    const std::string huge(StringsTable::maximumSize + 1, ' ');
    auto table = StringsTable::parse(huge);
    ASSERT_FALSE(table);
    EXPECT_EQ(table.error().code, 263);
}

TEST(StringsTable, ReadsFilesAndReportsMissingOnes)
{
    platform::testing::TemporaryDirectory directory;
    // Written as UTF-16, so reading from disk has to honour the byte order mark just as `parse`
    // does.
    platform::testing::writeFile(directory / "Saver.strings", utf16WithByteOrderMark(u"\"done\" = \"Fertig\";", true));
    auto table = StringsTable::readFile((directory / "Saver.strings").string());
    ASSERT_TRUE(table);
    EXPECT_EQ(table->lookup("done"), std::optional<std::string>("Fertig"));
    // An unknown key gives no value; the key itself is not handed back in its place.
    EXPECT_EQ(table->lookup("missing"), std::nullopt);
    EXPECT_EQ(table->dictionaryValue(), Value(Value::Dictionary { { "done", Value("Fertig") } }));

    auto missing = StringsTable::readFile((directory / "Absent.strings").string());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, 260);
}

} // namespace StringsTableTests
