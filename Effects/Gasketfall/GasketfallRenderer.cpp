#include "Gasketfall/GasketfallRenderer.h"

#include "Gasketfall/GasketfallConfiguration.h"
#include "HVCoreScreenSaver/HVGeometry.h"
#include "HVCoreScreenSaver/HVRandom.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"

#include <algorithm>

namespace hv {

std::shared_ptr<GasketfallRenderer> GasketfallRenderer::make(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read)
{
    return std::make_shared<GasketfallRenderer>(bundle, read);
}

// The effect has no resources, so the bundle is not kept.
GasketfallRenderer::GasketfallRenderer(const std::shared_ptr<platform::Bundle>&, const HVPreferences::Reader& read)
    : HVEffectRenderer(gasketfallControls(), "GasketfallFrameRate", read)
{
}

std::uint64_t GasketfallRenderer::cycleSeed(std::uint64_t seed, std::uint64_t tick)
{
    return seed + tick / cycleTicks;
}

std::size_t GasketfallRenderer::visibleCount(std::uint64_t tick)
{
    const std::uint64_t v = tick % cycleTicks;
    return static_cast<std::size_t>(std::min<std::uint64_t>(100 + 80 * v, dotCount));
}

double GasketfallRenderer::dotSide(platform::Rect rect)
{
    return std::max(std::min(rect.width(), rect.height()) / 450, 0.6);
}

void GasketfallRenderer::reset()
{
    // clear() keeps the storage for the next cycle.
    m_cachedSeed.reset();
    m_dots.clear();
    m_pathsKey.reset();
    m_paths = {};
}

void GasketfallRenderer::generate(std::uint64_t seed)
{
    if (m_cachedSeed == seed)
        return;
    m_cachedSeed = seed;
    m_dots.clear();
    m_dots.reserve(dotCount);
    HVRandom g(seed);
    platform::Point p { 0.5, 0.5 };
    for (int i = 0; i < static_cast<int>(dotCount) + discardedSteps; ++i) {
        const auto k = static_cast<std::int64_t>(g.integer(3));
        const platform::Point corner = corners[static_cast<std::size_t>(k)];
        p = { (p.x + corner.x) * 0.5, (p.y + corner.y) * 0.5 };
        if (i >= discardedSteps)
            m_dots.push_back({ p, k });
    }
}

void GasketfallRenderer::buildPaths(const PathsKey& key)
{
    const platform::Rect& rect = key.rect;
    const double side = dotSide(rect);
    m_paths = {};
    for (std::size_t i = 0; i < key.shown; ++i) {
        const Dot& dot = m_dots[i];
        m_paths[static_cast<std::size_t>(dot.corner)].addRect(
            { rect.minX() + rect.width() * dot.point.x, rect.minY() + rect.height() * dot.point.y, side, side });
    }
    m_pathsKey = key;
}

void GasketfallRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    platform::GraphicsContext* context = beginFrame(rect);
    if (!context)
        return;

    const std::uint64_t tick = HVGeometry::tick(frame, framesPerSecond());
    const std::uint64_t seed = cycleSeed(frame.seed, tick);
    generate(seed);
    const PathsKey key { seed, rect, std::min(visibleCount(tick), m_dots.size()) };
    if (m_pathsKey != key)
        buildPaths(key);
    const double hueOffset = static_cast<double>(tick % cycleTicks) * 0.0004;

    platform::GraphicsStateSaver saved(*context);
    // Dots a pixel or more across are filled whole-pixel: the same picture
    // at half the cost of blending the edges of 12,000 overlapping squares.
    // Smaller dots keep their blended edges, or many would vanish.
    context->setShouldAntialias(dotSide(rect) * context->backingScale() < 1);
    for (std::size_t corner = 0; corner < m_paths.size(); ++corner) {
        context->setFillColor(HVGeometry::color(static_cast<double>(corner) / 3 + hueOffset, 1.0));
        context->fillPath(m_paths[corner]);
    }
}

} // namespace hv
