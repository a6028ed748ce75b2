#pragma once

#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/UI/UITestDriver.h"

#include <functional>
#include <string>
#include <string_view>

namespace platform {
class View;
class Window;
}

namespace host {

// Drives an options sheet as a person would: gives a control, found by its
// identifier, a value in the way that control takes one (a slider is dragged,
// a checkbox clicked, a pop-up item chosen, a text field typed into, each
// scrolled into view first), and presses the sheet's buttons. A refused step
// answers false and says why in lastError().
// Holds the sheet without owning it. [main thread]
class SheetDriver {
public:
    explicit SheetDriver(platform::Window& sheet);

    // `value`: a number for a slider; on, off, 1, 0, true or false for a
    // checkbox; an item's index or title for a pop-up button; any text for
    // a text field.
    bool set(std::string_view identifier, std::string_view value);
    // "done", "revert" or "about": the sheet's button with that role.
    bool press(std::string_view button);
    // Every control that has an identifier, with its value: slider number,
    // checkbox Boolean, pop-up index, text; buttons that only act are left out.
    platform::Value values() const;
    // GPU views of the sheet present as soon as their frame is drawn, so a
    // headless run on a virtual clock sees the same pictures every time.
    void presentSynchronously();

    const std::string& lastError() const { return m_lastError; }

private:
    bool fail(std::string message);
    // Each control a person can give a value, in the sheet's order.
    void forEachSettable(const std::function<void(const std::string& identifier, platform::Value value)>& visit) const;
    // Their identifiers, for a message.
    std::string controlList() const;
    bool fromDriver(bool done);

    platform::Window& m_sheet;
    platform::UITestDriver m_driver;
    std::string m_lastError;
};

} // namespace host
