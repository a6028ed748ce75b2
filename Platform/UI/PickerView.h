#pragma once

#include "Platform/UI/DeclarativeView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// What the pickers share: a list of item titles, one selected (or none) and
// an action told of each choice a person makes. [main thread]
class HV_EXPORT PickerView : public DeclarativeView {
public:
    using Action = std::function<void(std::size_t index)>;

    PickerView(std::vector<std::string> items, std::optional<std::size_t> selection, Action action);

    const std::vector<std::string>& items() const { return m_items; }
    std::optional<std::size_t> selection() const { return m_selection; }
    // Selects without calling the action; an index past the items selects none.
    void setSelection(std::optional<std::size_t> index);
    // What a click on an item does: select it and call the action.
    void choose(std::size_t index);
    // The item under a point of the bounds; none between or outside items.
    virtual std::optional<std::size_t> itemAt(Point point) const = 0;

    bool acceptsPresses() const override { return true; }
    void mouseUp(const MouseEvent& event) override;

protected:
    std::vector<std::string> m_items;

private:
    std::optional<std::size_t> m_selection;
    Action m_action;
};

// Items side by side in one capsule, the selected one lit. The first item
// sits on the leading side: at the right in a right-to-left environment.
class HV_EXPORT SegmentedPicker : public PickerView {
public:
    static constexpr const char* className = "HVSegmentedPicker";

    SegmentedPicker(std::vector<std::string> items, std::optional<std::size_t> selection, Action action = {});
    std::string runtimeClassName() const override { return className; }

    // The segment of `index` in the bounds; empty past the items.
    Rect segmentFrame(std::size_t index) const;
    std::optional<std::size_t> itemAt(Point point) const override;
    Size sizeThatFits(ProposedSize proposal) const override;
    void drawRect(Rect dirtyRect) override;
};

// Rows one above the other, the first at the top; the selected row is
// highlighted with the accent colour.
class HV_EXPORT ListPicker : public PickerView {
public:
    static constexpr const char* className = "HVListPicker";
    static constexpr double rowHeight = 24;

    ListPicker(std::vector<std::string> items, std::optional<std::size_t> selection, Action action = {});
    std::string runtimeClassName() const override { return className; }

    Rect rowFrame(std::size_t index) const;
    std::optional<std::size_t> itemAt(Point point) const override;
    Size sizeThatFits(ProposedSize proposal) const override;
    bool isFlexible(bool horizontal) const override { return horizontal; }
    void drawRect(Rect dirtyRect) override;
};

// The selected item's title with a chevron; a click opens the items as a
// list over the window's content, below the picker, and choosing one (or a
// click outside it) closes it again. [main thread]
class HV_EXPORT MenuPicker : public PickerView {
public:
    static constexpr const char* className = "HVMenuPicker";

    MenuPicker(std::vector<std::string> items, std::optional<std::size_t> selection, Action action = {});
    ~MenuPicker() override;
    std::string runtimeClassName() const override { return className; }

    bool isMenuOpen() const { return m_menu != nullptr; }
    // The open menu's list, for tests that choose from it; null when closed.
    ListPicker* menu() const { return m_menu.get(); }
    void closeMenu();

    std::optional<std::size_t> itemAt(Point point) const override;
    void mouseUp(const MouseEvent& event) override;
    void performPrimaryAction() override;
    Size sizeThatFits(ProposedSize proposal) const override;
    void drawRect(Rect dirtyRect) override;

private:
    std::shared_ptr<ListPicker> m_menu;
    std::shared_ptr<ListPicker> m_closedMenu;
};

} // namespace platform
