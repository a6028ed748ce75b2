/*
 * Draws one filled circle per frame, worked out afresh from the frame's seed, index and rate, the
 * settings and the rectangle. render() turns the frame into a circle number, circle() seeds a
 * generator from that number and draws colour, size and place from it, and the result is filled on
 * the prepared context. No circle is stored between frames, so frames can be drawn in whatever
 * order they are asked for.
 */
#include "Loopbloom/LoopbloomRenderer.h"

#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Loopbloom/LoopbloomConfiguration.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <algorithm>

namespace hv {

std::shared_ptr<LoopbloomRenderer> LoopbloomRenderer::make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read)
{
    return std::make_shared<LoopbloomRenderer>(bundle, read);
}

LoopbloomRenderer::LoopbloomRenderer(const std::shared_ptr<platform::Bundle>&, const HVPreferences::Reader& read)
    : HVEffectRenderer(loopbloomControls(), "LoopbloomFrameRate", read)
{
}

std::uint64_t LoopbloomRenderer::circleNumber(const HVFrame& frame, std::int64_t interval)
{
    // Whole seconds at the frame's own rate; no effect clock.
    const std::uint64_t seconds = frame.index / static_cast<std::uint64_t>(std::max<std::int64_t>(frame.rate, 1));
    // At 30 frames per second, frame 95 falls in second 3; with an interval of 2 that is circle 1.
    return seconds / static_cast<std::uint64_t>(std::max<std::int64_t>(interval, 1));
}

platform::Color LoopbloomRenderer::paletteColor(std::uint32_t rgb)
{
    return platform::Color::rgb(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

LoopbloomRenderer::Circle LoopbloomRenderer::circle(std::uint64_t seed, std::uint64_t number, std::int64_t palette, platform::Rect rect)
{
    // Unsigned arithmetic wraps, so large circle numbers stay well defined.
    HVRandom g(seed + number * circleStride);
    Circle c;
    if (palette == 1 || palette == 2) {
        // One draw for a palette colour, so both palettes share sizes and places.
        const auto& colors = palettes[static_cast<std::size_t>(palette - 1)];
        c.color = paletteColor(colors[g.integer(static_cast<std::int64_t>(colors.size()))]);
    } else {
        // Named locals fix the order of the draws, which function arguments would leave
        // unspecified.
        const double red = g.unit();
        const double green = g.unit();
        const double blue = g.unit();
        c.color = platform::Color::rgb(red, green, blue);
    }
    const double shorter = std::min(rect.width(), rect.height());
    // A rectangle whose shorter side is 900 gives a diameter between 200 and 900.
    const double diameter = 2 * g.between(shorter / 9, shorter * 0.5);
    // Fractions of the room left beside the circle, not of the full side.
    const double u = g.unit();
    const double v = g.unit();
    // The circle always lies inside the rectangle.
    c.bounds = { rect.minX() + u * std::max(0.0, rect.width() - diameter), rect.minY() + v * std::max(0.0, rect.height() - diameter),
        diameter, diameter };
    return c;
}

void LoopbloomRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    platform::GraphicsContext* context = beginFrame(rect);
    if (!context)
        return;

    const Circle c = circle(frame.seed, circleNumber(frame, preferences()["LoopbloomInterval"]), preferences()["LoopbloomPalette"], rect);
    platform::GraphicsStateSaver saved(*context);
    context->setFillColor(c.color);
    context->fillEllipse(c.bounds);
}

} // namespace hv
