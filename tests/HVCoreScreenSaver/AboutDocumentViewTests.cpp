#include "AboutContent/Shared/AboutDocumentView.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/UI/TextView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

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

// One paragraph drawn alone, four pixels to the point.
std::unique_ptr<platform::BitmapContext> drawnParagraph(const std::string& text)
{
    AboutDocumentView view({ { { 0, Block::Paragraph {}, text } }, "en", false, false, "Starfold" }, "/nonexistent", strings("en"));
    view.layoutForWidth(200);
    auto bitmap = platform::BitmapContext::make(800, static_cast<int>(std::ceil(view.frame().height())) * 4, 4);
    view.display(*bitmap);
    return bitmap;
}

bool inked(const platform::BitmapContext& bitmap, int x, int y) { return bitmap.pixelAt(x, y).a > 127; }

// The rows that hold ink, top (row 0 at the top) to bottom, exclusive.
std::pair<int, int> inkRows(const platform::BitmapContext& bitmap)
{
    int top = bitmap.pixelHeight(), bottom = 0;
    for (int y = 0; y < bitmap.pixelHeight(); ++y) {
        for (int x = 0; x < bitmap.pixelWidth(); ++x) {
            if (inked(bitmap, x, y)) {
                top = std::min(top, y);
                bottom = y + 1;
            }
        }
    }
    return { top, bottom };
}

// How far right the ink's middle lies in the top quarter of its rows from
// where it lies in the bottom quarter, as a share of its height.
double lean(const platform::BitmapContext& bitmap)
{
    const auto [top, bottom] = inkRows(bitmap);
    const int quarter = std::max((bottom - top) / 4, 1);
    const auto middle = [&](int from, int to) {
        double sum = 0, count = 0;
        for (int y = from; y < to; ++y) {
            for (int x = 0; x < bitmap.pixelWidth(); ++x) {
                if (inked(bitmap, x, y))
                    sum += x, ++count;
            }
        }
        return count > 0 ? sum / count : 0;
    };
    return (middle(top, top + quarter) - middle(bottom - quarter, bottom)) / std::max(bottom - top, 1);
}

TEST(AboutDocumentView, EmphasisLeans)
{
    const auto plain = drawnParagraph("lIl lIl");
    const auto emphasised = drawnParagraph("*lIl lIl*");
    EXPECT_NE(plain->unpremultipliedRGBA(), emphasised->unpremultipliedRGBA());
    EXPECT_LT(std::abs(lean(*plain)), 0.03);
    EXPECT_GT(lean(*emphasised), 0.1) << "a slanted face leans by about a fifth of its height";
}

// Where the struck word has ink the plain one has not, rows across much of
// the word: a line, in the middle half of the letters' height.
TEST(AboutDocumentView, StruckTextIsCrossedThroughItsMiddle)
{
    const auto plain = drawnParagraph("mmmm");
    const auto struck = drawnParagraph("~~mmmm~~");
    const auto [top, bottom] = inkRows(*plain);
    int left = plain->pixelWidth(), right = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < plain->pixelWidth(); ++x) {
            if (inked(*plain, x, y))
                left = std::min(left, x), right = std::max(right, x + 1);
        }
    }
    int lineRows = 0;
    for (int y = 0; y < plain->pixelHeight(); ++y) {
        int added = 0;
        for (int x = 0; x < plain->pixelWidth(); ++x)
            added += inked(*struck, x, y) && !inked(*plain, x, y);
        if (added <= (right - left) / 3)
            continue;
        ++lineRows;
        const int quarter = (bottom - top) / 4;
        EXPECT_GE(y, top + quarter) << "row " << y;
        EXPECT_LT(y, bottom - quarter) << "row " << y;
    }
    EXPECT_GT(lineRows, 0);
}

// The columns, in points, that hold ink of a view drawn at two pixels a
// point; empty when it drew nothing.
std::optional<std::pair<double, double>> inkColumns(const platform::BitmapContext& bitmap, const platform::Rect& frame)
{
    std::optional<std::pair<double, double>> columns;
    for (int y = static_cast<int>(2 * (bitmap.size().height - frame.maxY())); y < static_cast<int>(2 * (bitmap.size().height - frame.minY())); ++y) {
        for (int x = static_cast<int>(2 * frame.minX()); x < static_cast<int>(2 * frame.maxX()); ++x) {
            if (!inked(bitmap, x, y))
                continue;
            const double left = x / 2.0, right = (x + 1) / 2.0;
            columns = columns ? std::pair { std::min(columns->first, left), std::max(columns->second, right) } : std::pair { left, right };
        }
    }
    return columns;
}

// A bullet's text stands 10 points from its sign (give or take the letters'
// own side bearings and the text's width rounded up to whole points), on
// the sign's trailing side in the sheet's direction,
// whichever way the text itself runs: short or wrapped, in its own
// language's sheet or as an English fallback in an Arabic one.
TEST(AboutDocumentView, ABulletsTextStandsTenPointsFromItsSign)
{
    const std::string longEnglish = "Choose the look, the number of beams and, for the rainbow, their speed and width.";
    const std::string longArabic = "اختر المظهر وعدد الأشعة، وللقوس سرعتها وعرضها، ثم شاهد الشاشة وهي تتغير أمامك ببطء.";
    const struct {
        const char* name;
        std::string text;
        const char* language;
        bool fallback;
        const char* sheet;
    } cases[] = {
        { "English", "Short.", "en", false, "en" },
        { "English, wrapped", longEnglish, "en", false, "en" },
        { "Arabic", "قصير.", "ar", false, "ar" },
        { "Arabic, wrapped", longArabic, "ar", false, "ar" },
        { "English in an Arabic sheet", "Short.", "en", true, "ar" },
        { "English in an Arabic sheet, wrapped", longEnglish, "en", true, "ar" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AboutDocumentView view({ { { 0, Block::Bullet {}, c.text } }, c.language, c.fallback, false, "Starfold" }, "/nonexistent", strings(c.sheet));
        view.layoutForWidth(300);
        auto bitmap = platform::BitmapContext::make(600, static_cast<int>(std::ceil(view.frame().height())) * 2, 2);
        view.display(*bitmap);
        const auto& row = *view.rows().back();
        const auto inView = [&](const platform::View& part) {
            return platform::Rect { row.frame().minX() + part.frame().minX(), row.frame().minY() + part.frame().minY(), part.frame().width(),
                part.frame().height() };
        };
        const auto sign = inkColumns(*bitmap, inView(*row.subviews()[0]));
        const auto text = inkColumns(*bitmap, inView(*row.subviews()[1]));
        ASSERT_TRUE(sign && text);
        const bool rightToLeft = std::string(c.sheet) == "ar";
        const double gap = rightToLeft ? sign->first - text->second : text->first - sign->second;
        EXPECT_GE(gap, 10);
        EXPECT_LE(gap, 15);
    }
}

} // namespace
} // namespace hv::AboutDocumentViewTests
