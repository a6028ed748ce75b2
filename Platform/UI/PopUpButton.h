#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/UI/Control.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Popover;

// A pop-up button: a list of item titles, one of them (or none) selected and
// shown. Adding items to a pop-up without a selection selects the first item
// (a pull-down button, which shows its first item as its title, does not).
// [main thread]
class HV_EXPORT PopUpButton : public Control {
public:
    static constexpr const char* className = "NSPopUpButton";

    explicit PopUpButton(Rect frame = {}, bool pullsDown = false);
    ~PopUpButton() override;

    std::string runtimeClassName() const override { return className; }

    bool pullsDown() const { return m_pullsDown; }

    const std::vector<std::string>& itemTitles() const { return m_items; }
    std::int64_t numberOfItems() const { return static_cast<std::int64_t>(m_items.size()); }
    void addItemWithTitle(std::string title);
    void addItemsWithTitles(const std::vector<std::string>& titles);
    void removeAllItems();

    // The selected item's index; -1 when none is selected.
    std::int64_t indexOfSelectedItem() const { return m_selected; }
    // Selects the item; -1, or any index outside the list, selects none.
    void selectItemAtIndex(std::int64_t index);
    // The selected item's title; empty when none is selected.
    std::optional<std::string> titleOfSelectedItem() const;

    // A person's choice from the menu: selects the item and sends the action.
    // False (nothing happens) when disabled or the index is not an item's.
    bool chooseItemAtIndex(std::int64_t index);

    // A press on an enabled pop-up button opens its menu below it: one
    // button per item (identifier "<the pop-up's>.item.<index>"), in a
    // transient popover; choosing one chooses the item and closes the menu.
    bool mouseDown(const MouseEvent& event) override;
    bool isMenuShown() const;

    Size intrinsicContentSize() const override;
    void drawRect(Rect dirtyRect) override;

private:
    bool isItemIndex(std::int64_t index) const { return index >= 0 && index < numberOfItems(); }
    void updateAccessibility();
    std::shared_ptr<View> makeMenu();

    std::vector<std::string> m_items;
    std::int64_t m_selected = -1;
    bool m_pullsDown;
    std::shared_ptr<Popover> m_menu;
};

} // namespace platform
