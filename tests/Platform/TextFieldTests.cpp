/*
 * Checks how a text field edits, keeps or gives up the focus, and draws itself. A fixture puts one
 * field into a panel and logs its callbacks, so tests can compare the exact run of edits, requests
 * to end and actions. Typing goes through a UI driver or directly through the field once it is
 * first responder. Ending the editing first asks the end callback, and only an accepted end
 * releases the focus and sends the action.
 */
#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "Platform/UI/Panel.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/UITestDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TextFieldTests {

using namespace platform;

namespace {

// A panel holding one text field, with every callback logged.
struct FieldFixture {
    std::shared_ptr<Panel> panel = std::make_shared<Panel>(Rect { 0, 0, 500, 100 });
    // Starts with "ok", so typed text shows up in the log as appended to it.
    std::shared_ptr<TextField> field = std::make_shared<TextField>(Rect { 0, 40, 485, 28 }, "ok");
    std::vector<std::string> edits;
    std::vector<std::string> endRequests;
    // Read at the moment of each end request, so a test can change the answer halfway through.
    bool acceptEnd = true;
    int actions = 0;

    // The callbacks capture `this`, so the fixture must stay where it was built and not be copied
    // or moved.
    FieldFixture()
    {
        // The driver finds the field by this name.
        field->setIdentifier("QuotewireText");
        field->setOnEdit([this](const std::string& text) { edits.push_back(text); });
        field->setOnEndEditing([this](const std::string& text) {
            // Logged before the answer is given, so refused requests are recorded too.
            endRequests.push_back(text);
            return acceptEnd;
        });
        field->setAction([this](Control&) { ++actions; });
        auto content = std::make_shared<View>();
        content->addSubview(field);
        panel->setContentView(content);
    }
};

TEST(TextField, EveryTypedCharacterIsOneEditThenTheEditingEndsWithOneAction)
{
    FieldFixture f;
    UITestDriver driver(*f.panel);
    ASSERT_TRUE(driver.type("QuotewireText", "!é")) << driver.lastError();
    // "é" takes two bytes in UTF-8 but must arrive as one edit, never as half a character.
    EXPECT_EQ(f.edits, (std::vector<std::string> { "ok!", "ok!é" }));
    EXPECT_EQ(f.endRequests, (std::vector<std::string> { "ok!é" }));
    EXPECT_EQ(f.actions, 1);
    EXPECT_FALSE(f.field->isEditing());
    EXPECT_EQ(f.panel->firstResponder(), nullptr);
}

TEST(TextField, ARefusedEndKeepsTheFocusTheTextAndSendsNoAction)
{
    FieldFixture f;
    f.acceptEnd = false;
    UITestDriver driver(*f.panel);
    // The result is false because the end was refused, yet the "x" has already been inserted, as
    // the checks below show.
    EXPECT_FALSE(driver.type("QuotewireText", "x"));
    EXPECT_TRUE(f.field->isEditing());
    EXPECT_EQ(f.panel->firstResponder(), f.field.get());
    EXPECT_EQ(f.field->stringValue(), "okx");
    EXPECT_EQ(f.actions, 0);
    EXPECT_FALSE(f.panel->makeFirstResponder(nullptr));

    f.acceptEnd = true;
    // Nothing is typed again: the same field, still focused, can end as soon as the callback
    // agrees, and only then is the action sent.
    EXPECT_TRUE(f.panel->makeFirstResponder(nullptr));
    EXPECT_EQ(f.actions, 1);
}

TEST(TextField, DeleteBackwardRemovesWholeCharacters)
{
    FieldFixture f;
    // Setting the text from code is not an edit; the log at the end holds just the two deletions.
    f.field->setStringValue("aé");
    ASSERT_TRUE(f.panel->makeFirstResponder(f.field.get()));
    EXPECT_TRUE(f.field->deleteBackward());
    EXPECT_EQ(f.field->stringValue(), "a");
    EXPECT_TRUE(f.field->deleteBackward());
    // With nothing left to delete the call returns false and logs no edit.
    EXPECT_FALSE(f.field->deleteBackward());
    EXPECT_EQ(f.edits, (std::vector<std::string> { "a", "" }));
}

TEST(TextField, EditingNeedsTheFocusAndAnEditableEnabledField)
{
    FieldFixture f;
    EXPECT_FALSE(f.field->insertText("x")); // not focused
    f.field->setEditable(false);
    EXPECT_FALSE(f.panel->makeFirstResponder(f.field.get()));
    // Made editable again first, so that being disabled is the one reason for the next refusal.
    f.field->setEditable(true);
    f.field->setEnabled(false);
    EXPECT_FALSE(f.panel->makeFirstResponder(f.field.get()));
    EXPECT_TRUE(f.edits.empty());
}

TEST(TextField, AnEmptyFieldShowsItsPlaceholderAndAFilledOneItsText)
{
    TextField field({ 0, 0, 200, 28 });
    field.setPlaceholderString("Your quote");
    RecordingGraphicsContext context({ 200, 28 });
    field.display(context);
    auto texts = context.operations(RecordedOperation::Kind::text);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front().text, "Your quote");

    field.setStringValue("Hello");
    // Without this the first recorded text would still be the placeholder from the earlier
    // drawing.
    context.clear();
    field.display(context);
    texts = context.operations(RecordedOperation::Kind::text);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front().text, "Hello");
}

} // namespace

} // namespace TextFieldTests
