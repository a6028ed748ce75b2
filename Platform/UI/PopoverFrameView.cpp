/*
 * Draws a popover's bubble and keeps track of where its arrow sits. The view's bounds cover panel
 * and arrow together; the panel is what remains after a strip of the arrow's length is cut from
 * the arrow's side. The popover supplies the frame, the arrow's side and its offset, at
 * construction or later when a shown bubble moves, and drawing derives both shapes from these
 * values.
 */
#include "Platform/UI/PopoverFrameView.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"
#include "Platform/UI/NamedColor.h"

namespace platform {

namespace {

// Tied to the clamp in Popover::show, which keeps the arrow's centre 20 from the ends of a long
// enough side: its base then begins at 10, past the curve of 8. A larger radius needs that clamp
// checked too.
constexpr double cornerRadius = 8;

} // namespace

PopoverFrameView::PopoverFrameView(std::weak_ptr<Popover> popover, Rect frame, RectEdge arrowEdge, double arrowPosition)
    : View(frame)
    , m_popover(std::move(popover))
    , m_arrowEdge(arrowEdge)
    , m_arrowPosition(arrowPosition)
{
    setIdentifier("popover");
}

// The redraw is requested explicitly because the arrow can change side or offset while the frame
// keeps its size.
void PopoverFrameView::place(Rect frame, RectEdge arrowEdge, double arrowPosition)
{
    m_arrowEdge = arrowEdge;
    m_arrowPosition = arrowPosition;
    setFrame(frame);
    setNeedsDisplay(true);
}

Rect PopoverFrameView::bubbleRect() const
{
    Rect bubble = bounds();
    const double arrow = Popover::arrowLength;
    // Low sides move the origin as well as shrinking the size; high sides just shrink it. For
    // bounds of 120 by 70, an arrow on minY gives a panel at y 10 that is 60 high, and one on maxY
    // gives the same height at y 0.
    switch (m_arrowEdge) {
    case RectEdge::minX:
        return { bubble.minX() + arrow, bubble.minY(), bubble.width() - arrow, bubble.height() };
    case RectEdge::maxX:
        return { bubble.minX(), bubble.minY(), bubble.width() - arrow, bubble.height() };
    case RectEdge::minY:
        return { bubble.minX(), bubble.minY() + arrow, bubble.width(), bubble.height() - arrow };
    case RectEdge::maxY:
        break;
    }
    return { bubble.minX(), bubble.minY(), bubble.width(), bubble.height() - arrow };
}

void PopoverFrameView::drawRect(Rect)
{
    auto* context = GraphicsContext::current();
    // Without a current context there is nothing to draw into.
    if (!context)
        return;
    const Rect bubble = bubbleRect();
    const double arrow = Popover::arrowLength;
    Path shape;
    shape.addRoundedRect(bubble, cornerRadius, cornerRadius);
    Path tip;
    switch (m_arrowEdge) {
    case RectEdge::minY:
        // The base lies 1 inside the panel so the two fills overlap and leave no seam. With the
        // panel's corner at (0, 10) and an offset of 50, the triangle is (40, 11), (50, 0), (60,
        // 11), its tip touching the edge of the view's bounds.
        tip.moveTo({ bubble.minX() + m_arrowPosition - arrow, bubble.minY() + 1 });
        tip.lineTo({ bubble.minX() + m_arrowPosition, bubble.minY() - arrow });
        tip.lineTo({ bubble.minX() + m_arrowPosition + arrow, bubble.minY() + 1 });
        break;
    case RectEdge::maxY:
        tip.moveTo({ bubble.minX() + m_arrowPosition - arrow, bubble.maxY() - 1 });
        tip.lineTo({ bubble.minX() + m_arrowPosition, bubble.maxY() + arrow });
        tip.lineTo({ bubble.minX() + m_arrowPosition + arrow, bubble.maxY() - 1 });
        break;
    case RectEdge::minX:
        // On the left and right sides the offset is measured along y, from the panel's minY.
        tip.moveTo({ bubble.minX() + 1, bubble.minY() + m_arrowPosition - arrow });
        tip.lineTo({ bubble.minX() - arrow, bubble.minY() + m_arrowPosition });
        tip.lineTo({ bubble.minX() + 1, bubble.minY() + m_arrowPosition + arrow });
        break;
    case RectEdge::maxX:
        tip.moveTo({ bubble.maxX() - 1, bubble.minY() + m_arrowPosition - arrow });
        tip.lineTo({ bubble.maxX() + arrow, bubble.minY() + m_arrowPosition });
        tip.lineTo({ bubble.maxX() - 1, bubble.minY() + m_arrowPosition + arrow });
        break;
    }
    tip.closePath();
    // Puts back the fill colour, stroke colour and line width set below when the function returns.
    GraphicsStateSaver saver(*context);
    context->setFillColor(resolvedColor(NamedColor::popoverBackground, environment()));
    context->fillPath(shape);
    context->fillPath(tip);
    context->setStrokeColor(resolvedColor(NamedColor::controlBorder, environment()));
    context->setLineWidth(1);
    // The outline comes after the fills because a stroke is centred on its path: a later fill
    // would cover its inner half.
    context->strokePath(shape);
}

} // namespace platform
