/*
 * Builds the grain as two paths, one of highlights and one of shadows, then strokes each path once
 * in its own colour. The positions come from a fixed integer sequence rather than a random source,
 * so a redraw at the same size and scale gives the same lines. The geometry depends on size and
 * scale alone; the light flag changes only the opacities.
 */
#include "Frameworks/HVBrandingKit/Skins/HVSkinBrushedGrain.h"

#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace hv {

HVSkinBrushedGrain::HVSkinBrushedGrain(double scale, bool light, platform::Rect frame)
    : View(frame)
    , m_scale(scale)
    , m_light(light)
{
    setHitTestingDisabled(true);
    setAccessibilityElement(false);
}

HVSkinBrushedGrain::Strokes HVSkinBrushedGrain::strokes(platform::Size size, double scale)
{
    Strokes result;
    const double w = size.width, h = size.height;
    if (!(std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0))
        return result;
    const double s = std::max(std::isfinite(scale) ? scale : 1.0, 0.5);
    // Spacing widens once the line limit would be passed: at scale 1 a height of 100 keeps 1.4 and
    // gives 72 lines, while 2000 spreads 768 lines about 2.6 apart.
    const double d = std::max(1.4 * s, h / maximumLines);
    // Clamped while still a floating-point number.
    const int n = int(std::clamp(std::ceil(h / d), 0.0, double(maximumLines)));
    // Unsigned, so the additions below wrap around with a defined result.
    std::uint32_t m = 1013904223u;
    for (int i = 0; i < n; ++i) {
        const double x = double(m % 997) / 997 * w;
        // Lengths run from 0.18 to about 0.68 of the width; the shift takes them from other bits
        // than the start position.
        const double length = (double((m >> 12) % 113) / 226 + 0.18) * w;
        const double y = i * d;
        result.highlights.moveTo({ x, y });
        result.highlights.lineTo({ std::min(x + length, w), y });
        // The shadow runs left from the point where the highlight starts and lies 0.45 of a
        // spacing below it; both are cut at the canvas edges.
        result.shadows.moveTo({ std::max(x - length, 0.0), y + 0.45 * d });
        result.shadows.lineTo({ x, y + 0.45 * d });
        m += 1664525u;
    }
    result.lines = n;
    result.lineWidth = 0.45 * s;
    return result;
}

void HVSkinBrushedGrain::draw(platform::GraphicsContext& context, const platform::Rect& area, double scale, bool light)
{
    const auto grain = strokes(area.size, scale);
    if (grain.lines == 0)
        return;
    platform::GraphicsStateSaver saver(context);
    // Canvas units run down from the top-left corner.
    context.translate(area.minX(), area.maxY());
    // With the origin moved to the top edge, this flip makes y grow downwards as the strokes
    // expect.
    context.concatTransform(platform::AffineTransform::makeScale(1, -1));
    context.setLineWidth(grain.lineWidth);
    context.setStrokeColor(platform::Color::white(light ? 0.11 : 0.08));
    context.strokePath(grain.highlights);
    context.setStrokeColor(platform::Color::black(light ? 0.08 : 0.13));
    context.strokePath(grain.shadows);
}

void HVSkinBrushedGrain::drawRect(platform::Rect)
{
    if (auto* context = platform::GraphicsContext::current())
        draw(*context, bounds(), m_scale, m_light);
}

} // namespace hv
