/*
 * Turns a frame's tick, seed and settings into a bouncing line and its recent positions. render()
 * settles the tick, length and style first, then computes each line's end points directly from
 * that line's own tick, without stepping through earlier ones. The raster layer then strokes the
 * whole list in one call.
 */
#include "Zapline/ZaplineRenderer.h"

#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Zapline/ZaplineConfiguration.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

constexpr std::uint64_t longestTrail = 100;
// At 0.005 of a turn per tick this period spans 50,000 whole turns, so the hue runs on unbroken
// where the count restarts.
constexpr std::uint64_t tickPeriod = 10'000'000;

} // namespace

std::shared_ptr<ZaplineRenderer> ZaplineRenderer::make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read)
{
    return std::make_shared<ZaplineRenderer>(bundle, read);
}

ZaplineRenderer::ZaplineRenderer(const std::shared_ptr<platform::Bundle>&, const HVPreferences::Reader& read)
    : HVEffectRenderer(zaplineControls(), "ZaplineFrameRate", read)
{
}

ZaplineRenderer::Phases ZaplineRenderer::phases(std::uint64_t seed)
{
    HVRandom g(seed);
    Phases phases {};
    for (double& phase : phases)
        phase = g.unit();
    return phases;
}

double ZaplineRenderer::scale(platform::Rect rect, bool classic)
{
    return classic ? 1.0 : std::max(std::min(rect.width(), rect.height()) / 800, 0.1);
}

std::uint64_t ZaplineRenderer::lineCount(std::uint64_t tick, std::int64_t length)
{
    const auto l = static_cast<std::uint64_t>(std::max<std::int64_t>(length, 1));
    // Capping the tick before adding 1 avoids overflow. Tick 3 with length 55 gives 4 lines, tick
    // 200 gives 55. The count never passes tick + 1, so render() can subtract each age from the
    // tick.
    return std::min(std::min(tick, longestTrail) + 1, l);
}

ZaplineRenderer::Segment ZaplineRenderer::segment(platform::Rect rect, const Phases& c, double s, std::uint64_t tick)
{
    const double m = static_cast<double>(tick % tickPeriod);
    const double w = rect.width();
    const double h = rect.height();
    // Phases are starting fractions of the width or height. At scale 1 the first end travels 5
    // points across and 3.65 vertically per tick, the second 8 and 5.84.
    return {
        { rect.minX() + HVGeometry::bounce(w * c[0] + s * 5 * m, w), rect.minY() + HVGeometry::bounce(h * c[1] + (5 * m * 0.73) * s, h) },
        { rect.minX() + HVGeometry::bounce(w * c[2] + s * 8 * m, w), rect.minY() + HVGeometry::bounce(h * c[3] + (8 * m * 0.73) * s, h) },
    };
}

double ZaplineRenderer::lineWidth(double scale, bool classic, double backingScale)
{
    // Two pixels per point give 0.5, one gives 1; a zero, negative or non-finite scale also gives
    // 1.
    if (classic)
        return std::max(0.5, backingScale > 0 && std::isfinite(backingScale) ? 1 / backingScale : 1.0);
    return std::max(1.4 * scale, 1.0);
}

void ZaplineRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    platform::GraphicsContext* context = beginFrame(rect);
    if (!context)
        return;
    const std::uint64_t n = HVGeometry::tick(frame, framesPerSecond());
    const bool classic = preferences()["ZaplineClassicStyle"] != 0;
    const std::int64_t length = std::max<std::int64_t>(preferences()["ZaplineTailLength"], 1);
    const double s = scale(rect, classic);
    const Phases c = phases(frame.seed);
    const double width = lineWidth(s, classic, context->backingScale());
    const double l = static_cast<double>(length);

    platform::GraphicsStateSaver saved(*context);
    context->setShouldAntialias(!classic);
    // Oldest first, so the newest line lies on top.
    std::vector<HVRasterLayer::Polyline> lines;
    for (std::uint64_t j = lineCount(n, length); j-- > 0;) {
        const std::uint64_t then = n - j;
        const Segment line = segment(rect, c, s, then);
        // With length 55 the newest line gets 1 and the oldest possible, j = 54, gets 1/55, so
        // none is fully transparent.
        const double alpha = classic ? 1.0 : (l - static_cast<double>(j)) / l;
        lines.push_back({ { line.from, line.to }, HVGeometry::color(c[0] + 0.005 * static_cast<double>(then % tickPeriod), alpha), false });
    }
    // Long thin lines through the raster layer, which covers only their
    // pixels; hard-edged classic lines stay with the drawing system.
    m_raster.strokePolylines(*context, lines, width);
}

} // namespace hv
