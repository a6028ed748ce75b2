#include "tools/BrandingArtwork/InkArtwork.h"

#include "tools/BrandingArtwork/BrushStroke.h"

#include "Platform/Graphics/BitmapContext.h"

#include <cmath>
#include <numbers>

namespace hvtools {

namespace {

using platform::BitmapContext;
using platform::Color;
using platform::Point;

// The picture is composed in the panel's artwork frame, 350 x 395 points,
// y up. The standard panel shows its upper half, so the bough and the bird's
// head and body sit there; reeds, legs and water fill the lower half.
constexpr double frameWidth = 350;
constexpr double frameHeight = 395;

// A fixed, evenly spread sequence in 0...1 (the golden-ratio walk): the leaves
// vary without any random source, so every build draws the same picture.
double spread(int index)
{
    const double value = index * std::numbers::phi;
    return value - std::floor(value);
}

void brush(BitmapContext& context, const BrushStroke& stroke, double alpha = 1)
{
    context.setAlpha(alpha);
    context.fillPath(stroke.outline());
    context.setAlpha(1);
}

Point along(Point a, Point b, double t)
{
    return { a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t };
}

void drawBough(BitmapContext& context)
{
    const BrushStroke bough { { 336, 350 }, { 262, 392 }, { 150, 338 }, { 44, 370 }, 10, 0.55, 0.5, 0.12, 0.7 };
    brush(context, bough);
    // Hanging willow leaves from points along the bough, in loose clusters,
    // longer toward the tip and each swaying its own way.
    for (int i = 0; i < 23; ++i) {
        const double t = 0.06 + 0.9 * (i + 0.6 * spread(i + 29)) / 23.0;
        const double u = 1 - t;
        const Point root { u * u * u * bough.start.x + 3 * u * u * t * bough.control1.x + 3 * u * t * t * bough.control2.x + t * t * t * bough.end.x,
                           u * u * u * bough.start.y + 3 * u * u * t * bough.control1.y + 3 * u * t * t * bough.control2.y + t * t * t * bough.end.y };
        const double length = 12 + 30 * t * t + 16 * spread(i);
        const double sway = (spread(i + 7) - 0.5) * 34;
        const Point tip { root.x + sway, root.y - length };
        const BrushStroke leaf { root, { root.x - sway * 0.4, root.y - length * 0.4 }, { tip.x - sway * 0.1, tip.y + length * 0.3 }, tip,
                                 4 + 3 * spread(i + 3), 0.6, 0.6 };
        brush(context, leaf, 0.5 + 0.5 * spread(i + 11));
    }
    // Two short twigs rising from the bough.
    brush(context, { { 250, 371 }, { 246, 380 }, { 236, 384 }, { 222, 386 }, 4, 0.4 });
    brush(context, { { 120, 357 }, { 112, 366 }, { 100, 371 }, { 86, 372 }, 3.5, 0.4 });
}

void drawHeronBody(BitmapContext& context)
{
    // A pale wash for the body's volume, then the contours over it.
    brush(context, { { 262, 196 }, { 236, 200 }, { 196, 214 }, { 160, 246 }, 44, 0.8, 0.9 }, 0.28);
    brush(context, { { 160, 250 }, { 196, 252 }, { 240, 226 }, { 266, 194 }, 7, 0.45, 0.6, 0.1, 1.3 });
    brush(context, { { 163, 238 }, { 180, 222 }, { 214, 204 }, { 244, 198 }, 4, 0.6 });
    // Folded wing feathers, layered from shoulder to tail.
    for (int i = 0; i < 4; ++i) {
        const double lift = 6.0 * i;
        brush(context, { { 186 + 4.0 * i, 236 - lift * 0.3 }, { 206, 234 - lift }, { 232, 220 - lift }, { 258 + 3.0 * i, 202 - lift }, 5 - 0.6 * i, 0.5 }, 0.85);
    }
    // Tail plumes.
    for (int i = 0; i < 3; ++i)
        brush(context, { { 252, 204 }, { 262, 198 - 3.0 * i }, { 270, 190 - 5.0 * i }, { 280, 184 - 8.0 * i }, 3.2, 0.35 });
}

void drawHeronHead(BitmapContext& context)
{
    // The S of the neck, thick at the chest and fine under the head.
    brush(context, { { 166, 248 }, { 128, 268 }, { 190, 300 }, { 158, 330 }, 9, 0.3, 0.5, 0.08, 0.2 });
    platform::Path head;
    head.addOval({ 141, 327, 24, 15 });
    context.fillPath(head);
    // The eye is left unpainted.
    context.save();
    context.setCompositingOperation(platform::CompositingOperation::destinationOut);
    platform::Path eye;
    eye.addOval({ 147, 334, 4, 4 });
    context.fillPath(eye);
    context.restore();
    // Dagger beak and the trailing crest.
    brush(context, { { 146, 334 }, { 132, 332 }, { 116, 329 }, { 98, 325 }, 7, 0.08, 0.8 });
    brush(context, { { 160, 339 }, { 170, 344 }, { 182, 346 }, { 196, 343 }, 2.6, 0.3 });
    brush(context, { { 158, 337 }, { 170, 340 }, { 180, 339 }, { 192, 335 }, 2, 0.3 });
}

void drawLegs(BitmapContext& context)
{
    brush(context, { { 206, 212 }, { 204, 160 }, { 198, 110 }, { 200, 58 }, 3.4, 1, 0.12 });
    brush(context, { { 216, 210 }, { 222, 170 }, { 214, 140 }, { 230, 96 }, 3.2, 1, 0.12 });
    brush(context, { { 230, 96 }, { 236, 86 }, { 246, 78 }, { 256, 74 }, 3, 1, 0.15 });
    // Toes, splayed on the water.
    brush(context, { { 200, 58 }, { 190, 55 }, { 182, 54 }, { 172, 52 }, 2.4, 0.6 });
    brush(context, { { 200, 58 }, { 208, 55 }, { 216, 54 }, { 226, 53 }, 2.4, 0.6 });
}

void drawReeds(BitmapContext& context)
{
    struct Reed {
        double x, top, lean;
    };
    constexpr Reed reeds[] = {
        { 34, 226, -26 }, { 58, 286, 14 }, { 76, 190, 34 }, { 98, 244, -14 },
        { 282, 262, 24 }, { 302, 214, -30 }, { 320, 168, 16 },
    };
    for (const Reed& reed : reeds) {
        const Point base { reed.x, 22 };
        const Point tip { reed.x + reed.lean, reed.top };
        // Straight from the water, bending over near the top.
        const Point bend { base.x + reed.lean * 0.15, along(base, tip, 0.7).y };
        brush(context, { base, along(base, bend, 0.5), bend, tip, 6.5, 0.3, 0.45 }, 0.9);
    }
    // Two seed heads on the tallest reeds.
    brush(context, { { 70, 262 }, { 71, 270 }, { 72, 280 }, { 72, 290 }, 7, 1, 0.9 });
    brush(context, { { 304, 240 }, { 305, 248 }, { 306, 256 }, { 306, 266 }, 6, 1, 0.9 });
}

void drawWater(BitmapContext& context)
{
    constexpr struct {
        double y, from, to;
    } ripples[] = { { 52, 150, 250 }, { 42, 110, 300 }, { 32, 60, 210 }, { 34, 230, 320 }, { 24, 140, 270 } };
    for (const auto& ripple : ripples) {
        const double third = (ripple.to - ripple.from) / 3;
        brush(context, { { ripple.from, ripple.y }, { ripple.from + third, ripple.y + 2 }, { ripple.to - third, ripple.y - 2 }, { ripple.to, ripple.y }, 2.6, 0.5 }, 0.7);
    }
}

} // namespace

std::optional<platform::Image> InkArtwork::draw(const Color& ink)
{
    auto context = BitmapContext::make(pixelWidth, pixelHeight);
    if (!context)
        return std::nullopt;
    context->scale(pixelWidth / frameWidth, pixelHeight / frameHeight);
    context->setFillColor(ink);
    // Back to front: what is nearer the viewer is brushed over what is behind.
    drawWater(*context);
    drawReeds(*context);
    drawLegs(*context);
    drawHeronBody(*context);
    drawHeronHead(*context);
    drawBough(*context);
    return context->makeImage();
}

} // namespace hvtools
