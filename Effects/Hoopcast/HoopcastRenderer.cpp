#include "Hoopcast/HoopcastRenderer.h"

#include "HVCoreScreenSaver/HVEffectGradients.h"
#include "HVCoreScreenSaver/HVGeometry.h"
#include "HVCoreScreenSaver/HVRandom.h"
#include "Hoopcast/HoopcastConfiguration.h"
#include "Platform/Graphics/Gradient.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/StrokeStyle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hv {

namespace {

constexpr std::uint64_t driftPeriod = 7200;
constexpr double drift = 0.06;
constexpr double sweepEnd = 0.8;
constexpr double guideAlpha = 0.13;
constexpr double gradientDegrees = 45;

} // namespace

std::shared_ptr<HoopcastRenderer> HoopcastRenderer::make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read)
{
    return std::make_shared<HoopcastRenderer>(bundle, read);
}

HoopcastRenderer::HoopcastRenderer(const std::shared_ptr<platform::Bundle>&, const HVPreferences::Reader& read)
    : HVEffectRenderer(hoopcastControls(), "HoopcastFrameRate", read)
{
}

platform::Point HoopcastRenderer::center(platform::Rect rect, std::uint64_t seed, std::uint64_t tick)
{
    HVRandom g(seed);
    const double u = g.unit();
    const double angle = 2 * std::numbers::pi * (static_cast<double>(tick % driftPeriod) / driftPeriod + u);
    return { rect.midX() + drift * rect.width() * std::cos(angle), rect.midY() + drift * rect.height() * std::sin(angle) };
}

HoopcastRenderer::RingPhase HoopcastRenderer::ringPhase(std::uint64_t tick, std::uint64_t cycle, std::int64_t ring, std::int64_t rings)
{
    const std::uint64_t c = std::max<std::uint64_t>(cycle, 1);
    const auto i = static_cast<std::uint64_t>(std::max<std::int64_t>(ring, 0));
    const auto n = static_cast<std::uint64_t>(std::max<std::int64_t>(rings, 1));
    // Ring i runs (i C) div (4N) ticks ahead of ring 0: together the rings
    // spread over a quarter of a cycle.
    const std::uint64_t ahead = (i * c) / (4 * n);
    RingPhase p;
    p.phase = static_cast<double>((tick % c + ahead) % c) / static_cast<double>(c);
    const double grown = 1 - std::min(p.phase / sweepEnd, 1.0);
    p.sweep = 1 - grown * grown * grown;
    p.fade = p.phase <= sweepEnd ? 1 : std::max(0.0, (1 - p.phase) / (1 - sweepEnd));
    return p;
}

platform::Path HoopcastRenderer::arcOutline(platform::Point c, double radius, double width, double sweep)
{
    constexpr double pi = std::numbers::pi;
    const double top = pi / 2;
    const double end = top - 2 * pi * sweep;
    const double half = width / 2;
    auto onCircle = [&](double angle) { return platform::Point { c.x + radius * std::cos(angle), c.y + radius * std::sin(angle) }; };
    platform::Path outline;
    // Outer edge forward, the end cap bulging ahead, the inner edge back and
    // the start cap bulging behind: one closed outline, clockwise throughout.
    outline.addArc(c, radius + half, top, end, true);
    outline.addArc(onCircle(end), half, end, end - pi, true);
    outline.addArc(c, radius - half, end, top, false);
    outline.addArc(onCircle(top), half, top + pi, top, true);
    outline.closePath();
    return outline;
}

platform::Color HoopcastRenderer::ringColor(std::int64_t ring)
{
    static const platform::Color palette[] = {
        platform::Color::rgb(1.0, 0.19, 0.57),
        platform::Color::rgb(0.56, 0.98, 0.0),
        platform::Color::rgb(0.45, 0.99, 1.0),
    };
    return palette[static_cast<std::size_t>(std::max<std::int64_t>(ring, 0) % 3)];
}

void HoopcastRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    m_arcsDrawn = 0;
    platform::GraphicsContext* context = beginFrame(rect);
    if (!context)
        return;
    const std::uint64_t n = HVGeometry::tick(frame, ticksPerSecond);
    const platform::Point c = center(rect, frame.seed, n);
    const std::int64_t rings = std::max<std::int64_t>(preferences()["HoopcastCount"], 1);
    const std::uint64_t cycle = ticksPerSecond * static_cast<std::uint64_t>(std::max<std::int64_t>(preferences()["HoopcastCycle"], 1));
    const double outer = 0.35 * std::min(rect.width(), rect.height());
    const double n64 = static_cast<double>(rings);
    platform::StrokeStyle style;
    style.lineWidth = std::min(0.5 / n64, 0.19) * outer;

    platform::GraphicsStateSaver saved(*context);
    // Outermost first.
    for (std::int64_t i = 0; i < rings; ++i) {
        const double r = outer * (1 - 0.75 * static_cast<double>(i) / n64);
        const RingPhase p = ringPhase(n, cycle, i, rings);
        const platform::Color k = ringColor(i);

        context->setStrokeStyle(style);
        context->setStrokeColor(k.withAlpha(guideAlpha));
        context->strokeEllipse({ { c.x - r, c.y - r }, { 2 * r, 2 * r } });
        if (!(p.sweep > 0 && p.fade > 0))
            continue;

        // The arc grows clockwise from the top; only its stroke's outline is painted.
        platform::GraphicsStateSaver clipped(*context);
        context->clipToPath(arcOutline(c, r, style.lineWidth, p.sweep));
        HVEffectGradients::fillAcross(*context, platform::Gradient(k.withAlpha(0.5 * p.fade), k.withAlpha(p.fade)), rect, gradientDegrees);
        ++m_arcsDrawn;
    }
}

} // namespace hv
