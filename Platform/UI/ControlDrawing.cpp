/*
 * Measures and draws control text, and draws the bezels behind it. Measuring and drawing build
 * their layout through the same helper, so both follow the same wrapping rules. Wrapped text is
 * aligned by the layout within the rectangle's width, while a single line is laid out at its own
 * width and positioned here. Clips and colours set on the context last only as long as the local
 * state saver.
 */
#include "Platform/UI/ControlDrawing.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/Text/AttributedString.h"
#include "Platform/Graphics/Text/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace platform::ControlDrawing {

WritingDirection writingDirection(LayoutDirection direction)
{
    return direction == LayoutDirection::rightToLeft ? WritingDirection::rightToLeft : WritingDirection::leftToRight;
}

namespace {

std::optional<TextLayout> makeLayout(const std::string& text, const std::optional<Font>& font, const Color& color, TextAlignment alignment,
    std::optional<double> wrapWidth, WritingDirection direction = WritingDirection::natural)
{
    // No layout means nothing to show: measureText answers a zero size for it and drawText returns
    // early.
    if (!font || text.empty())
        return std::nullopt;
    TextStyle style(*font, color);
    style.paragraph.alignment = alignment;
    style.paragraph.baseWritingDirection = direction;
    style.paragraph.lineBreakMode = LineBreakMode::byWordWrapping;
    // A width that is zero, negative, infinite or NaN cannot hold lines, so the text is laid out
    // unwrapped instead.
    if (wrapWidth && !(std::isfinite(*wrapWidth) && *wrapWidth > 0))
        wrapWidth = std::nullopt;
    return TextLayout(AttributedString(text, style), wrapWidth);
}

// Natural alignment as the view's leading edge, where the view has a
// direction: an English title in a right-to-left panel still starts at its
// right.
TextAlignment leadingAlignment(TextAlignment alignment, WritingDirection viewDirection)
{
    // An explicit alignment is kept. When the view has no direction either, natural passes through
    // and the text itself decides later.
    if (alignment != TextAlignment::natural || viewDirection == WritingDirection::natural)
        return alignment;
    return viewDirection == WritingDirection::rightToLeft ? TextAlignment::right : TextAlignment::left;
}

} // namespace

Size measureText(const std::string& text, const std::optional<Font>& font, std::optional<double> wrapWidth)
{
    // The colour does not change the size.
    auto layout = makeLayout(text, font, Color::black(), TextAlignment::natural, wrapWidth);
    return layout ? layout->size() : Size {};
}

void drawText(GraphicsContext& context, const std::string& text, const std::optional<Font>& font, const Color& color, const Rect& rect, const TextOptions& options)
{
    if (rect.isEmpty())
        return;
    // Without wrapping the text keeps one line, placed in the rectangle's
    // width by the alignment below.
    const WritingDirection direction = options.directionFromText ? firstStrongDirection(text).value_or(options.baseDirection) : options.baseDirection;
    // The alignment follows the view's base direction even when the paragraph direction came from
    // the text: an English sentence in a right-to-left view reads left to right but sits at the
    // right.
    auto layout = options.wraps ? makeLayout(text, font, color, leadingAlignment(options.alignment, options.baseDirection), rect.width(), direction)
                                : makeLayout(text, font, color, TextAlignment::left, std::nullopt, direction);
    if (!layout)
        return;
    double height = layout->size().height;
    double width = layout->size().width;
    // The vertical axis points up. In a rectangle from 0 to 20, text 14 high has its top at 17 and
    // is drawn from 3; text 30 high is drawn from -5 and loses 5 at either end to the clip.
    double top = options.centredVertically ? rect.midY() + height / 2 : rect.maxY();
    double x = rect.minX();
    if (!options.wraps) {
        bool rightToLeft = layout->isRightToLeft();
        TextAlignment a = leadingAlignment(options.alignment, options.baseDirection);
        // A single line has no width to be stretched to, so justified is treated like natural and
        // starts at the side the laid-out text reads from.
        if (a == TextAlignment::natural || a == TextAlignment::justified)
            a = rightToLeft ? TextAlignment::right : TextAlignment::left;
        if (a == TextAlignment::center)
            x = rect.midX() - width / 2;
        else if (a == TextAlignment::right)
            x = rect.maxX() - width;
    }
    GraphicsStateSaver saver(context);
    context.clipToRect(rect);
    if (options.wraps)
        layout->draw(context, Rect { x, top - height, rect.width(), height });
    else
        layout->draw(context, Point { x, top - height });
}

void drawBezel(GraphicsContext& context, const Rect& rect, double radius, const Color& fill, const Color& border)
{
    if (rect.isEmpty())
        return;
    Path path;
    // The corners can take at most half the shorter side: a radius of 15 on a 40 by 20 bezel
    // becomes 10. A negative radius gives square corners.
    double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, r, r);
    GraphicsStateSaver saver(context);
    context.setFillColor(fill);
    context.fillPath(path);
    context.setStrokeColor(border);
    context.setLineWidth(1);
    context.strokePath(path);
}

} // namespace platform::ControlDrawing
