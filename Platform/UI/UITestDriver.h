#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/UI/MouseEvent.h"
#include "Platform/UI/Panel.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class Control;
class View;
class Window;

// Drives a window's controls as a person would, for tests: it finds a control
// by its identifier and acts on it only when a person could, that is when the
// control is enabled, shown, not covered at its centre by another view, and
// its window has no sheet in front of it. Each action sends what the control
// itself sends. A refused action answers false and says why in `lastError()`.
//
// The driver holds non-owning references: the window or view outlives it.
// [main thread]
class HV_EXPORT UITestDriver {
public:
    explicit UITestDriver(Window& window);
    explicit UITestDriver(View& root);

    // The first view (depth first) with the identifier; null when none.
    View* find(std::string_view identifier) const;
    template<typename T>
    T* find(std::string_view identifier) const { return dynamic_cast<T*>(find(identifier)); }

    // Clicks a push button or a checkbox: a press and a release at its
    // centre through its window when it has one (clickAt), else the button's
    // own click.
    bool click(std::string_view identifier);
    // Clicks a checkbox (refused for other controls).
    bool toggle(std::string_view identifier);
    // Drags a slider's knob from its value to `value` through `steps` evenly
    // spaced positions, the last exactly `value`, then lets go.
    bool dragSlider(std::string_view identifier, double value, int steps = 8);
    // Chooses an item of a pop-up button's menu.
    bool selectPopUpItem(std::string_view identifier, std::int64_t index);
    // Clicks a segment of a segmented control (0 is the leftmost).
    bool chooseSegment(std::string_view identifier, std::size_t index);
    // Focuses a text field, types the text one character at a time, then ends
    // the editing by moving the focus away. False (the field keeps the focus
    // and its text) when the field refuses to end editing.
    bool type(std::string_view identifier, std::string_view text);
    // Presses a key in the driver's window, or in the sheet in front of it.
    bool pressKey(Key key);
    static bool pressKey(Window& window, Key key);

    // --- The pointer, as the window system hands it to the driver's window
    // (Window::sendEvent); points are in the window's content area (y up).
    // Each answers what the window answered, false without a window. ---
    bool pressAt(Point point, int clickCount = 1);
    bool dragTo(Point point);
    bool releaseAt(Point point);
    // A press and its release at one point; true when either did something.
    bool clickAt(Point point, int clickCount = 1);
    bool moveTo(Point point);
    bool scrollAt(Point point, Point delta);
    // Where the centre of a view's bounds lies in its window's content area.
    static Point centreInWindow(const View& view);

    const std::string& lastError() const { return m_lastError; }

private:
    // The control a person can reach, or null with lastError set.
    Control* reachableControl(std::string_view identifier);
    bool isUncovered(View& view) const;
    bool sendPointer(MouseEventType type, Point point, int clickCount, Point delta = {});
    bool fail(std::string message);
    // The tree searched: the window's content view of the moment, or the view given.
    View* root() const;
    // The window the tree is in, if any.
    Window* window() const;

    Window* m_window = nullptr; // non-owning; set when driving a window
    View* m_root = nullptr;     // non-owning; set when driving a view tree
    std::string m_lastError;
};

} // namespace platform
