/*
 * Runs a table of Markdown snippets through InlineMarkdown::parse and compares the resulting runs,
 * each a piece of text with style bits and an optional link. Block syntax and unmatched markers
 * must come back as plain text, and malformed UTF-8 must give no result. A second test feeds
 * thousands of nested brackets, to pin down that deep input still parses and loses no text.
 */
#include "Platform/Foundation/InlineMarkdown.h"

// The case table gives each run only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <gtest/gtest.h>

namespace platform::InlineMarkdownTests {
namespace {

using MarkdownRun = InlineMarkdown::Run;
constexpr std::uint8_t em = InlineMarkdown::emphasized;
constexpr std::uint8_t strong = InlineMarkdown::stronglyEmphasized;
constexpr std::uint8_t code = InlineMarkdown::code;
constexpr std::uint8_t strike = InlineMarkdown::strikethrough;

TEST(InlineMarkdown, ReadsInlineSyntaxOnly)
{
    // A source and the exact runs it must give, in order; adjacent text of one style is expected
    // as a single run.
    struct Case {
        std::string source;
        std::vector<MarkdownRun> runs;
    };
    // Surplus markers stay in the text: "***b**" has three stars before and two after, so two
    // pairs make b strong and the third star becomes its own run.
    const Case cases[] = {
        { "plain  text ", { { "plain  text " } } },
        { "a *b* c", { { "a " }, { "b", em }, { " c" } } },
        { "**b** and __c__", { { "b", strong }, { " and " }, { "c", strong } } },
        { "***b***", { { "b", em | strong } } },
        { "***b**", { { "*" }, { "b", strong } } },
        { "snake_case_name", { { "snake_case_name" } } },
        { "a * b *", { { "a * b *" } } },
        { "~~gone~~ ~x~ ~~~no~~~", { { "gone", strike }, { " " }, { "x", strike }, { " ~~~no~~~" } } },
        { "`a *b*` ``c ` d``", { { "a *b*", code }, { " " }, { "c ` d", code } } },
        { "`open", { { "`open" } } },
        { "\\*not\\*", { { "*not*" } } },
        { "[a *b*](https://x \"t\")!", { { "a ", 0, "https://x" }, { "b", em, "https://x" }, { "!" } } },
        { "[a](<b c>)", { { "a", 0, "b c" } } },
        { "[a](x(y)z)", { { "a", 0, "x(y)z" } } },
        { "[a] (x)", { { "[a] (x)" } } },
        { "[a](x", { { "[a](x" } } },
        { "[[a](x)](y)", { { "[" }, { "a", 0, "x" }, { "](y)" } } },
        { "[](x)", { { "", 0, "x" } } },
        { "<https://x.example/a> <me@x.example> <b>", { { "https://x.example/a", 0, "https://x.example/a" }, { " " },
                                                         { "me@x.example", 0, "mailto:me@x.example" }, { " <b>" } } },
        { "# not a heading\n- not a list", { { "# not a heading\n- not a list" } } },
    };
    for (const Case& test : cases) {
        const auto runs = InlineMarkdown::parse(test.source);
        ASSERT_TRUE(runs) << test.source;
        EXPECT_EQ(*runs, test.runs) << test.source;
    }
    // 0xC3 opens a two-byte UTF-8 sequence whose second byte is absent here, so parse returns no
    // value instead of runs.
    EXPECT_FALSE(InlineMarkdown::parse("\xc3"));
}

TEST(InlineMarkdown, DeepNestingStaysText)
{
    // The source is 5000 brackets, one letter and 5000 times four characters, 25001 in all.
    std::string deep = std::string(5000, '[') + "a";
    for (int link = 0; link < 5000; ++link)
        deep += "](x)";
    const auto runs = InlineMarkdown::parse(deep);
    ASSERT_TRUE(runs);
    // Only the innermost link within reach is read; around it the syntax is text.
    std::size_t length = 0;
    std::size_t linked = 0;
    for (const MarkdownRun& run : *runs) {
        length += run.text.size();
        linked += run.link ? 1 : 0;
    }
    // One link is read, so only its five syntax characters vanish: 25001 - 5 = 24996 characters of
    // text remain.
    EXPECT_EQ(length, deep.size() - std::string("[](x)").size());
    EXPECT_EQ(linked, 1u);
}

} // namespace
} // namespace platform::InlineMarkdownTests
