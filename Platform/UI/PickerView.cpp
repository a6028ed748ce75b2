/*
 * Draws three kinds of one-of-many picker and turns clicks into choices. A release inside the
 * bounds is mapped to an item by the subclass's itemAt, and choose then stores the selection
 * before it calls the action; setSelection alone stays silent. Segments and rows take their hit
 * areas and their drawing from the same frame functions, so the two cannot drift apart. MenuPicker
 * has no items of its own to hit: it puts a ListPicker in a full-size layer on the root view, and
 * the list's action feeds the choice back into the picker.
 */
#include "Platform/UI/PickerView.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/ShapePaths.h"
#include "Platform/Graphics/Text/Font.h"
#include "Platform/UI/ControlDrawing.h"
#include "Platform/UI/ControlCanvas.h"
#include "Platform/UI/MouseEvent.h"
#include "Platform/UI/ShapeView.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The sizing and the drawing code both use these, so a change here moves the measured width and
// the text rectangles together.
constexpr double segmentPadding = 12;
constexpr double controlHeight = 24;
constexpr double cornerRadius = 6;

std::optional<Font> controlFont() { return Font::systemFont(Font::systemFontSize()); }

// Each width is rounded up to a whole unit, so a title of 40.2 counts as 41 and has room when
// drawn. Without items the answer is 0.
double widestItem(const std::vector<std::string>& items)
{
    double widest = 0;
    for (const auto& item : items)
        widest = std::max(widest, std::ceil(ControlDrawing::measureText(item, controlFont()).width));
    return widest;
}

void drawTitle(const ControlCanvas& canvas, const std::string& title, const Color& color, const Rect& rect, TextAlignment alignment)
{
    ControlDrawing::drawText(canvas.context, title, controlFont(), color, rect, canvas.textOptions(alignment));
}

// Covers the window's content while a menu is open: a click outside the
// menu's list closes it.
class MenuLayer : public DeclarativeView {
public:
    // The layer belongs to the root view, not to the picker, so it would outlive the picker if
    // ~MenuPicker did not close the menu.
    MenuLayer(Rect frame, MenuPicker& owner)
        : DeclarativeView(frame)
        , m_owner(owner)
    {
    }
    bool acceptsPresses() const override { return true; }
    void performPrimaryAction() override { m_owner.closeMenu(); }

private:
    MenuPicker& m_owner; // the picker closes (and so destroys) its layer before it goes away
};

} // namespace

// The initial selection goes through setSelection, so an index past the items becomes none and the
// accessibility value is set from the start. The action is not called for it.
PickerView::PickerView(std::vector<std::string> items, std::optional<std::size_t> selection, Action action)
    : m_items(std::move(items))
    , m_action(std::move(action))
{
    setAccessibilityElement(true);
    setSelection(selection);
}

void PickerView::setSelection(std::optional<std::size_t> index)
{
    // This check keeps the rule the drawing relies on: a stored selection is a valid index into
    // m_items. With three items, 3 becomes none.
    if (index && *index >= m_items.size())
        index.reset();
    m_selection = index;
    setAccessibilityValue(index ? m_items[*index] : std::string());
    setNeedsDisplay(true);
}

void PickerView::choose(std::size_t index)
{
    if (index >= m_items.size() || !isEnabled())
        return;
    // The selection changes before the action runs, so an action that reads selection() sees the
    // new item. Choosing the item already selected calls the action again.
    setSelection(index);
    if (m_action)
        m_action(index);
}

void PickerView::mouseUp(const MouseEvent& event)
{
    const Point point = convertPointFromWindow(event.locationInWindow);
    // The pressed state must be read before setPressed clears it. A release outside the bounds
    // only ends the press.
    const bool click = isPressed() && bounds().contains(point);
    setPressed(false);
    if (!click)
        return;
    // The place of the release decides, not that of the press: pressing one segment and letting go
    // over another chooses the second.
    if (const auto index = itemAt(point))
        choose(*index);
}

SegmentedPicker::SegmentedPicker(std::vector<std::string> items, std::optional<std::size_t> selection, Action action)
    : PickerView(std::move(items), selection, std::move(action))
{
    setAccessibilityRole("radiogroup");
    // The sizing is done here and not in PickerView's constructor, where virtual calls would not
    // yet reach this class's sizeThatFits.
    sizeToFit(ProposedSize::ideal());
}

Size SegmentedPicker::sizeThatFits(ProposedSize) const
{
    // All segments are as wide as the widest title needs, whatever is proposed. Three items with a
    // widest title of 40 give (40 + 24) * 3 = 192.
    return { (widestItem(m_items) + 2 * segmentPadding) * double(m_items.size()), controlHeight };
}

Rect SegmentedPicker::segmentFrame(std::size_t index) const
{
    // This also keeps the division below from running with no items.
    if (index >= m_items.size())
        return {};
    const Rect area = bounds();
    // The width comes from the actual bounds, so segments stretch or shrink with the view. At 192
    // wide with three items each takes 64; item 0 starts at 0, or at 128 (slot 2) when right to
    // left.
    const double width = area.width() / double(m_items.size());
    // The first segment is the leading one.
    const double slot = environment().isRightToLeft() ? double(m_items.size() - 1 - index) : double(index);
    return { area.minX() + slot * width, area.minY(), width, area.height() };
}

std::optional<std::size_t> SegmentedPicker::itemAt(Point point) const
{
    for (std::size_t index = 0; index < m_items.size(); ++index)
        if (segmentFrame(index).contains(point))
            return index;
    return std::nullopt;
}

void SegmentedPicker::drawRect(Rect)
{
    drawControl(*this, [&](const ControlCanvas& canvas) {
        auto* context = &canvas.context;
        ShapeStyle frame = ShapeStyle::filled(canvas.color(NamedColor::controlTrack).withAlpha(0.6));
        frame.strokeColor = canvas.color(NamedColor::controlBorder);
        frame.strokeWidth = 0.5;
        drawShape(*context, continuousRoundedRectPath(bounds(), cornerRadius), bounds(), frame, canvas.environment);
        for (std::size_t index = 0; index < m_items.size(); ++index) {
            const Rect segment = segmentFrame(index);
            // An empty selection compares unequal to every index, so nothing is lit then.
            const bool selected = selection() == index;
            if (selected) {
                // The lit face lies 2 inside its segment, and its corner radius is smaller by the
                // same 2, so its curve follows the outer one.
                const Rect lit { segment.minX() + 2, segment.minY() + 2, segment.width() - 4, segment.height() - 4 };
                ShapeStyle style = ShapeStyle::filled(isPressed() ? NamedColor::controlFacePressed : NamedColor::controlFace);
                style.shadow = Shadow { { 0, -1 }, 2, canvas.color(NamedColor::shadow) };
                drawShape(*context, continuousRoundedRectPath(lit, cornerRadius - 2), lit, style, canvas.environment);
            }
            drawTitle(canvas, m_items[index], canvas.color(selected ? NamedColor::label : NamedColor::secondaryLabel), segment, TextAlignment::center);
        }
    });
}

ListPicker::ListPicker(std::vector<std::string> items, std::optional<std::size_t> selection, Action action)
    : PickerView(std::move(items), selection, std::move(action))
{
    setAccessibilityRole("list");
    sizeToFit(ProposedSize::ideal());
}

Size ListPicker::sizeThatFits(ProposedSize proposal) const
{
    const double ideal = widestItem(m_items) + 2 * segmentPadding;
    // A wider proposal is taken, a narrower one is not: with an ideal of 64, a proposal of 200
    // gives 200 and one of 40 gives 64.
    return { std::max(proposal.width.value_or(ideal), ideal), rowHeight * double(m_items.size()) };
}

Rect ListPicker::rowFrame(std::size_t index) const
{
    if (index >= m_items.size())
        return {};
    const Rect area = bounds();
    // The y axis points up and a rectangle starts at its lower edge, hence index + 1. In bounds 72
    // high, row 0 starts at 48 and row 2 at 0. Rows keep their height and hang from the top if the
    // view is taller.
    return { area.minX(), area.maxY() - rowHeight * double(index + 1), area.width(), rowHeight };
}

std::optional<std::size_t> ListPicker::itemAt(Point point) const
{
    for (std::size_t index = 0; index < m_items.size(); ++index)
        if (rowFrame(index).contains(point))
            return index;
    return std::nullopt;
}

void ListPicker::drawRect(Rect)
{
    drawControl(*this, [&](const ControlCanvas& canvas) {
        auto* context = &canvas.context;
        const auto& environment = canvas.environment;
        drawShape(*context, continuousRoundedRectPath(bounds(), cornerRadius), bounds(), ShapeStyle::filled(canvas.color(NamedColor::controlFace)), canvas.environment);
        const auto alignment = environment.isRightToLeft() ? TextAlignment::right : TextAlignment::left;
        for (std::size_t index = 0; index < m_items.size(); ++index) {
            const Rect row = rowFrame(index);
            const bool selected = selection() == index;
            if (selected) {
                const Rect lit { row.minX() + 3, row.minY() + 1, row.width() - 6, row.height() - 2 };
                drawShape(*context, continuousRoundedRectPath(lit, 4), lit, ShapeStyle::filled(NamedColor::selectedContentBackground), canvas.environment);
            }
            const Rect text { row.minX() + segmentPadding, row.minY(), row.width() - 2 * segmentPadding, row.height() };
            drawTitle(canvas, m_items[index], canvas.color(selected ? NamedColor::selectedContentText : NamedColor::label), text, alignment);
        }
    });
}

MenuPicker::MenuPicker(std::vector<std::string> items, std::optional<std::size_t> selection, Action action)
    : PickerView(std::move(items), selection, std::move(action))
{
    setAccessibilityRole("popupbutton");
    sizeToFit(ProposedSize::ideal());
}

MenuPicker::~MenuPicker()
{
    // The layer refers to this picker and the list's action captures it, so both must leave the
    // view tree before the picker is gone.
    closeMenu();
}

Size MenuPicker::sizeThatFits(ProposedSize) const
{
    // The extra 16 makes room for the chevron. A widest title of 60 gives 100, of which drawRect
    // leaves 68 for the text.
    return { widestItem(m_items) + 2 * segmentPadding + 16, controlHeight };
}

std::optional<std::size_t> MenuPicker::itemAt(Point) const
{
    return std::nullopt; // the picker itself only opens its menu
}

void MenuPicker::mouseUp(const MouseEvent& event)
{
    // PickerView's mouseUp would ask itemAt, get none and do nothing, so the release goes past it
    // to the plain press handling.
    DeclarativeView::mouseUp(event);
}

void MenuPicker::performPrimaryAction()
{
    if (isMenuOpen()) {
        closeMenu();
        return;
    }
    // The menu goes on the topmost view so that it can lie over the picker's neighbours and catch
    // clicks anywhere in the content.
    View* root = this;
    while (root->superview())
        root = root->superview();
    if (root == this)
        return; // nowhere to show the menu
    const Point bottomLeft = convertToRoot(*this, { bounds().minX(), bounds().minY() });
    auto layer = std::make_shared<MenuLayer>(root->bounds(), *this);
    // The list starts with the picker's selection. Its action passes the index to choose, so the
    // picker's own action runs while the menu is still open.
    m_menu = std::make_shared<ListPicker>(m_items, selection(), [this](std::size_t index) {
        choose(index);
        closeMenu();
    });
    // Proposing the picker's width makes the list at least that wide, and wider when its titles
    // need it.
    const Size size = m_menu->sizeThatFits(ProposedSize { std::max(frame().size.width, 0.0), std::nullopt });
    // Subtracting the root's bounds origin turns root coordinates into the layer's. The list's top
    // edge lies 2 below the picker: with its bottom at 200 and three rows (72), the list starts at
    // 126 and ends at 198.
    m_menu->setFrame({ bottomLeft.x - root->bounds().minX(), bottomLeft.y - root->bounds().minY() - size.height - 2, size.width, size.height });
    layer->addSubview(m_menu);
    root->addSubview(std::move(layer));
}

void MenuPicker::closeMenu()
{
    if (!m_menu)
        return;
    // The list may be the one calling (a choice closes it): it stays alive
    // until the menu opens again or the picker goes away.
    m_closedMenu = std::move(m_menu);
    // The layer is reached through the list, as the picker keeps no reference to it. m_menu is
    // already null here, so a nested closeMenu returns at once.
    if (auto* layer = m_closedMenu->superview())
        layer->removeFromSuperview();
}

void MenuPicker::drawRect(Rect)
{
    drawControl(*this, [&](const ControlCanvas& canvas) {
        auto* context = &canvas.context;
        const auto& environment = canvas.environment;
        ShapeStyle style = ShapeStyle::filled(isPressed() ? NamedColor::controlFacePressed : NamedColor::controlFace);
        style.strokeColor = canvas.color(NamedColor::controlBorder);
        style.strokeWidth = 0.5;
        drawShape(*context, continuousRoundedRectPath(bounds(), cornerRadius), bounds(), style, canvas.environment);
        const Rect area = bounds();
        const bool rightToLeft = environment.isRightToLeft();
        // The chevron sits on the trailing side.
        const double chevronX = rightToLeft ? area.minX() + 10 : area.maxX() - 10;
        Path chevron;
        chevron.moveTo({ chevronX - 3.5, area.midY() + 1 });
        chevron.lineTo({ chevronX, area.midY() - 2.5 });
        chevron.lineTo({ chevronX + 3.5, area.midY() + 1 });
        context->setStrokeColor(canvas.color(NamedColor::label));
        context->setLineWidth(1.5);
        context->strokePath(chevron);
        // The text leaves 20 on the chevron's side and segmentPadding on the other. In a width of
        // 100 it runs from 12 to 80, or from 20 to 88 when right to left.
        const Rect text = rightToLeft ? Rect { area.minX() + 20, area.minY(), area.width() - 20 - segmentPadding, area.height() }
                                      : Rect { area.minX() + segmentPadding, area.minY(), area.width() - 20 - segmentPadding, area.height() };
        if (const auto index = selection())
            drawTitle(canvas, m_items[*index], canvas.color(NamedColor::label), text, rightToLeft ? TextAlignment::right : TextAlignment::left);
    });
}

} // namespace platform
