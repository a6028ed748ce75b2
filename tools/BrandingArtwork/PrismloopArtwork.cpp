/*
 * Composes a square picture from back to front: a dark rounded tile, a ring of coloured arcs, and
 * a prism in the middle. Everything is placed from one shared centre and ring radius, in units of
 * one pixel with y up. The order matters, since each layer is painted over the one before. Clips
 * are held by scoped savers so that they do not reach the next layer.
 */
#include "tools/BrandingArtwork/PrismloopArtwork.h"

#include "Platform/Graphics/BitmapContext.h"

#include <array>
#include <cmath>
#include <numbers>

namespace hvtools {

namespace {

using platform::BitmapContext;
using platform::Color;
using platform::Gradient;
using platform::Path;
using platform::Point;
using platform::Rect;

constexpr double size = PrismloopArtwork::pixelSize;

platform::StrokeStyle strokeOf(double width, platform::LineCap cap, platform::LineJoin join)
{
    platform::StrokeStyle style;
    style.lineWidth = width;
    style.cap = cap;
    style.join = join;
    return style;
}
constexpr Point centre { size / 2, size / 2 };
// The radius runs to the middle of the stroke, so the ring covers distances 123 to 177 from the
// centre; the prism and its light ray have to fit inside 123.
constexpr double ringRadius = 150;
constexpr double ringWidth = 54;
// The seven colours of the loop, red to violet, going round anticlockwise
// from the top.
const std::array<Color, 7> ringColours {
    Color::rgb(0.90, 0.28, 0.25), Color::rgb(0.95, 0.55, 0.16), Color::rgb(0.96, 0.77, 0.09),
    Color::rgb(0.24, 0.70, 0.44), Color::rgb(0.18, 0.50, 0.93), Color::rgb(0.29, 0.25, 0.75),
    Color::rgb(0.61, 0.32, 0.88),
};

void drawTile(BitmapContext& context)
{
    Path tile;
    tile.addRoundedRect({ 16, 16, size - 32, size - 32 }, 112, 112);
    // The clip lasts until this function returns. It also halves the tile's border: of the 6 units
    // stroked along the edge, only the inner 3 are painted.
    platform::GraphicsStateSaver saver(context);
    context.clipToPath(tile);
    context.drawLinearGradient(Gradient(Color::rgb(0.11, 0.12, 0.24), Color::rgb(0.04, 0.04, 0.10)), { 0, size }, { 0, 0 });
    // A soft glow behind the loop.
    context.drawRadialGradient(Gradient(Color::rgb(0.55, 0.60, 1.0, 0.35), Color::rgb(0.55, 0.60, 1.0, 0)), centre, 0, centre, ringRadius + 70);
    context.setStrokeColor(Color::white(0.14));
    context.setLineWidth(6);
    context.strokePath(tile);
}

// One glass segment: its colour, a lighter inner edge and a darker outer one.
void drawSegment(BitmapContext& context, int index)
{
    const double step = 2 * std::numbers::pi / ringColours.size();
    const double gap = 0.035;
    // Angles grow anticlockwise from the top. A step is about 0.898 radians, so segment 0 runs
    // from 1.606 to 2.433. The round caps reach 27 units past each end, further than the gap, so
    // where neighbours meet the one drawn later lies on top.
    const double start = std::numbers::pi / 2 + index * step + gap;
    const double end = start + step - 2 * gap;
    const Color colour = ringColours[static_cast<std::size_t>(index)];

    Path arc;
    arc.addArc(centre, ringRadius, start, end, false);
    context.setStrokeStyle(strokeOf(ringWidth, platform::LineCap::round, platform::LineJoin::miter));
    context.setStrokeColor(colour);
    context.strokePath(arc);

    Path inner;
    // This highlight is centred at radius 138.12 and is 9.72 wide, so it stays within the coloured
    // band.
    inner.addArc(centre, ringRadius - ringWidth * 0.22, start + 0.04, end - 0.04, false);
    context.setStrokeStyle(strokeOf(ringWidth * 0.18, platform::LineCap::round, platform::LineJoin::miter));
    context.setStrokeColor(Color::white(0.45));
    context.strokePath(inner);
}

void drawPrism(BitmapContext& context)
{
    const double side = 150;
    const double height = side * std::sqrt(3.0) / 2;
    // An equilateral triangle's centroid lies a third of its height above the base, so this split
    // centres the prism in the ring. Each corner is about 86.6 from the centre.
    const Point top { centre.x, centre.y + height * 2 / 3 };
    const Point left { centre.x - side / 2, centre.y - height / 3 };
    const Point right { centre.x + side / 2, centre.y - height / 3 };
    Path prism;
    prism.moveTo(top);
    prism.lineTo(right);
    prism.lineTo(left);
    prism.closePath();
    {
        // The block ends the clip before the outline is stroked; otherwise the outer half of the
        // outline would be lost.
        platform::GraphicsStateSaver saver(context);
        context.clipToPath(prism);
        context.drawLinearGradient(Gradient(Color::rgb(0.92, 0.96, 1.0, 0.95), Color::rgb(0.62, 0.76, 0.95, 0.75)), top, { centre.x, left.y });
    }
    context.setStrokeStyle(strokeOf(7, platform::LineCap::butt, platform::LineJoin::round));
    context.setStrokeColor(Color::white(0.9));
    context.strokePath(prism);
    // The light that enters the prism from the left.
    context.setStrokeStyle(strokeOf(8, platform::LineCap::round, platform::LineJoin::miter));
    context.setStrokeColor(Color::white(0.85));
    // The ray starts about 118 from the centre, just inside the ring, and ends a few units inside
    // the prism's left edge, slightly below its midpoint.
    context.strokePath(Path::line({ centre.x - 118, centre.y - 10 }, { centre.x - side / 4, centre.y + height / 6 - 8 }));
}

} // namespace

std::optional<platform::Image> PrismloopArtwork::draw()
{
    auto context = BitmapContext::make(pixelSize, pixelSize);
    if (!context)
        return std::nullopt;
    drawTile(*context);
    for (int index = 0; index < static_cast<int>(ringColours.size()); ++index)
        drawSegment(*context, index);
    drawPrism(*context);
    return context->makeImage();
}

} // namespace hvtools
