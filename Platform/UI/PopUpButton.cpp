/*
 * Shows a selected title in a bezel and offers the items as rows of buttons in a transient
 * popover. A press builds a fresh menu from the current items; a row closes the popover and then
 * goes through chooseItemAtIndex, which selects and sends the action. Changes made by code use
 * selectItemAtIndex or the add and remove methods, which send none. m_selected is -1 when nothing
 * is selected, and each change to the items or the selection ends in updateAccessibility, which
 * also asks for a redraw.
 */
#include "Platform/UI/PopUpButton.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ControlDrawing.h"
#include "Platform/UI/Popover.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr double titleMargin = 10;
constexpr double indicatorWidth = 22;
// The bezel stands this far inside the bounds on either side.
constexpr double bezelInset = 1.5;
constexpr double menuRowHeight = 24;
constexpr double menuInset = 6;

} // namespace

PopUpButton::PopUpButton(Rect frame, bool pullsDown)
    : Control(frame)
    , m_pullsDown(pullsDown)
{
    setAccessibilityRole("popUpButton");
}

PopUpButton::~PopUpButton()
{
    if (m_menu)
        m_menu->close();
}

bool PopUpButton::mouseDown(const MouseEvent&)
{
    // Answering false lets PointerTracker offer the press to the superviews.
    if (!isEnabled() || m_items.empty())
        return false;
    if (!m_menu) {
        m_menu = std::make_shared<Popover>();
        m_menu->setBehavior(PopoverBehavior::transient);
    }
    // The popover is reused, but its content is rebuilt at each press, so items added or removed
    // since the last one show correctly.
    m_menu->setContentView(makeMenu());
    m_menu->show(bounds(), *this, RectEdge::minY);
    return true;
}

bool PopUpButton::isMenuShown() const
{
    return m_menu && m_menu->isShown();
}

std::shared_ptr<View> PopUpButton::makeMenu()
{
    const double width = std::max(frame().width(), 120.0);
    // Three items give a height of 3 * 24 + 12 = 84. Rows are laid from the top down, starting at
    // 54, 30 and 6, which leaves menuInset free at both ends.
    auto menu = std::make_shared<View>(Rect { 0, 0, width, double(m_items.size()) * menuRowHeight + 2 * menuInset });
    menu->setIdentifier(identifier() + ".menu");
    double top = menu->frame().height() - menuInset;
    // The rows hold the pop-up weakly: the menu may outlive it.
    std::weak_ptr<Object> weakSelf = weak_from_this();
    for (std::size_t index = 0; index < m_items.size(); ++index) {
        // The index is captured by value and checked again on choosing, so a row whose item has
        // been removed meanwhile does nothing. The locked reference keeps the pop-up alive while
        // its action runs.
        auto row = Button::pushButton(m_items[index], [weakSelf, index](Control&) {
            auto self = weakSelf.lock();
            if (!self)
                return;
            auto& popUp = static_cast<PopUpButton&>(*self);
            // The row goes with the menu: the choice comes after it closed.
            popUp.m_menu->close();
            popUp.chooseItemAtIndex(std::int64_t(index));
        });
        row->setIdentifier(identifier() + ".item." + std::to_string(index));
        row->setBezelStyle(BezelStyle::regularSquare);
        row->setFrame({ menuInset, top - menuRowHeight, width - 2 * menuInset, menuRowHeight });
        top -= menuRowHeight;
        menu->addSubview(std::move(row));
    }
    return menu;
}

void PopUpButton::addItemWithTitle(std::string title)
{
    m_items.push_back(std::move(title));
    // The first item of an ordinary pop-up becomes selected by itself, without an action; a
    // pull-down stays unselected.
    if (m_selected < 0 && !m_pullsDown)
        m_selected = 0;
    updateAccessibility();
}

void PopUpButton::addItemsWithTitles(const std::vector<std::string>& titles)
{
    for (const auto& title : titles)
        addItemWithTitle(title);
}

void PopUpButton::removeAllItems()
{
    m_items.clear();
    m_selected = -1;
    updateAccessibility();
}

void PopUpButton::selectItemAtIndex(std::int64_t index)
{
    m_selected = isItemIndex(index) ? index : -1;
    updateAccessibility();
}

std::optional<std::string> PopUpButton::titleOfSelectedItem() const
{
    // The check must come before the cast, which would turn -1 into a huge index.
    if (!isItemIndex(m_selected))
        return std::nullopt;
    return m_items[static_cast<std::size_t>(m_selected)];
}

bool PopUpButton::chooseItemAtIndex(std::int64_t index)
{
    if (!isEnabled() || !isItemIndex(index))
        return false;
    // Selecting first lets the action's receiver read the new choice. Choosing the same item again
    // still sends the action.
    selectItemAtIndex(index);
    sendAction();
    return true;
}

void PopUpButton::updateAccessibility()
{
    setAccessibilityValue(titleOfSelectedItem().value_or(std::string {}));
    setNeedsDisplay(true);
}

Size PopUpButton::intrinsicContentSize() const
{
    double widest = 0;
    for (const auto& item : m_items)
        widest = std::max(widest, ControlDrawing::measureText(item, font()).width);
    double lineHeight = font() ? font()->lineHeight() : 0;
    // These are the margins drawRect takes off again. A widest title of 50 gives 50 + 10 + 22 + 3
    // = 85; the bezel is then 82 wide and leaves exactly 50 for the title. Without a font the
    // height is 21.
    return { std::ceil(widest + titleMargin + indicatorWidth + 2 * bezelInset), std::ceil(std::max(lineHeight + 6, 21.0)) };
}

void PopUpButton::drawRect(Rect)
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    Rect b = bounds();
    // The vertical inset shrinks with low bounds, so the bezel keeps at least half the height: 3.5
    // at a height of 22, 2.5 at 10.
    Rect bezel = b.insetBy(bezelInset, std::min(3.5, b.height() / 4));
    ControlDrawing::drawBezel(*context, bezel, 5, colorForState(NamedColor::controlFace), colorForState(NamedColor::controlBorder));

    // The indicator: a small double chevron in the trailing end.
    const bool rightToLeft = environment().isRightToLeft();
    double cx = rightToLeft ? bezel.minX() + indicatorWidth / 2 : bezel.maxX() - indicatorWidth / 2;
    double cy = bezel.midY();
    Path chevrons;
    chevrons.moveTo({ cx - 3.5, cy + 1.5 });
    chevrons.lineTo({ cx, cy + 5 });
    chevrons.lineTo({ cx + 3.5, cy + 1.5 });
    chevrons.moveTo({ cx - 3.5, cy - 1.5 });
    chevrons.lineTo({ cx, cy - 5 });
    chevrons.lineTo({ cx + 3.5, cy - 1.5 });
    {
        GraphicsStateSaver saver(*context);
        context->setStrokeColor(colorForState(NamedColor::controlText));
        context->setLineWidth(1.5);
        context->strokePath(chevrons);
    }

    auto title = titleOfSelectedItem();
    // A pull-down with no selection shows its first item as its label.
    if (!title && m_pullsDown && !m_items.empty())
        title = m_items.front();
    if (!title)
        return;
    // The title from the leading margin to the indicator.
    const double titleWidth = std::max(0.0, bezel.width() - titleMargin - indicatorWidth);
    // With bounds 100 wide the title takes 65, from 11.5 to 76.5, or from 23.5 to 88.5 when right
    // to left.
    Rect titleRect { rightToLeft ? bezel.maxX() - titleMargin - titleWidth : bezel.minX() + titleMargin, bezel.minY(), titleWidth, bezel.height() };
    ControlDrawing::TextOptions options = textOptions();
    ControlDrawing::drawText(*context, *title, font(), textColorForState(NamedColor::controlText), titleRect, options);
}

} // namespace platform
