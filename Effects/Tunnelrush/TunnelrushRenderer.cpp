/*
 * Computes and draws a field of points flying outward from the centre of the rectangle. Each frame
 * reseeds the generator from the frame's seed and walks it through the same points in the same
 * order, so a point keeps its course without any stored state; only the tick moves it. The
 * settings choose the turning direction and between hard squares and soft dots with streaks.
 */
#include "Tunnelrush/TunnelrushRenderer.h"

#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Tunnelrush/TunnelrushConfiguration.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hv {

namespace {

// e^5 - 1: the distance curve runs from 0 at the centre to the reach.
constexpr double distanceDivisor = 147.4131591025766;

} // namespace

std::shared_ptr<TunnelrushRenderer> TunnelrushRenderer::make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read)
{
    return std::make_shared<TunnelrushRenderer>(bundle, read);
}

TunnelrushRenderer::TunnelrushRenderer(const std::shared_ptr<platform::Bundle>&, const HVPreferences::Reader& read)
    : HVEffectRenderer(tunnelrushControls(), "TunnelrushFrameRate", read)
{
}

TunnelrushRenderer::Star TunnelrushRenderer::star(HVRandom& g, double w, double rotation, platform::Rect rect, double reach)
{
    Star s;
    s.direction = g.unit() * 2 * std::numbers::pi + rotation;
    const double period = g.between(100, 240);
    // With period 200, a draw of 0.25 and w = 100, the sum 150 gives phase 0.75. On wrapping, the
    // point starts again at the centre.
    s.phase = HVGeometry::wrap(g.unit() * period + w, period) / period;
    // Slow near the centre, fast toward the edge.
    s.distance = (std::exp(5 * s.phase) - 1) / distanceDivisor * reach;
    // At phase 0.5 the distance is only about 0.076 of the reach.
    s.position = { rect.midX() + s.distance * std::cos(s.direction), rect.midY() + s.distance * std::sin(s.direction) };
    return s;
}

double TunnelrushRenderer::classicSize(double phase)
{
    // Phase 0.9 gives 4, while 0.1 gives 0 and is raised to 1 so that the square stays visible.
    return std::max(std::floor(5 * phase), 1.0);
}

double TunnelrushRenderer::softSize(double phase, platform::Rect rect)
{
    // On 1280 by 800, phase 0.5 gives 1.5 and phase 0.1 gives 0.3, raised to 0.7.
    return std::max(3 * phase * std::min(rect.width(), rect.height()) / 800, 0.7);
}

void TunnelrushRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    platform::GraphicsContext* context = beginFrame(rect);
    if (!context)
        return;

    const double w = static_cast<double>(HVGeometry::tick(frame, framesPerSecond()) % tickPeriod);
    const bool classic = preferences()["TunnelrushClassicStyle"] != 0;
    // -1 clockwise, 0 none, +1 counterclockwise.
    const auto direction = static_cast<double>(preferences()["TunnelrushWillRotate"]);
    const double reach = std::hypot(rect.width(), rect.height()) * 0.5;
    // Turning clockwise, tick 100 adds -1.2 radians to every direction alike.
    const double rotation = direction * w * turnPerTick;

    platform::GraphicsStateSaver saved(*context);
    context->setShouldAntialias(!classic);
    HVRandom g(frame.seed);
    for (int i = 0; i < pointCount; ++i) {
        // The generator is passed by reference, so each call goes on where the last one stopped.
        const Star s = star(g, w, rotation, rect, reach);
        context->setFillColor(platform::Color::grey(0.25 + 0.75 * s.phase));
        if (classic) {
            const double side = classicSize(s.phase);
            // The position is the square's corner here, but the dot's centre below.
            context->fillRect({ s.position, { side, side } });
            continue;
        }
        const double size = softSize(s.phase, rect);
        context->fillEllipse({ { s.position.x - size / 2, s.position.y - size / 2 }, { size, size } });
        // A short streak pointing back toward the centre.
        const double back = 0.025 * s.distance;
        // The streak grows with distance, 10 points at 400, and its second grey value rises with
        // the phase from 0 toward 0.6.
        context->setStrokeColor(platform::Color::grey(0.8, 0.6 * s.phase));
        HVGeometry::line({ s.position.x - back * std::cos(s.direction), s.position.y - back * std::sin(s.direction) }, s.position, size / 2);
    }
}

} // namespace hv
