#include "Wavetrace/WavetraceRenderer.h"

#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Wavetrace/WavetraceConfiguration.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hv {

namespace {

// The figures reach this share of the width and height from the centre.
constexpr double reach = 0.43;
// Share of the colour circle the hues drift per radian of the parameter.
constexpr double hueDrift = 0.03;

} // namespace

std::shared_ptr<WavetraceRenderer> WavetraceRenderer::make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read)
{
    return std::make_shared<WavetraceRenderer>(bundle, read);
}

WavetraceRenderer::WavetraceRenderer(const std::shared_ptr<platform::Bundle>&, const HVPreferences::Reader& read)
    : HVEffectRenderer(wavetraceControls(), "WavetraceFrameRate", read)
{
}

WavetraceRenderer::CyclePosition WavetraceRenderer::position(std::uint64_t tick)
{
    return { tick / cycleLength, tick % cycleLength };
}

WavetraceRenderer::Figure WavetraceRenderer::figure(HVRandom& g)
{
    Figure f;
    f.phase = g.between(0, 2 * std::numbers::pi);
    f.horizontal = g.between(1, 3);
    f.vertical = g.between(1, 3);
    f.sizeFactor = g.between(0.009, 0.025);
    return f;
}

platform::Point WavetraceRenderer::centre(const Figure& f, double s, platform::Rect rect)
{
    return { rect.midX() + reach * rect.width() * std::sin(f.horizontal * s + f.phase), rect.midY() + reach * rect.height() * std::sin(f.vertical * s) };
}

std::vector<HVRasterLayer::Disc> WavetraceRenderer::dots(platform::Rect rect, std::uint64_t seed, std::uint64_t tick)
{
    const CyclePosition at = position(tick);
    // Each cycle has figures of its own.
    HVRandom g(seed + at.cycle);
    const double tau = static_cast<double>(at.tick) * timeStep;
    const double shorter = std::min(rect.width(), rect.height());

    std::vector<HVRasterLayer::Disc> all;
    all.reserve(static_cast<std::size_t>(figureCount * dotsPerFigure));
    // Figure by figure, each tail oldest first, so later figures and newer
    // dots lie on top.
    for (int j = 0; j < figureCount; ++j) {
        const Figure f = figure(g);
        const double radius = f.sizeFactor * shorter;
        const double hue = j / static_cast<double>(figureCount) + hueDrift * tau;
        for (int i = 1; i <= dotsPerFigure; ++i) {
            // The tail reaches back before the cycle's start at its first ticks.
            const double s = tau - timeStep * (dotsPerFigure - i);
            const double fade = i / static_cast<double>(dotsPerFigure);
            all.push_back({ centre(f, s, rect), 2 * radius, HVGeometry::color(hue, fade * fade) });
        }
    }
    return all;
}

void WavetraceRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    platform::GraphicsContext* context = beginFrame(rect);
    if (!context)
        return;
    m_raster.fillDiscs(*context, dots(rect, frame.seed, HVGeometry::tick(frame, framesPerSecond())));
}

} // namespace hv
