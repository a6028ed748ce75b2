/*
 * Tests the basic controls: when an action is sent, how labels and buttons size and place their
 * text, and which side things fall on in either reading direction. Placement is mostly read from a
 * recording context, whose operations carry text, colour and rectangle. Which end an ellipsis is
 * drawn at cannot be read from a rectangle, so those tests draw into a real bitmap at scale 2 and
 * go through expectDotsAtOneEnd, which calls inkEnds to compare the height of the ink at both
 * ends. That needs dark text on a light face.
 */
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ControlDrawing.h"
#include "Platform/UI/PopUpButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace ControlTests {

using namespace platform;

namespace {

// sendAction reports whether it delivered anything: false with no action set, true once there is
// one, and false again when the control is disabled although the action is still set.
TEST(Control, SendsItsActionWithItselfOnlyWhileEnabled)
{
    Control control;
    Control* received = nullptr;
    EXPECT_FALSE(control.sendAction()); // no action yet
    control.setAction([&](Control& sender) { received = &sender; });
    EXPECT_TRUE(control.sendAction());
    EXPECT_EQ(received, &control);
    // Cleared because it still points at the control from the first send; otherwise the last check
    // could not tell whether a second one happened.
    received = nullptr;
    control.setEnabled(false);
    EXPECT_FALSE(control.sendAction());
    EXPECT_EQ(received, nullptr);
}

TEST(Label, IsStaticTextSizedToItsContent)
{
    auto label = Label::labelWithString("Frames per second");
    EXPECT_FALSE(label->isEditable());
    EXPECT_FALSE(label->isSelectable());
    EXPECT_FALSE(label->wraps());
    // A label reports the class name that AppKit uses for static text, where a label is a text
    // field too.
    EXPECT_EQ(label->runtimeClassName(), "NSTextField");
    EXPECT_EQ(label->accessibilityValue(), "Frames per second");
    // An ASSERT, since the font is dereferenced two lines further down and an empty optional must
    // not get that far.
    ASSERT_TRUE(label->font().has_value());
    EXPECT_GT(label->frame().width(), 40);
    EXPECT_GE(label->frame().height(), label->font()->lineHeight());
}

TEST(Label, AWrappingLabelGrowsInHeightWhenItsWidthIsNarrow)
{
    auto label = Label::wrappingLabelWithString("Please update Halvorn ScreenSavers Quon.\n\nInstall the latest ScreenSavers Quon, then quit and reopen System Settings.");
    EXPECT_TRUE(label->wraps());
    // The width has to be set before the height is asked for, as the wrapping depends on it. One
    // line, the empty line and a second sentence left unbroken would make three line heights; more
    // than 3.5 means that something wrapped at 412 points.
    label->setFrame({ 24, 55, 412, 105 });
    double lineHeight = label->font()->lineHeight();
    EXPECT_GT(label->intrinsicContentSize().height, 3.5 * lineHeight);
}

TEST(Label, DrawsItsTextAtTheSideItsAlignmentNames)
{
    // Draws the same text in a 300 point label and returns the left edge of where it landed, so
    // that the three alignments can be compared with each other.
    auto drawnX = [](TextAlignment alignment) {
        Label label({ 0, 0, 300, 22 }, "10 fps");
        label.setAlignment(alignment);
        label.setTextColor(Color::rgb(0.2, 0.3, 0.4));
        RecordingGraphicsContext context({ 300, 22 });
        label.display(context);
        auto texts = context.operations(RecordedOperation::Kind::text);
        EXPECT_EQ(texts.size(), 1u);
        // ASSERT cannot be used in a lambda that returns a value. The failure is already recorded
        // by the EXPECT above, and -1 merely avoids calling front() on an empty list.
        if (texts.empty())
            return -1.0;
        EXPECT_EQ(texts.front().textColor, Color::rgb(0.2, 0.3, 0.4));
        return texts.front().transformedRect().minX();
    };
    double left = drawnX(TextAlignment::left);
    double centre = drawnX(TextAlignment::center);
    double right = drawnX(TextAlignment::right);
    // The bounds leave room for differences between fonts. A text 40 points wide, for example,
    // would start near 0, 130 and 260; the steps of 50 hold as long as it is clearly narrower than
    // 200.
    EXPECT_LT(left, 5);
    EXPECT_GT(centre, left + 50);
    EXPECT_GT(right, centre + 50);
}

TEST(Button, ACheckboxFlipsItsStateBeforeItActs)
{
    ControlStateValue seen = ControlStateValue::off;
    // The handler reads the state from the sender while the action runs, which is what shows the
    // order: a flip made after the action would leave the old state in seen. The cast is valid
    // because the sender is the checkbox itself.
    auto checkbox = Button::checkbox("Classic tile size (26 points)", [&](Control& sender) { seen = static_cast<Button&>(sender).state(); });
    EXPECT_TRUE(checkbox->performClick());
    EXPECT_EQ(seen, ControlStateValue::on);
    EXPECT_EQ(checkbox->accessibilityValue(), "1");
    EXPECT_TRUE(checkbox->performClick());
    EXPECT_EQ(seen, ControlStateValue::off);
}

TEST(Button, ADisabledButtonNeitherActsNorChangesState)
{
    // One counter serves both buttons, so a single zero at the end covers them together.
    int actions = 0;
    auto checkbox = Button::checkbox("Sound", [&](Control&) { ++actions; });
    auto push = Button::pushButton("Revert to Defaults", [&](Control&) { ++actions; });
    checkbox->setEnabled(false);
    push->setEnabled(false);
    EXPECT_FALSE(checkbox->performClick());
    EXPECT_FALSE(push->performClick());
    EXPECT_EQ(checkbox->state(), ControlStateValue::off);
    EXPECT_EQ(actions, 0);
}

TEST(Button, APushButtonDrawsItsBezelAndTitle)
{
    Button button({ 0, 0, 124, 32 });
    button.setTitle("Done");
    RecordingGraphicsContext context({ 124, 32 });
    button.display(context);
    EXPECT_GE(context.count(RecordedOperation::Kind::fillPath), 1u);
    auto texts = context.operations(RecordedOperation::Kind::text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts.front().text, "Done");
    Rect where = texts.front().transformedRect();
    // The centre of a 124 by 32 button is (62, 16). Vertically a little more play is allowed than
    // horizontally.
    EXPECT_NEAR(where.midX(), 62, 2);
    EXPECT_NEAR(where.midY(), 16, 3);
}

// The pieces that lead sit on the leading side: a checkbox's box, and a
// pop-up button's title before its indicator.
TEST(Control, LeadingPiecesSitOnTheLeadingSide)
{
    for (const auto direction : { LayoutDirection::leftToRight, LayoutDirection::rightToLeft }) {
        SCOPED_TRACE(direction == LayoutDirection::rightToLeft ? "right to left" : "left to right");
        const bool rightToLeft = direction == LayoutDirection::rightToLeft;
        auto checkbox = Button::checkbox("Classic tile size");
        checkbox->setFrameSize({ 200, 22 });
        checkbox->setState(ControlStateValue::on);
        checkbox->setUserInterfaceLayoutDirection(direction);
        RecordingGraphicsContext boxContext({ 200, 22 });
        checkbox->display(boxContext);
        const auto fills = boxContext.operations(RecordedOperation::Kind::fillPath);
        ASSERT_FALSE(fills.empty());
        // Relies on the order of drawing: the box must be the first path filled. In the same way
        // the pop-up button's indicator is taken to be the last path stroked.
        const Rect box = fills.front().transformedRect();
        const Rect title = boxContext.operations(RecordedOperation::Kind::text).front().transformedRect();
        // One comparison covers both directions: the box must be to the right of the title exactly
        // when the layout is right to left.
        EXPECT_EQ(box.midX() > title.midX(), rightToLeft);

        PopUpButton popUp({ 0, 0, 200, 28 });
        popUp.addItemsWithTitles({ "Aurora" });
        popUp.setUserInterfaceLayoutDirection(direction);
        RecordingGraphicsContext popUpContext({ 200, 28 });
        popUp.display(popUpContext);
        const Rect indicator = popUpContext.operations(RecordedOperation::Kind::strokePath).back().transformedRect();
        const Rect text = popUpContext.operations(RecordedOperation::Kind::text).front().transformedRect();
        EXPECT_EQ(indicator.midX() < text.midX(), rightToLeft);
    }
}

// The ink of a title drawn at scale 2: how tall it reaches within its first
// and last 8 points, left to right (an ellipsis is wider than that).
struct InkEnds {
    // Heights are in bitmap pixels, two to a point, and both stay 0 when the area holds no ink.
    int leftHeight = 0;
    int rightHeight = 0;
};

// Finds the first and last columns that hold ink, then measures how tall the ink is in the 16
// columns reaching inwards from each. The area is in pixels, with right and bottom excluded.
InkEnds inkEnds(const BitmapContext& bitmap, int left, int top, int right, int bottom)
{
    const auto isInk = [&](int x, int y) {
        const PixelRGBA8 pixel = bitmap.pixelAt(x, y);
        // Ink is a pixel more than half opaque whose channels average below 110. Black sums to 0
        // and counts; a mid grey of 128 sums to 384, above the limit of 330, and does not. Light
        // text would go unnoticed.
        return pixel.a > 128 && pixel.r + pixel.g + pixel.b < 3 * 110;
    };
    std::optional<int> first, last;
    for (int x = left; x < right; ++x) {
        for (int y = top; y < bottom; ++y) {
            if (isInk(x, y)) {
                // value_or keeps the first column once it is set, while last moves on with every
                // inked column. One inked pixel settles a column, hence the break.
                first = first.value_or(x);
                last = x;
                break;
            }
        }
    }
    InkEnds ends;
    if (!first)
        return ends;
    const auto height = [&](int from, int to) {
        // The start values are crossed so that the first inked pixel replaces both. Ink in rows 20
        // to 30 gives 30 - 20 + 1 = 11.
        int low = bottom, high = top - 1;
        for (int x = from; x <= to; ++x)
            for (int y = top; y < bottom; ++y)
                if (isInk(x, y)) {
                    low = std::min(low, y);
                    high = std::max(high, y);
                }
        return high - low + 1;
    };
    // Both ends are inclusive, so adding 15 spans 16 pixels, which are 8 points at scale 2.
    ends.leftHeight = height(*first, *first + 15);
    ends.rightHeight = height(*last - 15, *last);
    return ends;
}

// A rectangle of a bitmap's pixels.
struct PixelBox {
    // left and top are included, right and bottom are not. The values are bitmap pixels, so twice
    // the view's points at scale 2.
    int left, top, right, bottom;
};

// Draws `view` at scale 2 and expects the text's ink within `box` to end in
// dots on the left or the right: the dots are a small fraction of a letter's
// height.
void expectDotsAtOneEnd(View& view, PixelBox box, bool dotsOnTheLeft)
{
    constexpr double scale = 2;
    auto bitmap = BitmapContext::make(int(view.frame().width() * scale), int(view.frame().height() * scale), scale);
    ASSERT_TRUE(bitmap);
    view.display(*bitmap);
    const InkEnds ends = inkEnds(*bitmap, box.left, box.top, box.right, box.bottom);
    // Both heights are filled in together, so checking one is enough to know that ink was found.
    // ASSERT leaves only this helper; the caller goes on with its next case.
    ASSERT_GT(ends.leftHeight, 0);
    const int dots = dotsOnTheLeft ? ends.leftHeight : ends.rightHeight;
    const int letters = dotsOnTheLeft ? ends.rightHeight : ends.leftHeight;
    // With dots 4 pixels tall and letters 20, 8 < 20 holds; with the ends swapped it would be 40 <
    // 4.
    EXPECT_LT(2 * dots, letters);
}

// A push button sets its title in its width less 8 points on either side: a
// title narrower than that stays on one line, a wider one breaks at a word.
TEST(Button, AWrappingTitleKeepsOneLineWhenNarrowerThanTheWidthLessSixteen)
{
    const std::string title = "Revert to Defaults";
    const double measured = ControlDrawing::measureText(title, Font::systemFont(Font::systemFontSize())).width;
    struct Case {
        double width;
        bool oneLine;
    };
    // Widths are derived from the measured title so that the cases hold for any font. If it
    // measures 115.3, the first button is 132 wide with 116 for the title, which fits; the second
    // is 127 wide with 111, which does not.
    for (const auto& c : { Case { std::ceil(measured) + 16, true }, Case { std::floor(measured) + 12, false } }) {
        SCOPED_TRACE(c.width);
        Button button({ 0, 0, c.width, 32 });
        button.setTitle(title);
        button.setWraps(true);
        RecordingGraphicsContext context({ c.width, 32 });
        button.display(context);
        const auto texts = context.operations(RecordedOperation::Kind::text);
        ASSERT_FALSE(texts.empty());
        // A height of 1.5 lines separates one line from two. The wrapped title is expected as one
        // operation whose rectangle spans its lines.
        EXPECT_EQ(texts.front().rect.height() < 1.5 * button.font()->lineHeight(), c.oneLine);
    }
}

// A title's trailing "…" stands at the end it reads towards: the right in
// left to right, the left in right to left, Latin or not.
TEST(Button, ATrailingEllipsisStandsOnTheReadingEnd)
{
    struct Case {
        const char* title;
        LayoutDirection direction;
        bool ellipsisOnTheLeft;
    };
    const Case cases[] = {
        { "About…", LayoutDirection::leftToRight, false },
        { "About…", LayoutDirection::rightToLeft, true },
        { "حول…", LayoutDirection::leftToRight, false },
        { "حول…", LayoutDirection::rightToLeft, true },
        { "אודות…", LayoutDirection::rightToLeft, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + (c.direction == LayoutDirection::rightToLeft ? ", right to left" : ", left to right"));
        Button button({ 0, 0, 124, 32 });
        button.setTitle(c.title);
        button.setWraps(true); // as the options sheet's buttons
        ViewEnvironment light; // dark text on a light face, whatever the desktop's
        light.layoutDirection = c.direction;
        // The box passed below is in pixels: 20 to 228 across is 10 to 114 of the 124 points, and
        // 12 to 52 down is 6 to 26 of the 32. A dark bezel edge inside it would be taken for ink.
        button.setRootEnvironment(light);
        // Its title, inside the bezel.
        expectDotsAtOneEnd(button, { 20, 12, 228, 52 }, c.ellipsisOnTheLeft);
    }
}

// A label's sentence reads in its own script's direction whatever the
// panel's: its closing marks (here "…", wide enough to be told from a
// letter) end it on that script's side.
TEST(Label, ASentenceEndsOnItsOwnScriptsSide)
{
    struct Case {
        const char* text;
        LayoutDirection direction;
        bool stopOnTheLeft;
    };
    // Each text appears with both panel directions and the same expected side, which shows that
    // the script decides and not the direction, unlike a button's title.
    const Case cases[] = {
        { "Made by Halvorn…", LayoutDirection::leftToRight, false },
        { "Made by Halvorn…", LayoutDirection::rightToLeft, false },
        { "صنعته هالفورن…", LayoutDirection::rightToLeft, true },
        { "صنعته هالفورن…", LayoutDirection::leftToRight, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.direction == LayoutDirection::rightToLeft ? ", right to left" : ", left to right"));
        Label label({ 0, 0, 200, 32 }, c.text);
        ViewEnvironment light;
        light.layoutDirection = c.direction;
        label.setRootEnvironment(light);
        // The area is the whole bitmap: 200 by 32 points at scale 2.
        expectDotsAtOneEnd(label, { 0, 0, 400, 64 }, c.stopOnTheLeft);
    }
}

} // namespace

} // namespace ControlTests
