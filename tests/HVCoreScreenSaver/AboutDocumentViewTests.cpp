#include "AboutContent/Shared/AboutDocumentView.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/TextView.h"

#include <gtest/gtest.h>

namespace hv::AboutDocumentViewTests {
namespace {

using Block = AboutBlock;

AboutStrings strings(const char* language)
{
    return AboutStrings(language, platform::Bundle::open(HV_SOURCE_ROOT "/Resources/HVCoreScreenSaver"));
}

// The text shown by each row: a text view's own, or its parts' joined by "|".
std::vector<std::string> shown(const AboutDocumentView& view)
{
    std::vector<std::string> result;
    for (auto* row : view.rows()) {
        std::string text = row->accessibilityValue();
        for (const auto& part : row->subviews())
            text += (text.empty() ? "" : "|") + part->accessibilityValue();
        result.push_back(text);
    }
    return result;
}

const std::vector<Block> blocks {
    { 0, Block::Heading { 1 }, "Stars" },
    { 1, Block::Paragraph {}, "A *flight* with [a link](https://www.halvorn.example) and `code`." },
    { 2, Block::Bullet {}, "One **bullet**" },
    { 3, Block::Setting { "StarfoldSpeed" }, "" },
    { 4, Block::Setting { "CellfallDensity" }, "" },
};

TEST(AboutDocumentView, NotesThenBlocksWithSettingsLines)
{
    const AboutDocumentView fallback({ blocks, "en", true, false, "Starfold" }, "/nonexistent", strings("fr"));
    EXPECT_EQ(shown(fallback), (std::vector<std::string> {
                                   "Contenu affiché en anglais.",
                                   "Stars",
                                   "A flight with a link and code.",
                                   "•|One bullet",
                                   "Speed (%)|25–200" "\u00A0" "% · Par défaut : 100" "\u00A0" "%",
                                   "Contenu indisponible.",
                               }));
    const AboutDocumentView plain({ blocks, "en", false, false, "Starfold" }, "/nonexistent", strings("en"));
    EXPECT_EQ(shown(plain).front(), "Stars");
    EXPECT_EQ(plain.rows().front()->accessibilityTraits(), std::vector<std::string> { "header" });
    // Unavailable shows its note alone, whatever the blocks.
    const AboutDocumentView unavailable({ blocks, "fr", false, true, "Starfold" }, "/nonexistent", strings("en"));
    EXPECT_EQ(shown(unavailable), std::vector<std::string> { "Content is unavailable." });
}

TEST(AboutDocumentView, LinksAreLiveAndTextRunsInTheDocumentsDirection)
{
    AboutDocumentView arabic({ { { 0, Block::Paragraph {}, "نص [رابط](https://www.halvorn.example)" } }, "ar", false, false, "Starfold" },
        "/nonexistent", strings("en"));
    auto& paragraph = dynamic_cast<platform::TextView&>(*arabic.rows().front());
    EXPECT_EQ(paragraph.attributedString().firstStyle().paragraph.baseWritingDirection, platform::WritingDirection::rightToLeft);
    ASSERT_EQ(paragraph.links().size(), 1u);
    std::string opened;
    paragraph.setLinkHandler([&](const std::string& url) {
        opened = url;
        return true;
    });
    EXPECT_TRUE(paragraph.activateLink(0));
    EXPECT_EQ(opened, "https://www.halvorn.example");
    EXPECT_EQ(paragraph.copyText(), "نص رابط");

    // An English document in an Arabic sheet reads left to right.
    AboutDocumentView english({ { { 0, Block::Paragraph {}, "Text" } }, "en", true, false, "Starfold" }, "/nonexistent", strings("ar"));
    auto& note = dynamic_cast<platform::TextView&>(*english.rows()[0]);
    auto& text = dynamic_cast<platform::TextView&>(*english.rows()[1]);
    EXPECT_EQ(note.attributedString().firstStyle().paragraph.baseWritingDirection, platform::WritingDirection::rightToLeft);
    EXPECT_EQ(text.attributedString().firstStyle().paragraph.baseWritingDirection, platform::WritingDirection::leftToRight);
    english.layoutForWidth(300);
    EXPECT_GT(english.frame().height(), 0);
    EXPECT_GT(note.frame().minY(), text.frame().maxY());
}

} // namespace
} // namespace hv::AboutDocumentViewTests
