#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/UI/KeyEvent.h"
#include "Platform/UI/Window.h"

#include <memory>
#include <string_view>

namespace platform {

class Button;
class Control;
class View;

// Bits of a window's style mask, with the platform's values.
struct WindowStyleMask {
    static constexpr unsigned borderless = 0;
    static constexpr unsigned titled = 1;
    static constexpr unsigned closable = 2;
    static constexpr unsigned miniaturizable = 4;
    static constexpr unsigned resizable = 8;
    static constexpr unsigned utilityWindow = 16;
};

// A secondary window for options and messages: it knows its first responder
// and answers Return with its default button and Escape with its cancel
// button (found by their key equivalents) or else with `cancelOperation()`.
// Sheets come from Window: a panel is begun as a sheet on its parent.
// [main thread]
class HV_EXPORT Panel : public Window {
public:
    static constexpr const char* className = "NSPanel";

    explicit Panel(Rect contentRect = {}, unsigned styleMask = WindowStyleMask::titled);
    ~Panel() override;

    std::string runtimeClassName() const override { return className; }

    unsigned styleMask() const { return m_styleMask; }
    void setStyleMask(unsigned mask) { m_styleMask = mask; }
    // Kept as the window's own setting; closing never destroys a panel here,
    // its owners' references decide its life.
    bool isReleasedWhenClosed() const { return m_releasedWhenClosed; }
    void setReleasedWhenClosed(bool on) { m_releasedWhenClosed = on; }

    // The control with the keyboard focus, when it is still in this panel.
    Control* firstResponder() const;
    // Moves the focus: the current first responder must agree to resign (an
    // editor that cannot end its editing refuses, and the answer is false);
    // null leaves no control focused. A control that is not in this panel or
    // does not take the focus is refused and leaves no control focused.
    bool makeFirstResponder(Control* control);

    // The first enabled, visible push button whose key equivalent is Return
    // (or Escape), in the content view's tree; null when none.
    Button* defaultButton() const;
    Button* cancelButton() const;

    // A key for the panel (Window::sendEvent brings it here while the panel
    // is in front): the focused control has it first (a focused button
    // takes Space, a field the text); then Return clicks the default
    // button, or else ends the editing of the focused field; Escape clicks
    // the cancel button, or else goes to the first shown view of the
    // content view's tree (depth first) whose cancelOperation() takes it,
    // or else to the panel's cancelOperation(); Tab moves the focus to the
    // next control that takes it. True when something handled the key.
    bool keyDown(const KeyEvent& event) override;
    // The named key alone, as keyDown takes it.
    bool sendKey(Key key) { return keyDown(KeyEvent::named(key)); }
    // Moves the focus to the control after the focused one (the first when
    // none is) among the shown, enabled controls that take it, in the order
    // of the view tree, round to the first again. False when none takes it.
    bool selectNextKeyView();
    // The Escape key's last resort; a plain panel does nothing. [main thread]
    virtual void cancelOperation() { }

private:
    Button* buttonWithKeyEquivalent(std::string_view key) const;
    bool handleNamedKey(Key key);

    unsigned m_styleMask;
    bool m_releasedWhenClosed = true;
    std::weak_ptr<Object> m_firstResponder;
};

} // namespace platform
