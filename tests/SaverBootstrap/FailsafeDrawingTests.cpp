#include "SaverBootstrap/SaverEntry/FailsafeDrawing.h"
#include "SaverBootstrap/SaverEntry/FailsafeMessageLayout.h"

#include "Platform/Foundation/TextUtilities.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"

#include <gtest/gtest.h>

#include <numbers>

namespace FailsafeDrawingTests {

namespace {

using hv::entry::FailsafeDrawing;
using hv::entry::FailsafeMessageLayout;
using platform::Rect;
using platform::RecordedOperation;

struct GeometryCase {
    double width, height, phase;
    double fontSize, textHeight;
    Rect textRect;
};

class FailsafeGeometry : public ::testing::TestWithParam<GeometryCase> { };

TEST_P(FailsafeGeometry, PlacesTheMessage)
{
    const auto& c = GetParam();
    auto layout = FailsafeDrawing::layout({ c.width, c.height }, c.phase);
    EXPECT_DOUBLE_EQ(layout.fontSize, c.fontSize);
    EXPECT_DOUBLE_EQ(layout.textHeight, c.textHeight);
    EXPECT_DOUBLE_EQ(layout.textRect.x(), c.textRect.x());
    EXPECT_NEAR(layout.textRect.y(), c.textRect.y(), 1e-9);
    EXPECT_DOUBLE_EQ(layout.textRect.size.width, c.textRect.size.width);
    EXPECT_DOUBLE_EQ(layout.textRect.size.height, c.textRect.size.height);
}

constexpr double pi = std::numbers::pi;

INSTANTIATE_TEST_SUITE_P(Failsafe, FailsafeGeometry, ::testing::Values(
    // Small views keep the 9-point minimum (6.25 computed).
    GeometryCase { 200, 100, 0, 9, 36, Rect(20, 32, 160, 36) },
    // Full HD: 60 points; the message bobs between 126 and 714.
    GeometryCase { 1920, 1080, 0, 60, 240, Rect(192, 420, 1536, 240) },
    GeometryCase { 1920, 1080, pi / 2, 60, 240, Rect(192, 714, 1536, 240) },
    GeometryCase { 1920, 1080, 3 * pi / 2, 60, 240, Rect(192, 126, 1536, 240) },
    // Lower than four minimum font sizes: the text takes the whole height at y 0.
    GeometryCase { 300, 30, 1, 9, 30, Rect(30, 0, 240, 30) },
    // The height limits the font: an eighth of 200 is below a thirty-second of 2000.
    GeometryCase { 2000, 200, 0, 25, 100, Rect(200, 50, 1600, 100) },
    // An empty view never gets a negative rectangle.
    GeometryCase { 0, 0, 0, 9, 0, Rect(0, 0, 0, 0) }));

TEST(FailsafeDrawing, FillsBlackThenDrawsTheHeadlineInItsRectangle)
{
    platform::RecordingGraphicsContext context({ 400, 300 });
    context.setCompositingOperation(platform::CompositingOperation::copy);
    const Rect bounds(0, 0, 400, 300);
    FailsafeDrawing::fillBackground(context, bounds);
    FailsafeMessageLayout message("Please update");
    FailsafeDrawing::drawMessage(context, bounds, 0, message);

    auto& operations = context.operations();
    ASSERT_FALSE(operations.empty());
    EXPECT_EQ(operations.front().kind, RecordedOperation::Kind::fillRect);
    EXPECT_EQ(operations.front().rect, bounds);
    EXPECT_EQ(operations.front().fillColor, platform::Color::black());
    EXPECT_EQ(operations.front().compositingOperation, platform::CompositingOperation::copy);

    auto texts = context.operations(RecordedOperation::Kind::text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Please update");
    EXPECT_DOUBLE_EQ(texts[0].pointSize, 12.5);
    EXPECT_EQ(texts[0].textColor, platform::Color::grey(2.0 / 3.0));
    auto expected = FailsafeDrawing::layout({ 400, 300 }, 0).textRect;
    EXPECT_GE(texts[0].rect.minX(), expected.minX());
    EXPECT_LE(texts[0].rect.maxX(), expected.maxX());
    EXPECT_LE(texts[0].rect.maxY(), expected.maxY() + 1e-9);
}

std::string repeated(std::string_view unit, std::size_t times)
{
    std::string text;
    text.reserve(unit.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += unit;
    return text;
}

struct ShownTextCase {
    const char* name;
    std::string message;
    std::string shown;
};

class FailsafeShownText : public ::testing::TestWithParam<ShownTextCase> { };

// The shown text is cut to whole user-perceived characters, a few hundred of
// them within a byte budget, and says it was cut.
TEST_P(FailsafeShownText, CutsLongMessagesAtAGraphemeBoundary)
{
    EXPECT_EQ(FailsafeMessageLayout::shownText(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Messages, FailsafeShownText,
    ::testing::Values(
        ShownTextCase { "short", "Please update.", "Please update." },
        ShownTextCase { "exactlyTheLimit", repeated("a", 300), repeated("a", 300) },
        ShownTextCase { "oneMore", repeated("a", 301), repeated("a", 300) + "\u2026" },
        // e + combining acute accent: one character of two code points.
        ShownTextCase { "combining", repeated("e\u0301", 1000), repeated("e\u0301", 300) + "\u2026" },
        // An 18-byte family emoji: the byte budget cuts first, between emoji.
        ShownTextCase { "emojiSequences", repeated("\U0001F468\u200D\U0001F469\u200D\U0001F467", 1000),
            repeated("\U0001F468\u200D\U0001F469\u200D\U0001F467", 4096 / 18) + "\u2026" },
        // One character that alone outgrows the budget is not shown in part.
        ShownTextCase { "oneEndlessCharacter", "a" + repeated("\u0301", 100000), "\u2026" }),
    [](const auto& info) { return std::string(info.param.name); });

// A message of megabytes (inside the strings table's cap) is drawn as its
// cut text, and laid out again only when the view's size changes.
TEST(FailsafeDrawing, AHugeMessageDrawsItsCutText)
{
    const std::string message = repeated("Please update Halvorn ScreenSavers Quon. ", 4 * 1024 * 1024 / 41);
    FailsafeMessageLayout layout(message);
    EXPECT_TRUE(layout.shownText().ends_with("\u2026"));
    EXPECT_EQ(platform::graphemeCount(layout.shownText()), FailsafeMessageLayout::maximumShownGraphemes + 1);
    EXPECT_TRUE(message.starts_with(layout.shownText().substr(0, layout.shownText().size() - 3)));

    for (const platform::Size size : { platform::Size { 1920, 1080 }, platform::Size { 1920, 1080 }, platform::Size { 640, 400 } }) {
        platform::RecordingGraphicsContext context(size);
        FailsafeDrawing::drawMessage(context, Rect({ 0, 0 }, size), 0, layout);
        auto texts = context.operations(RecordedOperation::Kind::text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, layout.shownText());
        EXPECT_DOUBLE_EQ(texts[0].pointSize, FailsafeDrawing::layout(size, 0).fontSize);
    }
}

} // namespace

} // namespace FailsafeDrawingTests
