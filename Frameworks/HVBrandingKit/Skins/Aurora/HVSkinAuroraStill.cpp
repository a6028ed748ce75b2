/*
 * Each ribbon is painted twice through drawBlurred, first with a wide blur and then with a narrow
 * one on top. Outlines are given as fractions of the area and blurs as fractions of its width, so
 * the picture scales with the view. The static draw takes everything it needs as arguments and can
 * paint into a context without a view; drawRect merely passes in the view's bounds and appearance.
 */
#include "Frameworks/HVBrandingKit/Skins/Aurora/HVSkinAuroraStill.h"

#include "Frameworks/HVBrandingKit/Skins/HVSkinBlurredDrawing.h"
#include "Platform/Graphics/Gradient.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"


namespace hv {

namespace {

platform::Gradient ribbonGradient()
{
    return platform::Gradient::evenlySpaced({ platform::Color::rgb(0.89, 0.28, 0.48), platform::Color::rgb(0.93, 0.64, 0.22),
        platform::Color::rgb(0.3, 0.79, 0.47), platform::Color::rgb(0.17, 0.72, 0.85), platform::Color::rgb(0.38, 0.37, 0.88),
        platform::Color::rgb(0.69, 0.32, 0.84) });
}

// Ribbon i of a canvas W × H, in the canvas's top-down units turned y-up.
platform::Path ribbon(const platform::Rect& area, int i)
{
    // Each ribbon lies 0.27 of the height below the one before.
    const double t = 0.27 * i;
    const double w = area.width(), h = area.height();
    // In an area of 200 × 100 at the origin, (-0.1, 0.12) becomes the point (-20, 88).
    const auto at = [&](double x, double y) { return platform::Point { area.minX() + x * w, area.maxY() - y * h }; };
    platform::Path path;
    // The band starts and ends a tenth of the width outside the area, so its short ends stay out
    // of sight.
    path.moveTo(at(-0.1, t + 0.12));
    path.curveTo(at(0.26, t + 0.61), at(0.58, t - 0.28), at(1.1, t + 0.01));
    path.lineTo(at(1.1, t + 0.15));
    path.curveTo(at(0.6, t - 0.13), at(0.24, t + 0.65), at(-0.1, t + 0.25));
    path.closePath();
    return path;
}

} // namespace

HVSkinAuroraStill::HVSkinAuroraStill(bool light, platform::Rect frame)
    : View(frame)
    , m_light(light)
{
    setHitTestingDisabled(true);
    setAccessibilityElement(false);
}

void HVSkinAuroraStill::setLight(bool light)
{
    if (light == m_light)
        return;
    m_light = light;
    setNeedsDisplay(true);
}

void HVSkinAuroraStill::draw(platform::GraphicsContext& context, const platform::Rect& area, bool light)
{
    if (area.isEmpty())
        return;
    static const platform::Gradient gradient = ribbonGradient();
    const platform::Point start { area.minX(), area.maxY() };
    const platform::Point end { area.maxX(), area.maxY() - 0.12 * area.height() };
    // A light appearance gets fainter passes. At a width of 500 the two blurs are 14 and 3.
    const struct Pass {
        double opacity;
        double blur;
    } passes[] { { light ? 0.1 : 0.25, 0.028 }, { light ? 0.085 : 0.13, 0.006 } };
    // The blur spills beyond the ribbons' ends and the canvas; it is cut at
    // the canvas as a canvas cuts it.
    platform::GraphicsStateSaver clip(context);
    context.clipToRect(area);
    for (int i = 0; i < 3; ++i) {
        const auto path = ribbon(area, i);
        for (const auto& pass : passes) {
            // Restores the alpha after each pass, so the next starts from the context's own state.
            platform::GraphicsStateSaver saver(context);
            context.setAlpha(pass.opacity);
            drawBlurred(context, area, pass.blur * area.width(), [&](platform::GraphicsContext& layer) {
                platform::GraphicsStateSaver inner(layer);
                // The ribbon's outline clips the layer, not the outer context, where it would cut
                // off the glow that spills past the edge.
                layer.clipToPath(path);
                layer.drawLinearGradient(gradient, start, end, { true, true });
            });
        }
    }
}

void HVSkinAuroraStill::drawRect(platform::Rect)
{
    if (auto* context = platform::GraphicsContext::current())
        draw(*context, bounds(), m_light);
}

} // namespace hv
