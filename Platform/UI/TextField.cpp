/*
 * Edits text at its end while the field has the keyboard focus. becomeFirstResponder() opens an
 * editing and remembers the text; keyDown() passes keys to insertText() or deleteBackward(), which
 * change the string and then report through edited(). endEditing() closes it, and may be refused.
 * m_editing gates all of this and also decides whether the focus ring is drawn.
 */
#include "Platform/UI/TextField.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/ControlDrawing.h"
#include "Platform/UI/KeyEvent.h"
#include "Platform/UI/Panel.h"

namespace platform {

TextField::TextField(Rect frame, std::string text)
    : Label(frame, std::move(text))
{
    setBezeled(true);
    setDrawsBackground(true);
    setAccessibilityRole("textField");
}

TextField::~TextField() = default;

void TextField::setEditable(bool editable)
{
    // This way out bypasses endEditing(): neither the end handler nor the action runs.
    if (!editable && m_editing)
        m_editing = false;
    m_editable = editable;
    setAccessibilityRole(editable ? "textField" : "staticText");
    setNeedsDisplay(true);
}

void TextField::setPlaceholderString(std::string placeholder)
{
    m_placeholder = std::move(placeholder);
    setNeedsDisplay(true);
}

bool TextField::becomeFirstResponder()
{
    if (!acceptsFirstResponder())
        return false;
    // Asking again during an editing keeps the first remembered text, so endEditing() still
    // compares with the text from before the first edit.
    if (!m_editing) {
        m_editing = true;
        m_textAtBeginning = stringValue();
        setNeedsDisplay(true);
    }
    return true;
}

bool TextField::mouseDown(const MouseEvent&)
{
    auto* panel = dynamic_cast<Panel*>(window());
    return acceptsFirstResponder() && panel && panel->makeFirstResponder(this);
}

bool TextField::keyDown(const KeyEvent& event)
{
    if (event.key == Key::deleteBackward)
        return deleteBackward();
    // Return and Escape are the panel's; a space types.
    if (event.key && event.key != Key::space)
        return false;
    return insertText(event.characters);
}

void TextField::resetCursorRects()
{
    if (acceptsFirstResponder())
        addCursorRect(bounds(), Cursor::iBeam);
}

bool TextField::insertText(const std::string& text)
{
    if (!m_editing || text.empty())
        return false;
    setStringValue(stringValue() + text);
    edited();
    return true;
}

bool TextField::deleteBackward()
{
    if (!m_editing || stringValue().empty())
        return false;
    std::string text = stringValue();
    // "é" is the two bytes C3 A9: end starts on A9, a continuation byte, steps back to C3, and
    // both are erased.
    std::size_t end = text.size() - 1;
    // Step back over UTF-8 continuation bytes to the start of the character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.erase(end);
    setStringValue(std::move(text));
    edited();
    return true;
}

void TextField::edited()
{
    if (m_onEdit) {
        // Called through a copy, so a handler that replaces m_onEdit does not destroy the function
        // that is running.
        EditHandler handler = m_onEdit;
        handler(stringValue());
    }
}

bool TextField::endEditing()
{
    if (!m_editing)
        return true;
    // Asked while m_editing is still true, so a refusal leaves the editing exactly as it was.
    if (m_onEndEditing) {
        EndEditingHandler handler = m_onEndEditing;
        if (!handler(stringValue()))
            return false;
    }
    // Cleared before the action, so an action that calls endEditing() again returns at once and
    // sends nothing twice.
    m_editing = false;
    setNeedsDisplay(true);
    // The texts are compared, not the edits: typing a letter and deleting it again sends no
    // action.
    if (stringValue() != m_textAtBeginning)
        sendAction();
    return true;
}

const std::string& TextField::displayedText() const
{
    // displayedTextColor() makes the same test, so the placeholder and its dimmer colour appear
    // together.
    return stringValue().empty() ? m_placeholder : stringValue();
}

Color TextField::displayedTextColor() const
{
    return stringValue().empty() ? textColorForState(NamedColor::secondaryLabel) : Label::displayedTextColor();
}

void TextField::drawRect(Rect dirtyRect)
{
    Label::drawRect(dirtyRect);
    auto* context = GraphicsContext::current();
    if (!context || !m_editing)
        return;
    // The focus ring of the field being edited.
    GraphicsStateSaver saver(*context);
    context->setStrokeColor(resolvedColor(NamedColor::focusRing, environment()));
    context->setLineWidth(2);
    context->strokeRect(bounds().insetBy(1, 1));
}

} // namespace platform
