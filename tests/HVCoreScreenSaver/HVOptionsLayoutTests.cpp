/*
 * Checks how HVOptionsLayout::localize fits a tree of views to the language of a saver context.
 * The fixture writes a small saver bundle for a language and builds a context from it; a test then
 * hands localize a row of buttons, a generated form or a lone view and reads back frames,
 * directions, alignments and fonts. Mirroring works on the current frames, so a second call undoes
 * the first. Sheet buttons also get a font size chosen from their title and width, so both must be
 * set before the call.
 */
#include "HVCoreScreenSaver/Options/HVEffectOptions.h"
#include "HVCoreScreenSaver/Options/HVOptionsLayout.h"
#include "HVCoreScreenSaver/Runtime/HVSaverContext.h"
#include "Platform/Foundation/Locale.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "Platform/Graphics/Text/Font.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ControlDrawing.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/UserInterfaceLayoutDirection.h"
#include "tests/HVCoreScreenSaver/TestSupport.h"

#include <gtest/gtest.h>

namespace HVOptionsLayoutTests {

using namespace hv;
using platform::Rect;
using platform::UserInterfaceLayoutDirection;

namespace {

class OptionsLayoutTest : public ::testing::Test {
protected:
    // The override is static and outlives the fixture, so it is cleared for the tests that follow.
    void TearDown() override { platform::Locale::setPreferredLanguagesOverride(std::nullopt); }

    // A saver localized in English and in `language`, read in `language`.
    HVSaverContext contextIn(const std::string& language)
    {
        // The override is set before the context is made, so that the context is built with this
        // language preferred. For "en" the list below names the same language twice, with the same
        // text.
        platform::Locale::setPreferredLanguagesOverride(std::vector<std::string> { language });
        auto bundle = test::SaverBundleFixture { "Layout-" + language + ".saver", test::plistString("CFBundleIdentifier", "com.test.layout"),
            { { "en", "\"x\" = \"x\";\n" }, { language, "\"x\" = \"x\";\n" } } }
                          .write(directory.path());
        return *HVSaverContext::make(bundle);
    }

    // The options sheet's row: About…, Revert to Defaults, Done.
    static std::shared_ptr<platform::View> actionsRow()
    {
        auto row = std::make_shared<platform::View>(Rect { 0, 0, 512, 32 });
        for (const auto& [identifier, x, width] : { std::tuple { "options.about", 0.0, 248.0 }, std::tuple { "options.revertDefaults", 256.0, 124.0 },
                 std::tuple { "options.done", 388.0, 124.0 } }) {
            // The frames leave gaps of 8 and fill the row: 248 + 8 + 124 + 8 + 124 = 512. The
            // mirrored positions expected below depend on these numbers.
            auto button = std::make_shared<platform::Button>(Rect { x, 0, width, 32 });
            button->setTitle("Done");
            button->setIdentifier(identifier);
            row->addSubview(button);
        }
        return row;
    }

    test::TemporaryDirectory directory;
};

} // namespace

TEST_F(OptionsLayoutTest, MirrorsTheActionsRowOnlyForRightToLeftLanguages)
{
    struct Case {
        const char* language;
        UserInterfaceLayoutDirection direction;
        double aboutX, revertX, doneX;
        platform::TextAlignment labels;
    };
    // A mirrored x is the row's width less the old x and the view's own width: About goes to 512 -
    // 0 - 248 = 264, Revert to 512 - 256 - 124 = 132 and Done to 512 - 388 - 124 = 0.
    const Case cases[] = {
        { "en", UserInterfaceLayoutDirection::leftToRight, 0, 256, 388, platform::TextAlignment::left },
        { "he", UserInterfaceLayoutDirection::rightToLeft, 264, 132, 0, platform::TextAlignment::right },
        { "ar", UserInterfaceLayoutDirection::rightToLeft, 264, 132, 0, platform::TextAlignment::right },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const auto context = contextIn(c.language);
        auto row = actionsRow();
        auto label = std::make_shared<platform::Label>(Rect { 0, 0, 10, 10 }, "Speed");
        auto field = std::make_shared<platform::TextField>(Rect { 0, 0, 10, 10 }, "typed");
        // An alignment that differs from both left and right shows that a text field keeps its
        // own, while the label beside it follows the language. Both sit inside a button, so
        // localize has to reach below the row's direct subviews.
        field->setAlignment(platform::TextAlignment::center);
        row->subviews()[0]->addSubview(label);
        row->subviews()[0]->addSubview(field);
        HVOptionsLayout::localize(*row, context);
        EXPECT_EQ(row->userInterfaceLayoutDirection(), c.direction);
        EXPECT_EQ(row->subviews()[2]->userInterfaceLayoutDirection(), c.direction);
        EXPECT_DOUBLE_EQ(row->subviews()[0]->frame().origin.x, c.aboutX);
        EXPECT_DOUBLE_EQ(row->subviews()[1]->frame().origin.x, c.revertX);
        EXPECT_DOUBLE_EQ(row->subviews()[2]->frame().origin.x, c.doneX);
        EXPECT_EQ(label->alignment(), c.labels);
        EXPECT_EQ(field->alignment(), platform::TextAlignment::center);
    }
}

TEST_F(OptionsLayoutTest, TheGeneratedFormMirrorsInsideItsDocumentAndTheScrollViewStays)
{
    const auto context = contextIn("he");
    HVPreferences preferences({ { "LayoutSpeed", "Speed", HVControl::Kind::integer(1, 10), 5 } }, nullptr);
    HVEffectOptions form(preferences, context, nullptr);
    // Taken before the call, because the scroll view must keep its place while the controls in its
    // document move.
    const auto scrollFrame = form.scrollView().frame();
    HVOptionsLayout::localize(form, context);
    EXPECT_EQ(form.scrollView().frame(), scrollFrame);
    EXPECT_EQ(form.scrollView().userInterfaceLayoutDirection(), UserInterfaceLayoutDirection::rightToLeft);
    // The input starts at x = 0, so its mirrored x is the document's width less its own width,
    // here 125. The value, which stood to its right, ends up near the left edge.
    EXPECT_DOUBLE_EQ(form.inputs().at("LayoutSpeed")->frame().origin.x, 125);
    EXPECT_DOUBLE_EQ(form.values().at("LayoutSpeed")->frame().origin.x, 2);
    // Running it again mirrors back.
    HVOptionsLayout::localize(form, context);
    EXPECT_DOUBLE_EQ(form.inputs().at("LayoutSpeed")->frame().origin.x, 0);
}

TEST_F(OptionsLayoutTest, SheetButtonTitlesShrinkToFitAndOthersKeepTheirFont)
{
    const auto context = contextIn("en");
    struct Case {
        const char* title;
        double width;
        const char* identifier;
        std::optional<double> size; // none: the font is left alone
    };
    // The rows cover a title that fits at the system size, one that needs a smaller size, and one
    // too long even at the smallest size, 11, where shrinking stops. The last row has the same
    // long title under an identifier without the "options." prefix, which leaves the button alone.
    const Case cases[] = {
        { "Done", 124, "options.done", platform::Font::systemFontSize() },
        { "Revert to Defaults", 124, "options.revertDefaults", std::nullopt },
        { "An extraordinarily long title that no font size could ever fit", 124, "options.about", 11 },
        { "An extraordinarily long title that no font size could ever fit", 124, "SheetToggle", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        auto row = std::make_shared<platform::View>(Rect { 0, 0, 512, 32 });
        auto button = std::make_shared<platform::Button>(Rect { 0, 0, c.width, 32 });
        button->setTitle(c.title);
        button->setIdentifier(c.identifier);
        const auto before = button->font();
        row->addSubview(button);
        HVOptionsLayout::localize(*row, context);
        // A button may have no font of its own, so a missing one counts as size 0 on both sides of
        // the comparison.
        if (!std::string(c.identifier).starts_with("options.")) {
            EXPECT_EQ(button->font() ? button->font()->pointSize() : 0, before ? before->pointSize() : 0);
            EXPECT_FALSE(button->wraps());
            continue;
        }
        EXPECT_TRUE(button->wraps());
        ASSERT_TRUE(button->font());
        const double size = button->font()->pointSize();
        if (c.size) {
            EXPECT_DOUBLE_EQ(size, *c.size);
        } else {
            // A middle size: the largest that fits.
            EXPECT_LT(size, platform::Font::systemFontSize());
            EXPECT_GT(size, 11);
            // The exact size depends on the font's measurements, so it is compared with the
            // fitting function, which is given the button's full width, and not with a fixed
            // number.
            EXPECT_DOUBLE_EQ(HVOptionsLayout::fittingFontSize(c.title, c.width), size);
        }
    }
}

// A title the font fitting lets through (narrower than the button's width
// less 16) is drawn on one line: the button's title area is that wide.
TEST_F(OptionsLayoutTest, AFittedTitleIsDrawnOnOneLine)
{
    struct Case {
        const char* language;
        const char* title;
    };
    const Case cases[] = {
        { "en", "Revert to Defaults" },
        { "he", "חזרה לברירות המחדל" },
        { "he", "אודות…" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const auto context = contextIn(c.language);
        auto row = actionsRow();
        auto* button = static_cast<platform::Button*>(row->findViewWithIdentifier("options.revertDefaults"));
        // The title has to be in place before localize, which picks the font size for the title it
        // finds.
        button->setTitle(c.title);
        HVOptionsLayout::localize(*row, context);
        ASSERT_TRUE(button->font());
        // If the title were wider than this, drawing it on several lines would be right, and the
        // check below would prove nothing.
        ASSERT_LE(platform::ControlDrawing::measureText(c.title, button->font()).width, button->bounds().width() - HVOptionsLayout::titleMargin);
        platform::RecordingGraphicsContext drawing(button->bounds().size);
        button->display(drawing);
        const auto texts = drawing.operations(platform::RecordedOperation::Kind::text);
        ASSERT_FALSE(texts.empty());
        // Two lines would need about twice the line height, so a limit of 1.5 tells one line from
        // two without relying on exact text metrics.
        EXPECT_LT(texts.front().rect.height(), 1.5 * button->font()->lineHeight());
    }
}

TEST_F(OptionsLayoutTest, AViewWithoutSubviewsOnlyGetsItsDirection)
{
    const auto context = contextIn("he");
    platform::View lone(Rect { 5, 6, 7, 8 });
    HVOptionsLayout::localize(lone, context);
    // The view passed in is not moved itself; mirroring places subviews within their parent.
    EXPECT_EQ(lone.frame(), (Rect { 5, 6, 7, 8 }));
    EXPECT_EQ(lone.userInterfaceLayoutDirection(), UserInterfaceLayoutDirection::rightToLeft);
}

} // namespace HVOptionsLayoutTests
