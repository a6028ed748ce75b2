#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/UI/Label.h"

#include <functional>
#include <string>

namespace platform {

// An editable, bezeled one-line text field. Editing starts when the field
// becomes the window's first responder; every edit calls `onEdit` with the new
// text; editing ends when the field gives up the focus, and `onEndEditing` may
// refuse that, in which case the field keeps the focus and its text. A field
// whose text changed during the editing sends its action when the editing ends.
// [main thread]
class HV_EXPORT TextField : public Label {
public:
    using EditHandler = std::function<void(const std::string& text)>;
    // Answers whether the editing may end with this text.
    using EndEditingHandler = std::function<bool(const std::string& text)>;

    explicit TextField(Rect frame = {}, std::string text = {});
    ~TextField() override;

    bool isEditable() const override { return m_editable; }
    void setEditable(bool editable);
    bool isSelectable() const override { return m_editable; }

    const std::string& placeholderString() const { return m_placeholder; }
    void setPlaceholderString(std::string placeholder);

    void setOnEdit(EditHandler handler) { m_onEdit = std::move(handler); }
    void setOnEndEditing(EndEditingHandler handler) { m_onEndEditing = std::move(handler); }

    bool isEditing() const { return m_editing; }

    // --- Editing, as the keyboard does it; only while editing. ---
    // Appends the text (an edit); false when not editing or the text is empty.
    bool insertText(const std::string& text);
    // Removes the last character (one UTF-8 sequence); false when there is none.
    bool deleteBackward();
    // Asks to end the editing: false when `onEndEditing` refuses.
    bool endEditing();

    // A press takes the keyboard focus of the field's panel; typed text and
    // Delete edit the field while it has it; the I-beam shows over it.
    bool mouseDown(const MouseEvent& event) override;
    bool keyDown(const KeyEvent& event) override;
    void resetCursorRects() override;

    bool acceptsFirstResponder() const override { return m_editable && isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override { return endEditing(); }

    void drawRect(Rect dirtyRect) override;

protected:
    const std::string& displayedText() const override;
    Color displayedTextColor() const override;

private:
    void edited();

    std::string m_placeholder;
    EditHandler m_onEdit;
    EndEditingHandler m_onEndEditing;
    std::string m_textAtBeginning;
    bool m_editable = true;
    bool m_editing = false;
};

} // namespace platform
