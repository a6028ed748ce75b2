/*
 * Paints the glass look of one glyph as gradients, fills and strokes over the glyph's box. The
 * public layers share no state: each works from its arguments and fixed colours, turns colour
 * texts into colours as it draws, and measures its details as fractions of the box. Changes to
 * alpha, clip, fill or stroke settings sit inside state savers, so the caller gets its context
 * back as it was.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassMaterial.h"

#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVGlassColor.h"

#include <initializer_list>
#include <utility>

namespace hv {

namespace {

using platform::Gradient;
using platform::GradientOptions;
using platform::Point;
using platform::Rect;

// The glass glyphs were drawn against a box 71.8 units wide; these ratios
// keep their details in proportion at any box size.
constexpr double referenceWidth = 71.8;
// The sheen triangle's legs cover 58.915 / 71.8, about 0.82, of the box's width and height.
constexpr double sheenLeg = 58.915 / referenceWidth;

// The linear gradients run from corner to corner, so a point of the box already falls between
// their first and last stop; extending both ends only spares them a clip of their own.
constexpr GradientOptions extended { true, true };

platform::Color color(std::string_view hex) { return HVGlassColor(hex).color(); }

Gradient gradient(std::initializer_list<std::pair<double, platform::Color>> stops)
{
    std::vector<Gradient::Stop> list;
    for (const auto& [location, stopColor] : stops)
        list.push_back({ location, stopColor });
    return Gradient(std::move(list));
}

// From the text's colour, alpha included, to the same colour fully clear.
Gradient fadingOut(std::string_view hex)
{
    const HVGlassColor start(hex);
    // Both stops share red, green and blue, so only the alpha changes along the way.
    return gradient({ { 0, start.color() }, { 1, start.withAlpha(0).color() } });
}

// A gradient that is not extended limits itself with a clip; the state
// saver keeps that clip from reaching the next layer's drawing.
void drawRadial(platform::GraphicsContext& context, const Gradient& stops, Point center, double radius)
{
    platform::GraphicsStateSaver saver(context);
    context.drawRadialGradient(stops, center, 0, center, radius);
}

Point topLeft(const Rect& r) { return { r.minX(), r.minY() }; }
Point bottomRight(const Rect& r) { return { r.maxX(), r.maxY() }; }

// Position is a fraction of the box's width and height, but size is a fraction of the width on
// both axes, which keeps the bubble round in a tall box. In a box 10 wide, size 0.05 gives a
// diameter of 0.5.
void drawBubble(platform::GraphicsContext& context, const HVGlassBubble& bubble, const Rect& rect)
{
    // An invisible bubble is not drawn at all: a fill faded to nothing can
    // still leave a trace along an antialiased clip edge.
    if (!(bubble.opacity > 0))
        return;
    const double width = rect.width();
    const double d = width * bubble.size;
    const Rect square(rect.minX() + width * bubble.x - d / 2, rect.minY() + rect.height() * bubble.y - d / 2, d, d);
    {
        platform::GraphicsStateSaver saver(context);
        context.setAlpha(bubble.opacity * 0.72);
        context.clipToPath(platform::Path::oval(square));
        context.drawLinearGradient(
            gradient({ { 0, color("ffffff70") }, { 0.38, color("e1f6ff08") }, { 0.7, color("10273560") }, { 1, color("eafaff80") } }),
            topLeft(square), bottomRight(square), extended);
    }
    {
        platform::GraphicsStateSaver saver(context);
        context.setStrokeColor(platform::Color::white(bubble.opacity * 0.4));
        context.setLineWidth(width * 0.28 / referenceWidth);
        context.strokePath(platform::Path::oval(square));
        context.setFillColor(platform::Color::white(bubble.opacity * 0.65));
        // The highlight's centre lies at 0.30 d across and 0.22 d down, in the bubble's upper
        // left, since the oval is 0.24 d by 0.18 d from its corner.
        context.fillPath(platform::Path::oval(Rect(square.minX() + 0.18 * d, square.minY() + 0.13 * d, 0.24 * d, 0.18 * d)));
    }
}

} // namespace

void HVRainbowGlassMaterial::drawRim(platform::GraphicsContext& context, const HVRainbowGlassPalette& palette, const Rect& rect)
{
    const auto rim = color(palette.rim);
    const auto stops = gradient({ { 0, color("ffffff") }, { 0.13, rim }, { 0.43, color(palette.rimDim) },
        { 0.55, color("ffffff50") }, { 0.84, rim }, { 1, color("ffffffd9") } });
    context.drawLinearGradient(stops, topLeft(rect), bottomRight(rect), extended);
}

void HVRainbowGlassMaterial::drawColor(platform::GraphicsContext& context, const HVRainbowGlassPalette& palette, const Rect& rect)
{
    const double w = rect.width();
    context.drawLinearGradient(
        gradient({ { 0, color(palette.top) }, { 0.45, color(palette.middle) }, { 1, color(palette.base) } }),
        topLeft(rect), bottomRight(rect), extended);
    drawRadial(context, fadingOut(palette.bloom), topLeft(rect), 0.9 * w);
    // The glow's centre sits below the box, so only part of its disc shows. In a box 71.8 wide it
    // is 8 units under the bottom right corner with a radius of 50.26, and reaches about 42 units
    // up the right edge.
    const Point glowCenter { rect.maxX(), rect.maxY() + w * 8 / referenceWidth };
    drawRadial(context, fadingOut(palette.bottom), glowCenter, 0.7 * w);
}

void HVRainbowGlassMaterial::drawSheen(platform::GraphicsContext& context, bool ice, const Rect& rect)
{
    const double w = rect.width();
    const double h = rect.height();
    platform::Path triangle;
    triangle.moveTo(topLeft(rect));
    triangle.lineTo({ rect.minX() + sheenLeg * w, rect.minY() });
    triangle.lineTo({ rect.minX(), rect.minY() + sheenLeg * h });
    triangle.closePath();
    // This saver lasts to the end of the function, so it also covers the stroke settings of the
    // ice part.
    platform::GraphicsStateSaver saver(context);
    context.setFillColor(color("ffffff12"));
    context.fillPath(triangle, platform::FillRule::nonZero);
    if (!ice)
        return;
    // One unit of the 71.8 wide reference box. It comes from the width alone, so the streak below
    // keeps its slope, 22 units up over the full width, whatever the box's height; in a low box
    // its right end may lie above the top, where the caller's clip cuts it.
    const double u = w / referenceWidth;
    const Point glintCenter { rect.minX(), rect.maxY() };
    drawRadial(context, fadingOut("effbff40"), glintCenter, 22 * u);
    context.setStrokeColor(color("f3fcff16"));
    context.setLineWidth(0.8 * u);
    context.strokeLine({ rect.minX(), rect.maxY() - 7 * u }, { rect.maxX(), rect.maxY() - 29 * u });
}

void HVRainbowGlassMaterial::drawBubbles(platform::GraphicsContext& context, const std::vector<HVGlassBubble>& bubbles, const Rect& rect)
{
    for (const auto& bubble : bubbles)
        drawBubble(context, bubble, rect);
}

} // namespace hv
