#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/UI/Control.h"

#include <memory>
#include <string>

namespace platform {

// What a click does: a push button acts; a checkbox flips its state, then acts.
enum class ButtonType { momentaryPushIn, checkbox };

// The look of a push button's bezel.
enum class BezelStyle { rounded, regularSquare };

enum class ControlStateValue { off = 0, on = 1 };

// A push button or a checkbox. A push button may carry a key equivalent:
// "\r" (Return) makes it the window's default button, "\x1b" (Escape) its
// cancel button. A checkbox has its box on the leading side of its title:
// on the right in a right-to-left environment.
// [main thread]
class HV_EXPORT Button : public Control {
public:
    static constexpr const char* className = "NSButton";
    static constexpr const char* returnKeyEquivalent = "\r";
    static constexpr const char* escapeKeyEquivalent = "\x1b";

    explicit Button(Rect frame = {}, ButtonType type = ButtonType::momentaryPushIn);
    ~Button() override;

    std::string runtimeClassName() const override { return className; }

    // A rounded push button sized to its title.
    static std::shared_ptr<Button> pushButton(std::string title, Action action = {});
    // A checkbox sized to its title, in the off state.
    static std::shared_ptr<Button> checkbox(std::string title, Action action = {});

    ButtonType buttonType() const { return m_type; }
    void setButtonType(ButtonType type);
    BezelStyle bezelStyle() const { return m_bezelStyle; }
    void setBezelStyle(BezelStyle style);

    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    // Whether a title wider than the button breaks into lines at words.
    bool wraps() const { return m_wraps; }
    void setWraps(bool wraps);

    ControlStateValue state() const { return m_state; }
    void setState(ControlStateValue state);

    const std::string& keyEquivalent() const { return m_keyEquivalent; }
    void setKeyEquivalent(std::string key);

    // A click: nothing when disabled (false); a checkbox flips its state first;
    // then the action is sent.
    bool performClick();

    // The pressed look: shown while a person holds the pointer down inside
    // the button, gone while it is dragged outside.
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    // A press an enabled button takes: highlighted while the pointer stays
    // inside, and a click when it comes up inside.
    bool mouseDown(const MouseEvent& event) override;
    void mouseDragged(const MouseEvent& event) override;
    void mouseUp(const MouseEvent& event) override;
    // Space clicks the button that has the keyboard focus.
    bool keyDown(const KeyEvent& event) override;

    Size intrinsicContentSize() const override;
    void drawRect(Rect dirtyRect) override;

private:
    void updateAccessibility();
    void drawPushButton(GraphicsContext& context) const;
    void drawCheckbox(GraphicsContext& context) const;
    void drawPressedShade(GraphicsContext& context) const;
    Rect bezelRect() const;
    double bezelRadius() const;

    ButtonType m_type;
    BezelStyle m_bezelStyle = BezelStyle::rounded;
    std::string m_title;
    bool m_wraps = false;
    ControlStateValue m_state = ControlStateValue::off;
    std::string m_keyEquivalent;
    bool m_highlighted = false;
};

} // namespace platform
