/*
 * Feeds Markdown texts straight to the about parser and compares the blocks it returns or the
 * error it gives. Two tables carry most of the work: one pairs texts with the blocks expected, the
 * other with the message expected. They fix a narrow form of Markdown, in which headings, bullets,
 * paragraphs and setting directives become blocks, some other marks stay as plain text, and others
 * are refused. Settings documents must also place the settings of the saver whose name is passed
 * in.
 */
#include "AboutContent/Shared/AboutMarkdown.h"
#include "AboutContent/Shared/AboutSettings.h"

#include <gtest/gtest.h>

namespace hv::AboutMarkdownTests {
namespace {

using Kind = AboutBlock::Kind;

// The id is the block's place in the document, counted from 0 across all kinds of block.
AboutBlock heading(std::int64_t id, int level, std::string text) { return { id, AboutBlock::Heading { level }, std::move(text) }; }
AboutBlock paragraph(std::int64_t id, std::string text) { return { id, AboutBlock::Paragraph {}, std::move(text) }; }
AboutBlock bullet(std::int64_t id, std::string text) { return { id, AboutBlock::Bullet {}, std::move(text) }; }
// A setting block carries its key in the kind and leaves the text empty.
AboutBlock setting(std::int64_t id, std::string key) { return { id, AboutBlock::Setting { std::move(key) }, {} }; }

// A complete Starfold Settings document, with `middle` between its directives.
std::string starfoldSettings(const std::string& middle)
{
    // The middle text gets lines of its own after the first directive. A StarfoldSpeed directive
    // placed there therefore comes before the regular one, and the document holds it twice.
    return "{{setting:StarfoldStarCount}}\n" + middle + "\n{{setting:StarfoldSpeed}}\n{{setting:StarfoldFrameRate}}\n";
}

TEST(AboutMarkdown, AcceptedDocuments)
{
    struct Case {
        std::string name;
        std::string text;
        std::vector<AboutBlock> blocks;
        AboutTab tab = AboutTab::overview;
    };
    // CR and LF each end a line, so CR LF leaves an empty line and splits the paragraph, where a
    // lone LF would join the lines. U+2028 and U+0085 end lines too. The literals around them are
    // cut in pieces because b and c are hex digits and would be read as part of the escape before
    // them. A combining mark after a dash and space joins the space, so the line no longer starts
    // as a bullet.
    const Case cases[] = {
        { "heading levels", "# One\n## Two\n### Three", { heading(0, 1, "One"), heading(1, 2, "Two"), heading(2, 3, "Three") } },
        { "second space stays in the heading", "#  Word", { heading(0, 1, " Word") } },
        { "lines join into one paragraph", "a\n  b \nc\n\nd", { paragraph(0, "a b c"), paragraph(1, "d") } },
        { "CR LF leaves an empty line", "a\r\nb\r\n", { paragraph(0, "a"), paragraph(1, "b") } },
        { "other line ends", "a\xe2\x80\xa8" "b\xc2\x85" "c", { paragraph(0, "a b c") } },
        { "bullets", "Intro\n- one\n- *two*", { paragraph(0, "Intro"), bullet(1, "one"), bullet(2, "*two*") } },
        { "ordered list stays text", "1. first\n2. second", { paragraph(0, "1. first 2. second") } },
        { "plus and star lists stay text", "+ x\n* y", { paragraph(0, "+ x * y") } },
        { "dash without space stays text", "-word", { paragraph(0, "-word") } },
        { "dash, space and combining mark stay text", "- \xcc\x81word", { paragraph(0, "- \xcc\x81word") } },
        { "two hyphens stay text", "--word", { paragraph(0, "--word") } },
        { "setext underline stays text", "Title\n===", { paragraph(0, "Title ===") } },
        { "link reference definition stays text", "[a]: https://example.com", { paragraph(0, "[a]: https://example.com") } },
        { "three-space indent", "   indented", { paragraph(0, "indented") } },
        { "inline markup mid-line", "a <b> `code` **bold** ~~gone~~", { paragraph(0, "a <b> `code` **bold** ~~gone~~") } },
        { "links of the three schemes", "[a](HTTPS://x.example) [b](http://x) [c](mailto:me@x.example) <https://y.example>",
            { paragraph(0, "[a](HTTPS://x.example) [b](http://x) [c](mailto:me@x.example) <https://y.example>") } },
        { "link syntax in code is no link", "`[a](ftp://x)`", { paragraph(0, "`[a](ftp://x)`") } },
        { "escaped link is no link", "\\[a](ftp://x)", { paragraph(0, "\\[a](ftp://x)") } },
        { "settings directives", starfoldSettings("## Note"),
            { setting(0, "StarfoldStarCount"), heading(1, 2, "Note"), setting(2, "StarfoldSpeed"), setting(3, "StarfoldFrameRate") },
            AboutTab::settings },
    };
    for (const Case& test : cases) {
        const auto blocks = AboutMarkdown::parse(test.text, test.tab, "Starfold");
        // Stops the test at the first refused text, since there would be no blocks to compare
        // below.
        ASSERT_TRUE(blocks) << test.name << ": " << blocks.error().description;
        EXPECT_EQ(*blocks, test.blocks) << test.name;
    }
}

TEST(AboutMarkdown, RejectedDocuments)
{
    const std::string general = AboutMarkdown::generalMessage;
    const std::string headingMessage = AboutMarkdown::headingMessage;
    // Only the beginning of a message: the directive at fault follows it, without the white space
    // around it. The indented "{{setting:Nope}}" case below is reported with its spaces dropped.
    const std::string directive = AboutMarkdown::directiveMessage;
    struct Case {
        std::string name;
        std::string text;
        std::string message;
        AboutTab tab = AboutTab::overview;
    };
    // Exactly at the limit: refused with one more byte in the first case, accepted as it is after
    // the loop.
    std::string largest = std::string(AboutMarkdown::byteLimit, 'a');
    // A directive followed by more text is not read as one and gets the general message, whereas
    // one alone on its line but unknown, empty, repeated or on the wrong tab is named in the
    // error. One left out gives settingsMessage with no name added. Links are checked in
    // paragraphs, bullets and headings, and inside emphasis too.
    const Case cases[] = {
        { "one byte too large", largest + "a", AboutMarkdown::contentMessage },
        { "white space only", " \t\r\n\xe2\x80\xa8\n", AboutMarkdown::contentMessage },
        { "empty", "", AboutMarkdown::contentMessage },
        { "four hashes", "#### Four", headingMessage },
        { "hash without space", "#Word", headingMessage },
        { "lone hash", "#", headingMessage },
        { "hash and combining mark", "# \xcc\x81word", headingMessage },
        // A prepended mark joins the closing braces, so the line is no directive.
        { "directive closed after a prepended mark", starfoldSettings("{{setting:x\xd8\x80}}"), general, AboutTab::settings },
        { "indented bullet", " - one", general },
        { "bullet indented twice", "  - one", general },
        { "four-space indent", "    code", general },
        { "tab indent", "\tcode", general },
        { "thematic break", "---", general },
        { "fence", "```", general },
        { "tilde fence", "~~~", general },
        { "quote", "> quoted", general },
        { "table", "| a | b |", general },
        { "html", "<b>bold</b>", general },
        { "image", "see ![x](https://x.example/a.png)", general },
        { "braces", "a {{b", general },
        { "directive with more text", "{{setting:StarfoldSpeed}} more", general, AboutTab::settings },
        { "directive on the overview", "{{setting:StarfoldSpeed}}", directive + "{{setting:StarfoldSpeed}}" },
        { "unknown directive", starfoldSettings("  {{setting:Nope}} "), directive + "{{setting:Nope}}", AboutTab::settings },
        { "empty directive", starfoldSettings("{{setting:}}"), directive + "{{setting:}}", AboutTab::settings },
        { "directive given twice", starfoldSettings("{{setting:StarfoldSpeed}}"), directive + "{{setting:StarfoldSpeed}}", AboutTab::settings },
        { "directive left out", "{{setting:StarfoldSpeed}}\n{{setting:StarfoldFrameRate}}", AboutMarkdown::settingsMessage, AboutTab::settings },
        { "ftp link", "[a](ftp://x.example)", AboutMarkdown::linkMessage },
        { "relative link", "[a](about.html)", AboutMarkdown::linkMessage },
        { "javascript link in a bullet", "- [a](javascript:alert(1))", AboutMarkdown::linkMessage },
        { "file autolink in a heading", "# <file:///etc/passwd>", AboutMarkdown::linkMessage },
        { "empty destination", "[a]()", AboutMarkdown::linkMessage },
        { "link inside emphasis", "*see [a](x:y)*", AboutMarkdown::linkMessage },
    };
    for (const Case& test : cases) {
        const auto blocks = AboutMarkdown::parse(test.text, test.tab, "Starfold");
        ASSERT_FALSE(blocks) << test.name;
        // The domain tells the parser's own refusals from an error of the inline reader, which the
        // check after the loop expects.
        EXPECT_EQ(blocks.error().domain, AboutFailure::errorDomain) << test.name;
        EXPECT_EQ(blocks.error().description, test.message) << test.name;
    }
    EXPECT_TRUE(AboutMarkdown::parse(largest, AboutTab::overview, "Starfold"));
    // Not UTF-8: the inline reader's own error.
    const auto notText = AboutMarkdown::parse("a\xff", AboutTab::overview, "Starfold");
    ASSERT_FALSE(notText);
    EXPECT_NE(notText.error().domain, AboutFailure::errorDomain);
}

TEST(AboutMarkdown, SettingsOfAnUnknownSaverAreEmpty)
{
    // Saver names are matched by letter case: "starfold" is unknown and gets an empty set, not an
    // error.
    EXPECT_TRUE(AboutSettings::ids("starfold").empty());
    EXPECT_EQ(AboutSettings::ids("Starfold"), (std::set<std::string> { "StarfoldStarCount", "StarfoldSpeed", "StarfoldFrameRate" }));
    // A saver without settings needs no directive.
    const auto blocks = AboutMarkdown::parse("Nothing to set.", AboutTab::settings, "Unknown");
    ASSERT_TRUE(blocks);
    EXPECT_EQ(*blocks, std::vector { paragraph(0, "Nothing to set.") });
}

} // namespace
} // namespace hv::AboutMarkdownTests
