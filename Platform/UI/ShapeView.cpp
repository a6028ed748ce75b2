/*
 * Draws a filled outline with optional shadow, glow and inner stroke. ShapeView insets its bounds
 * by the room the style's outer effects need, has the shape build its path in what is left, and
 * passes both to drawShape. That paints from back to front: shadow, glow, fill, stroke. Clips are
 * set under a state saver, so one step's clip does not limit the next.
 */
#include "Platform/UI/ShapeView.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/ShapePaths.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// A blurred copy of the outline that shows only outside it, so a
// translucent fill is not darkened by its own shadow.
void drawOutsideShadow(GraphicsContext& context, const Path& path, const Rect& bounds, const Shadow& shadow)
{
    if (shadow.color.alpha() <= 0)
        return;
    // How far the clip rectangle extends past the bounds: an offset of (0, -2) with a blur of 6
    // gives 2 + 24 + 1 = 27 on each side.
    const double reach = std::abs(shadow.offset.width) + std::abs(shadow.offset.height) + 4 * std::max(shadow.blur, 0.0) + 1;
    Path outside = Path::rect({ bounds.minX() - reach, bounds.minY() - reach, bounds.width() + 2 * reach, bounds.height() + 2 * reach });
    outside.addPath(path);
    GraphicsStateSaver saver(context);
    // A point inside a simple outline lies in both the rectangle and the path, an even count, so
    // it is clipped away; a point between the two counts once and stays.
    context.clipToPath(outside, FillRule::evenOdd);
    context.setFillColor(shadow.color);
    fillPathWithShadow(context, path, shadow);
}

void fill(GraphicsContext& context, const Path& path, const Rect& bounds, const ShapeFill& shapeFill, const ViewEnvironment& environment)
{
    if (const auto* color = std::get_if<DynamicColor>(&shapeFill)) {
        context.setFillColor(color->resolved(environment));
        context.fillPath(path);
    } else if (const auto* linear = std::get_if<LinearFill>(&shapeFill)) {
        GraphicsStateSaver saver(context);
        context.clipToPath(path);
        // Maps gradient points given as fractions to the bounds: in a 200 by 100 area at the
        // origin, (0, 1) becomes (0, 100) and (1, 0) becomes (200, 0).
        const auto at = [&](Point unit) { return Point { bounds.minX() + unit.x * bounds.width(), bounds.minY() + unit.y * bounds.height() }; };
        context.drawLinearGradient(linear->gradient, at(linear->start), at(linear->end));
    }
}

} // namespace

// The margin left on every side, the larger of the two effects' needs and not their sum. A glow
// radius of 5 needs 10; a shadow with blur 4 and offset (0, -3) needs 8 + 3 = 11, so the result is
// 11. Negative or non-finite radii count as 0.
double ShapeStyle::outerRoom() const
{
    const auto finite = [](double value) { return std::isfinite(value) ? std::max(value, 0.0) : 0; };
    double room = glowColor ? 2 * finite(glowRadius) : 0;
    if (shadow)
        room = std::max(room, 2 * finite(shadow->blur) + std::max(finite(std::abs(shadow->offset.width)), finite(std::abs(shadow->offset.height))));
    return std::ceil(room);
}

Path Shape::path(const Rect& in) const
{
    switch (kind) {
    case Kind::roundedRectangle:
        return continuousRoundedRectPath(in, cornerRadius);
    case Kind::capsule:
        return capsulePath(in);
    case Kind::circle:
        return circlePath(in);
    case Kind::rectangle:
        // Leaves the switch for the plain rectangle below, which also serves a kind outside the
        // listed ones.
        break;
    }
    return Path::rect(in);
}

void drawShape(GraphicsContext& context, const Path& path, const Rect& bounds, const ShapeStyle& style, const ViewEnvironment& environment)
{
    if (path.isEmpty())
        return;
    if (style.shadow)
        drawOutsideShadow(context, path, bounds, *style.shadow);
    // A glow is a shadow without offset, so it spreads evenly around the outline. Its colour is
    // resolved for the environment here, while the shadow's is used as given.
    if (style.glowColor && std::isfinite(style.glowRadius) && style.glowRadius > 0)
        drawOutsideShadow(context, path, bounds, Shadow { {}, style.glowRadius, style.glowColor->resolved(environment) });
    fill(context, path, bounds, style.fill, environment);
    if (style.strokeColor && std::isfinite(style.strokeWidth) && style.strokeWidth > 0) {
        // Twice the width, clipped to the outline: the stroke's outer half
        // is cut away and what stays lies inside.
        GraphicsStateSaver saver(context);
        context.clipToPath(path);
        context.setStrokeColor(style.strokeColor->resolved(environment));
        context.setLineWidth(2 * style.strokeWidth);
        context.strokePath(path);
    }
}

ShapeView::ShapeView(Shape shape, ShapeStyle style, Rect frame)
    : DeclarativeView(frame)
    , m_shape(shape)
    , m_style(std::move(style))
{
}

void ShapeView::setStyle(ShapeStyle style)
{
    // An equal style asks for no redraw.
    if (style == m_style)
        return;
    m_style = std::move(style);
    setNeedsDisplay(true);
}

void ShapeView::drawRect(Rect)
{
    auto* context = GraphicsContext::current();
    const double room = m_style.outerRoom();
    const Rect area = bounds();
    // Nothing is drawn when the margins use up a side: a view 20 wide with a room of 10 leaves no
    // width for an outline.
    if (!context || area.width() <= 2 * room || area.height() <= 2 * room)
        return;
    // A 100 by 60 area with a room of 11 leaves an outline of 78 by 38, so a larger glow or shadow
    // makes the shape itself smaller.
    const Rect outline { area.minX() + room, area.minY() + room, area.width() - 2 * room, area.height() - 2 * room };
    drawShape(*context, m_shape.path(outline), outline, m_style, environment());
}

} // namespace platform
