#pragma once

#include "Platform/Foundation/Export.h"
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

// The keys a panel handles itself.
enum class Key { returnKey, escape, space };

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

    // A key press: Return clicks the default button, or else ends the editing
    // of the focused field; Escape clicks the cancel button, or else calls
    // cancelOperation(). True when something handled the key.
    bool sendKey(Key key);
    // The Escape key's last resort; a plain panel does nothing. [main thread]
    virtual void cancelOperation() { }

private:
    Button* buttonWithKeyEquivalent(std::string_view key) const;

    unsigned m_styleMask;
    bool m_releasedWhenClosed = true;
    std::weak_ptr<Object> m_firstResponder;
};

} // namespace platform
