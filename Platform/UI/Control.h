#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Text/Font.h"
#include "Platform/Graphics/Text/TextStyle.h"
#include "Platform/UI/ControlDrawing.h"
#include "Platform/UI/DynamicColor.h"
#include "Platform/UI/View.h"

#include <functional>
#include <optional>

namespace platform {

// A view a person acts on: a button, a slider, a pop-up button, a text field.
// A control keeps its target and action as one closure: `sendAction()` calls
// it with the control, as the platform does when the person acts. Setting a
// value from code never sends the action.
// [main thread]
class HV_EXPORT Control : public View {
public:
    static constexpr const char* className = "NSControl";
    using Action = std::function<void(Control&)>;

    explicit Control(Rect frame = {});
    ~Control() override;

    std::string runtimeClassName() const override { return className; }

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    const Action& action() const { return m_action; }
    void setAction(Action action) { m_action = std::move(action); }
    // Calls the action (when there is one) with this control. True when an
    // action ran. A disabled control sends nothing.
    bool sendAction();

    // The font of the control's text; empty when no font is installed.
    const std::optional<Font>& font() const { return m_font; }
    void setFont(std::optional<Font> font);
    TextAlignment alignment() const { return m_alignment; }
    void setAlignment(TextAlignment alignment);

    // The size the control needs for its content; a control without one
    // answers its frame's size.
    virtual Size intrinsicContentSize() const { return frame().size; }
    // Takes the intrinsic size, keeping the frame's origin.
    void sizeToFit();

    // --- Keyboard focus, driven by the window (Panel::makeFirstResponder). ---
    virtual bool acceptsFirstResponder() const { return false; }
    // False when the control refuses to take the focus.
    virtual bool becomeFirstResponder() { return acceptsFirstResponder(); }
    // False when the control refuses to give the focus up (an editor that
    // cannot end its editing).
    virtual bool resignFirstResponder() { return true; }

protected:
    // A face, edge or mark of the control in its environment, faded while
    // the control is disabled.
    Color colorForState(const DynamicColor& enabledColor) const;
    // The colour of the control's text: `enabledColor` while enabled. A
    // disabled control draws named text in the disabled text colour and
    // text its caller coloured faded.
    Color textColorForState(const DynamicColor& enabledColor) const;
    // How the control sets its text: its alignment, in the paragraph
    // direction of its environment (so natural alignment is the leading
    // edge and a trailing "…" stands on the reading side).
    ControlDrawing::TextOptions textOptions() const;

private:
    bool m_enabled = true;
    Action m_action;
    std::optional<Font> m_font;
    TextAlignment m_alignment = TextAlignment::natural;
};

} // namespace platform
