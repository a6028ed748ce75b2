/*
 * Rows are recorded with tops measured down from the container's upper edge, because the final
 * height is unknown until the last row is in. The add methods attach each view at once and move
 * one running offset on; finish then fixes the height, and place turns the records into y-up
 * frames. place reads only those records and the reading direction, so it can run again at any
 * time after finish. Before finish the height is still 0, and the frames would land below the
 * container.
 */
#include "Frameworks/HVBrandingKit/Shared/HVSettingsColumn.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NamedColor.h"
#include "Platform/UI/PopUpButton.h"

#include <algorithm>

namespace hv {

namespace {

class Divider final : public platform::View {
public:
    Divider() { setAccessibilityElement(false); }
    void drawRect(platform::Rect) override
    {
        if (auto* context = platform::GraphicsContext::current()) {
            context->setFillColor(platform::resolvedColor(platform::NamedColor::separator, environment()));
            context->fillRect({ 0, 0, bounds().width(), 1 });
        }
    }
};

// A row keeps the size its view was given (a pop-up fitted with room to
// spare); a control nobody sized takes its intrinsic size.
platform::Size fittingSize(const platform::View& view)
{
    const auto* control = dynamic_cast<const platform::Control*>(&view);
    if (control && view.frame().isEmpty())
        return control->intrinsicContentSize();
    return view.frame().size;
}

} // namespace

HVSettingsColumn::HVSettingsColumn(platform::View& container, double width, double padding, double spacing)
    : m_container(container)
    , m_width(width)
    , m_padding(padding)
    , m_spacing(spacing)
    , m_top(padding)
{
}

void HVSettingsColumn::add(std::shared_ptr<platform::View> view, double height)
{
    // The gap goes before a row, so none is left under the last one. With padding 20, spacing 10
    // and two rows of 30, the tops are 20 and 60 and finish arrives at 110.
    if (!m_placed.empty())
        m_top += m_spacing;
    // The record takes its reference before the pointer is moved away on the next line.
    m_placed.push_back({ view, m_padding, m_top, contentWidth(), height });
    m_container.addSubview(std::move(view));
    m_top += height;
}

void HVSettingsColumn::addRow(const std::vector<std::shared_ptr<platform::View>>& leading, std::shared_ptr<platform::View> trailing)
{
    double height = 0;
    for (const auto& view : leading)
        height = std::max(height, fittingSize(*view).height);
    if (trailing)
        height = std::max(height, fittingSize(*trailing).height);
    if (!m_placed.empty())
        m_top += m_spacing;
    double x = m_padding;
    for (const auto& view : leading) {
        const auto size = fittingSize(*view);
        // A view of height 16 in a row of 24 starts 4 below the row's top.
        m_placed.push_back({ view, x, m_top + (height - size.height) / 2, size.width, size.height });
        m_container.addSubview(view);
        x += size.width + 8;
    }
    if (trailing) {
        const auto size = fittingSize(*trailing);
        m_placed.push_back({ trailing, m_width - m_padding - size.width, m_top + (height - size.height) / 2, size.width, size.height });
        m_container.addSubview(trailing);
    }
    m_top += height;
}

void HVSettingsColumn::addDivider()
{
    add(std::make_shared<Divider>(), 1);
}

double HVSettingsColumn::finish(double minimumHeight)
{
    m_height = std::max(m_top + m_padding, minimumHeight);
    m_container.setFrameSize({ m_width, m_height });
    place();
    return m_height;
}

void HVSettingsColumn::place() const
{
    const bool rightToLeft = m_container.environment().isRightToLeft();
    for (const auto& placed : m_placed) {
        // Mirrors within the full width: in a width of 400, a view of width 100 at x 20 moves to
        // 280.
        const double x = rightToLeft ? m_width - placed.x - placed.width : placed.x;
        placed.view->setFrame({ x, m_height - placed.top - placed.height, placed.width, placed.height });
    }
}

void HVSettingsColumn::fitPopUp(platform::PopUpButton& popUp)
{
    // The button's width is measured with each item selected in turn, so the user's selection is
    // kept and put back afterwards. With no items the width ends at 16.
    const auto selected = popUp.indexOfSelectedItem();
    double width = 0;
    for (std::int64_t i = 0; i < popUp.numberOfItems(); ++i) {
        popUp.selectItemAtIndex(i);
        width = std::max(width, popUp.intrinsicContentSize().width);
    }
    popUp.selectItemAtIndex(selected);
    popUp.sizeToFit();
    // A little room, so the arrows never crowd a long title.
    popUp.setFrameSize({ width + 16, popUp.frame().height() });
}

std::shared_ptr<platform::Label> HVSettingsColumn::note(const std::string& text, std::optional<platform::Font> font, double width)
{
    auto label = platform::Label::wrappingLabelWithString(text);
    label->setFont(std::move(font));
    label->setTextColor(platform::NamedColor::secondaryLabel);
    // The height of wrapped text depends on its width, so the width is set before the label is
    // measured.
    label->setFrameSize({ width, 0 });
    label->setFrameSize({ width, label->intrinsicContentSize().height });
    return label;
}

} // namespace hv
