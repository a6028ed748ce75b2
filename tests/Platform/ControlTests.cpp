#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Label.h"

#include <gtest/gtest.h>

namespace ControlTests {

using namespace platform;

namespace {

TEST(Control, SendsItsActionWithItselfOnlyWhileEnabled)
{
    Control control;
    Control* received = nullptr;
    EXPECT_FALSE(control.sendAction()); // no action yet
    control.setAction([&](Control& sender) { received = &sender; });
    EXPECT_TRUE(control.sendAction());
    EXPECT_EQ(received, &control);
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
    EXPECT_EQ(label->runtimeClassName(), "NSTextField");
    EXPECT_EQ(label->accessibilityValue(), "Frames per second");
    ASSERT_TRUE(label->font().has_value());
    EXPECT_GT(label->frame().width(), 40);
    EXPECT_GE(label->frame().height(), label->font()->lineHeight());
}

TEST(Label, AWrappingLabelGrowsInHeightWhenItsWidthIsNarrow)
{
    auto label = Label::wrappingLabelWithString("Please update Halvorn ScreenSavers Quon.\n\nInstall the latest ScreenSavers Quon, then quit and reopen System Settings.");
    EXPECT_TRUE(label->wraps());
    label->setFrame({ 24, 55, 412, 105 });
    double lineHeight = label->font()->lineHeight();
    EXPECT_GT(label->intrinsicContentSize().height, 3.5 * lineHeight);
}

TEST(Label, DrawsItsTextAtTheSideItsAlignmentNames)
{
    auto drawnX = [](TextAlignment alignment) {
        Label label({ 0, 0, 300, 22 }, "10 fps");
        label.setAlignment(alignment);
        label.setTextColor(Color::rgb(0.2, 0.3, 0.4));
        RecordingGraphicsContext context({ 300, 22 });
        label.display(context);
        auto texts = context.operations(RecordedOperation::Kind::text);
        EXPECT_EQ(texts.size(), 1u);
        if (texts.empty())
            return -1.0;
        EXPECT_EQ(texts.front().textColor, Color::rgb(0.2, 0.3, 0.4));
        return texts.front().transformedRect().minX();
    };
    double left = drawnX(TextAlignment::left);
    double centre = drawnX(TextAlignment::center);
    double right = drawnX(TextAlignment::right);
    EXPECT_LT(left, 5);
    EXPECT_GT(centre, left + 50);
    EXPECT_GT(right, centre + 50);
}

TEST(Button, ACheckboxFlipsItsStateBeforeItActs)
{
    ControlStateValue seen = ControlStateValue::off;
    auto checkbox = Button::checkbox("Classic tile size (26 points)", [&](Control& sender) { seen = static_cast<Button&>(sender).state(); });
    EXPECT_TRUE(checkbox->performClick());
    EXPECT_EQ(seen, ControlStateValue::on);
    EXPECT_EQ(checkbox->accessibilityValue(), "1");
    EXPECT_TRUE(checkbox->performClick());
    EXPECT_EQ(seen, ControlStateValue::off);
}

TEST(Button, ADisabledButtonNeitherActsNorChangesState)
{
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
    EXPECT_NEAR(where.midX(), 62, 2);
    EXPECT_NEAR(where.midY(), 16, 3);
}

} // namespace

} // namespace ControlTests
