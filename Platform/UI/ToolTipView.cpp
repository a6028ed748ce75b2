/*
 * Sizes a tool tip's bubble from its text, wrapped at maximumWidth, and paints it, with
 * sizeThatFits() adding the same margins around the text that drawRect() takes off again.
 */
#include "Platform/UI/ToolTipView.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/ShapePaths.h"
#include "Platform/Graphics/Text/Font.h"
#include "Platform/UI/ControlDrawing.h"
#include "Platform/UI/ControlCanvas.h"
#include "Platform/UI/ShapeView.h"

#include <cmath>

namespace platform {

namespace {

constexpr double padding = 6;
// Space kept inside the bounds but outside the bubble, where the shadow can be drawn.
constexpr double shadowRoom = 4;

std::optional<Font> tipFont() { return Font::systemFont(11); }

} // namespace

ToolTipView::ToolTipView(std::string text)
    : m_text(std::move(text))
{
    setHitTestingDisabled(true);
    setAccessibilityRole("tooltip");
    setAccessibilityLabel(m_text);
    sizeToFit(ProposedSize::ideal());
}

Size ToolTipView::sizeThatFits(ProposedSize) const
{
    const Size text = ControlDrawing::measureText(m_text, tipFont(), maximumWidth);
    // Text measuring 100.2 by 13.5 gives 101 + 20 = 121 by 14 + 20 = 34. The proposal plays no
    // part.
    return { std::ceil(text.width) + 2 * (padding + shadowRoom), std::ceil(text.height) + 2 * (padding + shadowRoom) };
}

void ToolTipView::drawRect(Rect)
{
    drawControl(*this, [&](const ControlCanvas& canvas) {
        auto* context = &canvas.context;
        const Rect area = bounds();
        const Rect bubble { area.minX() + shadowRoom, area.minY() + shadowRoom, area.width() - 2 * shadowRoom, area.height() - 2 * shadowRoom };
        ShapeStyle style = ShapeStyle::filled(canvas.color(NamedColor::tooltipBackground));
        style.strokeColor = canvas.color(NamedColor::controlBorder).withAlpha(0.6);
        style.strokeWidth = 0.5;
        style.shadow = Shadow { { 0, -1 }, 3, canvas.color(NamedColor::shadow) };
        drawShape(*context, continuousRoundedRectPath(bubble, 5), bubble, style, canvas.environment);
        ControlDrawing::TextOptions options = canvas.textOptions(TextAlignment::natural);
        // The text was measured with wrapping at maximumWidth, so it must wrap here too or long
        // text would not match the box made for it.
        options.wraps = true;
        // At 121 by 34 the bubble is 113 by 26 and this rectangle 101 by 14, the rounded text size
        // again.
        const Rect text { bubble.minX() + padding, bubble.minY() + padding, bubble.width() - 2 * padding, bubble.height() - 2 * padding };
        ControlDrawing::drawText(*context, m_text, tipFont(), canvas.color(NamedColor::label), text, options);
    });
}

} // namespace platform
