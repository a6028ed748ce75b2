/*
 * Operates controls in a view tree as a user would, found by identifier or by a point in the
 * window, and returns false when a step fails, with a reason in m_lastError for the failures it
 * detects itself. Actions on a named control pass through reachableControl(), which turns down one
 * the user could not get at, before the control's type is checked. Button clicks become mouse
 * events sent to the window, while segments, sliders, pop-ups and text fields are worked through
 * their own methods. The tree is either a window's content view or a bare root view, so some steps
 * have a second path for when there is no window.
 */
#include "Platform/UI/UITestDriver.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/PopUpButton.h"
#include "Platform/UI/SegmentedControl.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// A point of `view`'s bounds in its superview's bounds space.
Point toSuperview(const View& view, Point p)
{
    Rect frame = view.frame();
    Rect bounds = view.bounds();
    // Takes off the bounds origin and adds the frame origin. With bounds starting at (0, 50) and a
    // frame at (10, 20), the point (5, 60) becomes (15, 30).
    return { p.x - bounds.minX() + frame.minX(), p.y - bounds.minY() + frame.minY() };
}

// The length of the UTF-8 sequence that starts with this byte (1 for a stray byte).
std::size_t sequenceLength(unsigned char lead)
{
    // For example 0xC3 gives 2, 0xE2 gives 3 and 0xF0 gives 4. ASCII, continuation bytes and
    // anything from 0xF8 up give 1, so a caller stepping by the result always moves on.
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

// Keeps a plain pointer, so the window must outlive the driver; the same holds for the root view
// below.
UITestDriver::UITestDriver(Window& window)
    : m_window(&window)
{
}

UITestDriver::UITestDriver(View& root)
    : m_root(&root)
{
}

View* UITestDriver::root() const
{
    // The content view is looked up on each call, so one that is replaced during a test is
    // followed.
    return m_window ? m_window->contentView().get() : m_root;
}

Window* UITestDriver::window() const
{
    // For a bare root this is null while the view is in no window, and callers check for that.
    return m_window ? m_window : m_root->window();
}

bool UITestDriver::fail(std::string message)
{
    m_lastError = std::move(message);
    return false;
}

View* UITestDriver::find(std::string_view identifier) const
{
    View* tree = root();
    return tree ? tree->findViewWithIdentifier(identifier) : nullptr;
}

// Carries the view's centre up to the root and hit-tests there. Only the centre counts: a view
// covered just at its edges still passes.
bool UITestDriver::isUncovered(View& view) const
{
    Rect bounds = view.bounds();
    Point p { bounds.midX(), bounds.midY() };
    View* tree = root();
    const View* v = &view;
    while (v != tree && v->superview()) {
        p = toSuperview(*v, p);
        v = v->superview();
    }
    // The walk also stops at a view without a superview; if that is not the root, the view lies
    // outside this tree.
    if (!tree || v != tree)
        return false;
    // One more step, because the hit test is given its point in the space of the root's superview.
    p = toSuperview(*v, p);
    // The hit may be a view nested inside the target, so its ancestors are searched for the target
    // as well.
    for (View* hit = tree->hitTest(p); hit; hit = hit->superview()) {
        if (hit == &view)
            return true;
    }
    return false;
}

Control* UITestDriver::reachableControl(std::string_view identifier)
{
    std::string name(identifier);
    auto* control = dynamic_cast<Control*>(find(identifier));
    if (!control) {
        fail("no control with the identifier " + name);
        return nullptr;
    }
    // A sheet takes the window's input, so a control behind it is refused even if it is visible
    // and enabled.
    if (window() && window()->attachedSheet()) {
        fail("a sheet covers the window of " + name);
        return nullptr;
    }
    if (control->isHiddenOrHasHiddenAncestor()) {
        fail(name + " is hidden");
        return nullptr;
    }
    if (!control->isEnabled()) {
        fail(name + " is disabled");
        return nullptr;
    }
    if (!isUncovered(*control)) {
        fail(name + " is covered or outside its window");
        return nullptr;
    }
    return control;
}

bool UITestDriver::click(std::string_view identifier)
{
    auto* control = reachableControl(identifier);
    if (!control)
        return false;
    auto* button = dynamic_cast<Button*>(control);
    if (!button)
        return fail(std::string(identifier) + " is not a button");
    // Without a window there is nothing to send mouse events to, so the button is clicked
    // directly. Otherwise the click lands on the centre, the point that isUncovered() has just
    // tested.
    if (!button->window())
        return button->performClick();
    return clickAt(centreInWindow(*button));
}

Point UITestDriver::centreInWindow(const View& view)
{
    const Rect bounds = view.bounds();
    return view.convertPointToWindow({ bounds.midX(), bounds.midY() });
}

bool UITestDriver::sendPointer(MouseEventType type, Point point, int clickCount, Point delta)
{
    Window* target = window();
    if (!target)
        return fail("no window to send the pointer to");
    MouseEvent event;
    event.locationInWindow = point;
    event.timestamp = RunLoop::main().now();
    event.window = target;
    event.type = type;
    event.clickCount = clickCount;
    event.scrollingDelta = delta;
    return target->sendEvent(event);
}

bool UITestDriver::pressAt(Point point, int clickCount) { return sendPointer(MouseEventType::leftMouseDown, point, clickCount); }
bool UITestDriver::dragTo(Point point) { return sendPointer(MouseEventType::leftMouseDragged, point, 1); }
bool UITestDriver::releaseAt(Point point) { return sendPointer(MouseEventType::leftMouseUp, point, 1); }
bool UITestDriver::moveTo(Point point) { return sendPointer(MouseEventType::mouseMoved, point, 0); }
bool UITestDriver::scrollAt(Point point, Point delta) { return sendPointer(MouseEventType::scrollWheel, point, 0, delta); }

bool UITestDriver::clickAt(Point point, int clickCount)
{
    // Both results are stored before they are combined; writing the calls inside the || would skip
    // the release after a handled press and leave the button down.
    const bool pressed = pressAt(point, clickCount);
    // Sent directly because releaseAt() fixes the click count at 1, and a double click needs the
    // same count on press and release.
    const bool released = sendPointer(MouseEventType::leftMouseUp, point, clickCount);
    return pressed || released;
}

bool UITestDriver::chooseSegment(std::string_view identifier, std::size_t index)
{
    auto* control = reachableControl(identifier);
    if (!control)
        return false;
    auto* segmented = dynamic_cast<SegmentedControl*>(control);
    if (!segmented)
        return fail(std::string(identifier) + " is not a segmented control");
    if (!segmented->chooseSegment(index))
        return fail(std::string(identifier) + " has no segment " + std::to_string(index));
    return true;
}

bool UITestDriver::toggle(std::string_view identifier)
{
    auto* button = find<Button>(identifier);
    // Only a button of another type is turned down here; a missing or unreachable one is left for
    // click() to report.
    if (button && button->buttonType() != ButtonType::checkbox)
        return fail(std::string(identifier) + " is not a checkbox");
    return click(identifier);
}

bool UITestDriver::dragSlider(std::string_view identifier, double value, int steps)
{
    auto* control = reachableControl(identifier);
    if (!control)
        return false;
    auto* slider = dynamic_cast<Slider*>(control);
    if (!slider)
        return fail(std::string(identifier) + " is not a slider");
    if (!std::isfinite(value))
        return fail("a slider cannot be dragged to a value that is not finite");
    // At least one step, and a ceiling so that a huge count cannot run on.
    int count = std::clamp(steps, 1, 10000);
    double from = slider->doubleValue();
    slider->beginTracking();
    for (int i = 1; i < count; ++i)
        slider->trackToValue(from + (value - from) * i / count);
    // The last step is the value itself, free of rounding from the interpolation. From 0 to 10 in
    // 4 steps the slider sees 2.5, 5, 7.5 and then 10.
    slider->trackToValue(value);
    slider->endTracking();
    return true;
}

bool UITestDriver::selectPopUpItem(std::string_view identifier, std::int64_t index)
{
    auto* control = reachableControl(identifier);
    if (!control)
        return false;
    auto* popUp = dynamic_cast<PopUpButton*>(control);
    if (!popUp)
        return fail(std::string(identifier) + " is not a pop-up button");
    if (!popUp->chooseItemAtIndex(index))
        return fail(std::string(identifier) + " has no item " + std::to_string(index));
    return true;
}

bool UITestDriver::type(std::string_view identifier, std::string_view text)
{
    auto* control = reachableControl(identifier);
    if (!control)
        return false;
    auto* field = dynamic_cast<TextField*>(control);
    if (!field || !field->isEditable())
        return fail(std::string(identifier) + " is not an editable text field");
    // In a Panel the focus goes through its first responder; in any other case the field is asked
    // itself. Ending the edit below follows the same choice.
    auto* panel = dynamic_cast<Panel*>(window());
    bool focused = panel ? panel->makeFirstResponder(field) : field->becomeFirstResponder();
    if (!focused)
        return fail(std::string(identifier) + " did not take the focus");
    for (std::size_t i = 0; i < text.size();) {
        // Text goes in one character at a time, as typing would: "aé" is inserted as 1 byte, then
        // 2. The limit keeps a sequence cut off at the end from reaching past the text.
        std::size_t length = std::min(sequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        field->insertText(std::string(text.substr(i, length)));
        i += length;
    }
    // Giving up the focus ends the edit. A refusal comes after the text has been inserted, so
    // false here does not mean the field is unchanged.
    bool ended = panel ? panel->makeFirstResponder(nullptr) : field->endEditing();
    if (!ended)
        return fail(std::string(identifier) + " refused to end editing");
    return true;
}

bool UITestDriver::pressKey(Key key)
{
    if (!window())
        return fail("no window to press a key in");
    if (!pressKey(*window(), key))
        return fail("the key went unhandled");
    return true;
}

bool UITestDriver::pressKey(Window& window, Key key)
{
    // The window hands it to the sheet in front.
    return window.sendEvent(KeyEvent::named(key));
}

} // namespace platform
