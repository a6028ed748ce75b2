#include "Gasketfall/GasketfallRenderer.h"

#include "Gasketfall/GasketfallConfiguration.h"
#include "HVCoreScreenSaver/HVGeometry.h"
#include "HVCoreScreenSaver/HVRandom.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// A corner layer may not be larger than this many pixels a side.
constexpr double largestLayerSide = 8192;

bool wholePixels(double points, double scale)
{
    const double pixels = points * scale;
    return std::isfinite(pixels) && pixels == std::floor(pixels);
}

} // namespace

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
    m_layersKey.reset();
    m_layers = {};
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

platform::Color GasketfallRenderer::cornerColour(std::size_t corner, double hueOffset)
{
    return HVGeometry::color(static_cast<double>(corner) / 3 + hueOffset, 1.0);
}

bool GasketfallRenderer::layersServe(const platform::GraphicsContext& context, const PathsKey& key)
{
    if (key.shown != dotCount || !dynamic_cast<const platform::BitmapContext*>(&context))
        return false;
    if (!context.shouldAntialias() || context.alpha() != 1 || context.compositingOperation() != platform::CompositingOperation::sourceOver)
        return false;
    const platform::AffineTransform& t = context.currentTransform();
    const double scale = context.backingScale();
    return t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1 && std::isfinite(scale) && scale > 0 && wholePixels(t.tx, scale)
        && wholePixels(t.ty, scale);
}

bool GasketfallRenderer::buildLayers(const LayersKey& key)
{
    m_layersKey.reset();
    m_layers = {};
    const double scale = key.scale;
    for (std::size_t corner = 0; corner < m_paths.size(); ++corner) {
        if (m_paths[corner].isEmpty())
            continue;
        // The squares' bounds, widened to whole pixels of the frame: the
        // translation is whole pixels, so these are whole in user space too.
        const platform::Rect box = m_paths[corner].boundingBox();
        const double left = std::floor(box.minX() * scale);
        const double bottom = std::floor(box.minY() * scale);
        const double width = std::ceil(box.maxX() * scale) - left;
        const double height = std::ceil(box.maxY() * scale) - bottom;
        if (!(width >= 1 && width <= largestLayerSide && height >= 1 && height <= largestLayerSide))
            return false;
        CornerLayer& layer = m_layers[corner];
        layer.bitmap = platform::BitmapContext::make(static_cast<int>(width), static_cast<int>(height), scale);
        if (!layer.bitmap) {
            m_layers = {};
            return false;
        }
        layer.bounds = { left / scale, bottom / scale, width / scale, height / scale };
        platform::GraphicsStateSaver saved(*layer.bitmap);
        layer.bitmap->translate(-layer.bounds.minX(), -layer.bounds.minY());
        layer.bitmap->setFillColor(platform::Color::white());
        layer.bitmap->fillPath(m_paths[corner]);
    }
    m_layersKey = key;
    return true;
}

void GasketfallRenderer::drawLayers(platform::GraphicsContext& context, double hueOffset)
{
    for (std::size_t corner = 0; corner < m_layers.size(); ++corner) {
        CornerLayer& layer = m_layers[corner];
        if (!layer.bitmap)
            continue;
        {
            // The colour replaces the last one and keeps the coverage.
            platform::GraphicsStateSaver saved(*layer.bitmap);
            layer.bitmap->setCompositingOperation(platform::CompositingOperation::sourceIn);
            layer.bitmap->setFillColor(cornerColour(corner, hueOffset));
            layer.bitmap->fillRect(layer.bitmap->bounds());
        }
        context.drawBitmap(*layer.bitmap, layer.bounds);
    }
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

    if (layersServe(*context, key)) {
        const platform::AffineTransform& t = context->currentTransform();
        const LayersKey layersKey { key, context->backingScale(), { t.tx, t.ty } };
        if ((m_layersKey && *m_layersKey == layersKey) || buildLayers(layersKey)) {
            drawLayers(*context, hueOffset);
            return;
        }
    }
    platform::GraphicsStateSaver saved(*context);
    for (std::size_t corner = 0; corner < m_paths.size(); ++corner) {
        context->setFillColor(cornerColour(corner, hueOffset));
        context->fillPath(m_paths[corner]);
    }
}

} // namespace hv
