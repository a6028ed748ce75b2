/*
 * Checks how a Panel routes Return and Escape, keeps its first responder, attaches as a sheet and
 * draws its content. Each test builds a fresh UpdatePanel, whose buttons log their clicks in one
 * list while CountingPanel counts the Escapes that no button took. Comparing the two shows which
 * route a key followed.
 */
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Panel.h"
#include "Platform/UI/TextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PanelTests {

using namespace platform;

namespace {

// A panel that counts what reaches its last resort for Escape.
class CountingPanel : public Panel {
public:
    using Panel::Panel;
    // Only counts and does not call the base class, so Escape has no further effect on the panel
    // under test.
    void cancelOperation() override { ++cancels; }
    int cancels = 0;
};

// An update panel as the failsafe builds it: a wrapping label and a Done
// button with Return as its key equivalent, plus a text field to edit.
struct UpdatePanel {
    std::shared_ptr<CountingPanel> panel = std::make_shared<CountingPanel>(Rect { 0, 0, 460, 180 });
    std::shared_ptr<Button> done = std::make_shared<Button>(Rect { 350, 16, 86, 30 });
    std::shared_ptr<TextField> field = std::make_shared<TextField>(Rect { 24, 16, 200, 24 });
    std::vector<std::string> clicks;

    UpdatePanel()
    {
        panel->setTitle("Halvorn ScreenSavers Quon");
        auto content = std::make_shared<View>();
        auto label = Label::wrappingLabelWithString("Please update Halvorn ScreenSavers Quon.\n\nInstall the latest ScreenSavers Quon, then quit and reopen System Settings.");
        label->setFrame({ 24, 55, 412, 105 });
        done->setTitle("Done");
        done->setKeyEquivalent(Button::returnKeyEquivalent);
        // The action captures this, so the struct must stay where it was built: a copy would share
        // the button, and clicks would still go to the first object's list.
        done->setAction([this](Control&) { clicks.push_back("done"); });
        content->addSubview(label);
        content->addSubview(field);
        content->addSubview(done);
        panel->setContentView(content);
    }

    // Left out of the constructor so that a test can send Escape both before and after a cancel
    // button exists.
    std::shared_ptr<Button> addCancel()
    {
        auto cancel = Button::pushButton("Cancel", [this](Control&) { clicks.push_back("cancel"); });
        cancel->setKeyEquivalent(Button::escapeKeyEquivalent);
        panel->contentView()->addSubview(cancel);
        return cancel;
    }
};

TEST(Panel, ReturnClicksTheDefaultButton)
{
    UpdatePanel p;
    // Nothing named this button the default; having Return as its key equivalent is enough.
    EXPECT_EQ(p.panel->defaultButton(), p.done.get());
    EXPECT_TRUE(p.panel->sendKey(Key::returnKey));
    EXPECT_EQ(p.clicks, (std::vector<std::string> { "done" }));
    EXPECT_EQ(p.panel->cancels, 0);
}

TEST(Panel, ADisabledOrHiddenDefaultButtonDoesNotFire)
{
    UpdatePanel p;
    p.done->setEnabled(false);
    EXPECT_EQ(p.panel->defaultButton(), nullptr);
    EXPECT_FALSE(p.panel->sendKey(Key::returnKey));
    // Enabled again before it is hidden, so that each state is shown to block the click by itself.
    p.done->setEnabled(true);
    p.done->setHidden(true);
    EXPECT_FALSE(p.panel->sendKey(Key::returnKey));
    EXPECT_TRUE(p.clicks.empty());
}

TEST(Panel, EscapeClicksTheCancelButtonOrElseCancelsTheOperation)
{
    UpdatePanel p;
    EXPECT_TRUE(p.panel->sendKey(Key::escape));
    EXPECT_EQ(p.panel->cancels, 1);
    EXPECT_TRUE(p.clicks.empty());

    auto cancel = p.addCancel();
    EXPECT_TRUE(p.panel->sendKey(Key::escape));
    EXPECT_EQ(p.clicks, (std::vector<std::string> { "cancel" }));
    // Still 1 from the first Escape: once a cancel button exists it takes the key, and
    // cancelOperation is not called as well.
    EXPECT_EQ(p.panel->cancels, 1);
}

TEST(Panel, EscapeDoesNotAskTheFieldBeingEdited)
{
    UpdatePanel p;
    int endRequests = 0;
    // Returning false and counting the calls would reveal an Escape that went through the field's
    // end-of-editing check. The count must stay 0 and the field must still be editing afterwards.
    p.field->setOnEndEditing([&](const std::string&) { ++endRequests; return false; });
    ASSERT_TRUE(p.panel->makeFirstResponder(p.field.get()));
    EXPECT_TRUE(p.panel->sendKey(Key::escape));
    EXPECT_EQ(p.panel->cancels, 1);
    EXPECT_EQ(endRequests, 0);
    EXPECT_TRUE(p.field->isEditing());
}

TEST(Panel, TheFirstResponderIsForgottenWhenItLeavesThePanel)
{
    UpdatePanel p;
    ASSERT_TRUE(p.panel->makeFirstResponder(p.field.get()));
    // The field stays alive after its removal, so the focus is cleared because it left the panel
    // and not because it was destroyed.
    auto keep = p.field;
    p.field->removeFromSuperview();
    EXPECT_EQ(p.panel->firstResponder(), nullptr);
    // A control of another window cannot take this panel's focus.
    UpdatePanel other;
    EXPECT_FALSE(p.panel->makeFirstResponder(other.field.get()));
    // Buttons do not take the focus.
    EXPECT_FALSE(p.panel->makeFirstResponder(p.done.get()));
}

TEST(Panel, SheetsAttachToOneParentAndDetach)
{
    Window parent({ 0, 0, 800, 600 });
    UpdatePanel p;
    parent.beginSheet(p.panel);
    EXPECT_EQ(parent.attachedSheet(), p.panel.get());
    EXPECT_EQ(p.panel->sheetParent(), &parent);
    EXPECT_TRUE(p.panel->isVisible());

    UpdatePanel second;
    // The second request is ignored, not queued: the first sheet stays attached and the second
    // panel gets no parent.
    parent.beginSheet(second.panel); // one sheet at a time
    EXPECT_EQ(parent.attachedSheet(), p.panel.get());
    EXPECT_EQ(second.panel->sheetParent(), nullptr);

    // The test still owns the panel through p, so it can be examined after the parent has let go
    // of it.
    parent.endSheet(*p.panel);
    EXPECT_EQ(parent.attachedSheet(), nullptr);
    EXPECT_EQ(p.panel->sheetParent(), nullptr);
    EXPECT_FALSE(p.panel->isVisible());
}

TEST(Panel, ARenderedPanelShowsTheButtonWhereItIs)
{
    UpdatePanel p;
    // Drawing must succeed before the bitmap is dereferenced on the next line.
    ASSERT_TRUE(p.panel->display());
    const BitmapContext& bitmap = *p.panel->bitmap();
    // Rows count from the top: the button's centre (393, 31) is row 180 − 31.
    PixelRGBA8 inside = bitmap.pixelAt(393, 149);
    EXPECT_GT(inside.a, 200);
    // Row 170 is y = 180 − 170 = 10, below the button, field and label, the lowest of which start
    // at y = 16. Alpha 0 there means the panel paints no background of its own.
    EXPECT_EQ(bitmap.pixelAt(300, 170).a, 0); // nothing drawn beside it

    RecordingGraphicsContext recording({ 460, 180 });
    // Draws the same content view into a recorder, because text can be checked by its string there
    // and not from pixels.
    p.panel->contentView()->display(recording);
    std::vector<std::string> texts;
    for (const auto& op : recording.operations(RecordedOperation::Kind::text))
        texts.push_back(op.text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Done"), texts.end());
    EXPECT_GE(texts.size(), 2u); // the label's lines as well
}

} // namespace

} // namespace PanelTests
