/*
 * Finds controls in a sheet's view tree by identifier, changes them through a UI test driver and
 * reads their values back. A step first checks its text against the kind of control found, then
 * hands the action to the test driver, whose error becomes this object's own when it refuses.
 * Listing values and naming the controls in a message share one walk over the tree, so both cover
 * the same controls. The last error is not cleared by a later success, so it means something only
 * right after a step that returned false.
 */
#include "Host/SheetDriver.h"

#include "Host/QuotedText.h"
#include "Platform/GPU/GPUSurfaceView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Panel.h"
#include "Platform/UI/PopUpButton.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/Window.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <sstream>

namespace host {

namespace {

// The whole text has to be one finite number: "12" passes, while "12px", " 12", "inf" and empty
// text give nullopt.
std::optional<double> parseNumber(std::string_view text)
{
    double value = 0;
    const auto* end = text.data() + text.size();
    auto [next, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || next != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Default stream formatting keeps six significant digits, so 0.12345678 reads 0.123457; good
// enough for messages, not for storing a value.
std::string numberText(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

std::optional<bool> parseSwitch(std::string_view text)
{
    if (text == "on" || text == "1" || text == "true")
        return true;
    if (text == "off" || text == "0" || text == "false")
        return false;
    return std::nullopt;
}

// Visits a view before its subviews, depth first, which gives the listings built on it their
// order.
void forEachView(platform::View& view, const std::function<void(platform::View&)>& visit)
{
    visit(view);
    for (const auto& subview : view.subviews())
        forEachView(*subview, visit);
}

// The value a person can give `view`, for a control that takes one: a
// slider's number, a checkbox's state, a pop-up's index, an editable text.
std::optional<platform::Value> settableValue(platform::View& view)
{
    if (auto* slider = dynamic_cast<platform::Slider*>(&view))
        return platform::Value(slider->doubleValue());
    // The button type is part of the condition, so a button that is not a checkbox falls through
    // to the later checks and ends at nullopt unless one of them fits.
    if (auto* button = dynamic_cast<platform::Button*>(&view); button && button->buttonType() == platform::ButtonType::checkbox)
        return platform::Value(button->state() == platform::ControlStateValue::on);
    if (auto* popUp = dynamic_cast<platform::PopUpButton*>(&view))
        return platform::Value(static_cast<long long>(popUp->indexOfSelectedItem()));
    if (auto* field = dynamic_cast<platform::TextField*>(&view); field && field->isEditable())
        return platform::Value(field->stringValue());
    return std::nullopt;
}

// Scrolls every scroll view around `view` so that the view's frame shows.
void scrollIntoView(platform::View& view)
{
    // Climbs from the view to the root, so nested scroll views are adjusted from the innermost
    // outwards.
    for (auto* child = &view; auto* parent = child->superview(); child = parent) {
        // The document view is expected two levels below its scroll view, hence the grandparent;
        // comparing documentView() then makes sure that `parent` is the document itself.
        auto* scrollView = dynamic_cast<platform::ScrollView*>(parent->superview() ? parent->superview()->superview() : nullptr);
        if (!scrollView || scrollView->documentView() != parent)
            continue;
        const auto frame = child->frame();
        const auto visible = scrollView->documentVisibleRect();
        // Scrolls only when the frame sticks out above or below, and then centres it: a frame at y
        // 300 with height 20 in a visible height of 100 scrolls to 300 + 10 - 50 = 260. The
        // horizontal position is kept.
        if (frame.origin.y < visible.origin.y || frame.origin.y + frame.size.height > visible.origin.y + visible.size.height)
            scrollView->scrollToPoint({ visible.origin.x, frame.origin.y + frame.size.height / 2 - visible.size.height / 2 });
    }
}

} // namespace

SheetDriver::SheetDriver(platform::Window& sheet)
    : m_sheet(sheet)
    , m_driver(sheet)
{
}

bool SheetDriver::fail(std::string message)
{
    m_lastError = std::move(message);
    return false;
}

// Passes success through; on a refusal it copies the test driver's message, so callers need to
// look only at lastError().
bool SheetDriver::fromDriver(bool done) { return done || fail(m_driver.lastError()); }

bool SheetDriver::set(std::string_view identifier, std::string_view value)
{
    auto* view = m_driver.find(identifier);
    if (!view)
        return fail("the options sheet has no control " + quoted(identifier) + "; its controls are " + controlList());
    scrollIntoView(*view);
    if (auto* slider = dynamic_cast<platform::Slider*>(view)) {
        const auto number = parseNumber(value);
        // A knob stops at the slider's ends; a number past them is refused
        // rather than quietly taken as the end.
        if (!number || *number < slider->minValue() || *number > slider->maxValue())
            return fail(quoted(identifier) + " is a slider and wants a number from " + numberText(slider->minValue()) + " to "
                + numberText(slider->maxValue()) + ", got " + quoted(value));
        return fromDriver(m_driver.dragSlider(identifier, *number));
    }
    if (auto* button = dynamic_cast<platform::Button*>(view); button && button->buttonType() == platform::ButtonType::checkbox) {
        const auto on = parseSwitch(value);
        if (!on)
            return fail(quoted(identifier) + " is a checkbox and wants on or off, got " + quoted(value));
        // A checkbox already in the wanted state is left alone, since toggling would flip it away.
        if ((button->state() == platform::ControlStateValue::on) == *on)
            return true;
        return fromDriver(m_driver.toggle(identifier));
    }
    if (auto* popUp = dynamic_cast<platform::PopUpButton*>(view)) {
        const auto& titles = popUp->itemTitles();
        // Titles are tried before indexes: with the items "1", "2" and "3", the value "1" picks
        // the first item, at index 0. Of equal titles the first is taken.
        for (std::size_t index = 0; index < titles.size(); ++index) {
            if (titles[index] == value)
                return fromDriver(m_driver.selectPopUpItem(identifier, std::int64_t(index)));
        }
        const auto number = parseNumber(value);
        // Checked as a double before the cast, so the index is whole and in range: with three
        // items, 0 to 2 pass, and 1.5, -1 and 3 are refused. An empty pop-up refuses every number.
        if (!number || *number != std::floor(*number) || *number < 0 || *number >= double(titles.size()))
            return fail(quoted(identifier) + " has no item " + quoted(value));
        return fromDriver(m_driver.selectPopUpItem(identifier, std::int64_t(*number)));
    }
    if (auto* field = dynamic_cast<platform::TextField*>(view); field && field->isEditable()) {
        // A person selects what is there and types over it.
        if (field->acceptsFirstResponder()) {
            (void)field->becomeFirstResponder();
            // Ends when the field is empty or a deletion is refused, so a field that will not
            // delete cannot keep the loop going.
            while (!field->stringValue().empty() && field->deleteBackward()) { }
        }
        return fromDriver(m_driver.type(identifier, value));
    }
    return fail(quoted(identifier) + " takes no value");
}

bool SheetDriver::press(std::string_view button)
{
    // "done" becomes "options.done"; "revert" is the one word whose identifier differs. Other
    // words are not checked here but left to the click to find.
    const std::string identifier = button == "revert" ? "options.revertDefaults" : "options." + std::string(button);
    return fromDriver(m_driver.click(identifier));
}

void SheetDriver::forEachSettable(const std::function<void(const std::string&, platform::Value)>& visit) const
{
    if (!m_sheet.contentView())
        return;
    forEachView(*m_sheet.contentView(), [&](platform::View& view) {
        if (view.identifier().empty())
            return;
        if (auto value = settableValue(view))
            visit(view.identifier(), std::move(*value));
    });
}

platform::Value SheetDriver::values() const
{
    platform::Value::Dictionary result;
    // Keyed by identifier, so if two controls share one, the later in the sheet's order wins.
    forEachSettable([&](const std::string& identifier, platform::Value value) { result[identifier] = std::move(value); });
    return platform::Value(result);
}

std::string SheetDriver::controlList() const
{
    std::string list;
    forEachSettable([&](const std::string& identifier, const platform::Value&) { list += (list.empty() ? "" : ", ") + identifier; });
    return list.empty() ? "none" : list;
}

void SheetDriver::presentSynchronously()
{
    if (!m_sheet.contentView())
        return;
    forEachView(*m_sheet.contentView(), [](platform::View& view) {
        if (auto* surface = dynamic_cast<platform::GPUSurfaceView*>(&view))
            surface->setPresentsSynchronously(true);
    });
}

} // namespace host
