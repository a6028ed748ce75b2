#include "Tilesplit/TilesplitRenderer.h"

#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

const std::vector<TilesplitRenderer::Tile> noTiles;

bool drawable(platform::Rect r)
{
    return std::isfinite(r.width()) && std::isfinite(r.height()) && r.width() > 0 && r.height() > 0
        && std::isfinite(r.origin.x) && std::isfinite(r.origin.y);
}

bool usableRate(std::int64_t rate)
{
    return rate >= 1 && rate <= 240;
}

// One rectangle waiting to be divided, at its depth.
struct Pending {
    platform::Rect rect;
    std::uint64_t depth = 0;
};

} // namespace

TilesplitRenderer::TilesplitRenderer(TilesplitSettings settings)
    : m_settings(settings)
{
}

std::int64_t TilesplitRenderer::framesPerSecond() const
{
    const double perInterval = std::ceil(1 / m_settings.patternInterval());
    // The interval is at least 10 ms, so this is at most 100.
    return std::max<std::int64_t>(35, static_cast<std::int64_t>(std::min(perInterval, 1000.0)));
}

void TilesplitRenderer::reset()
{
    m_cachedKey.reset();
    m_cachedTiles.clear();
    m_heldFrame.forget();
    m_heldKey.reset();
}

std::uint64_t TilesplitRenderer::patternIndex(const HVFrame& frame) const
{
    if (!usableRate(frame.rate))
        return 0;
    const std::uint64_t q = static_cast<std::uint64_t>(frame.rate) * m_settings.intervalMilliseconds();
    if (q == 0)
        return 0;
    return (frame.index / q) * 1000 + ((frame.index % q) * 1000) / q;
}

const std::vector<TilesplitRenderer::Tile>& TilesplitRenderer::tiles(platform::Rect in, const HVFrame& frame)
{
    if (!drawable(in) || !usableRate(frame.rate))
        return noTiles;
    const LayoutKey key { in, frame.seed, patternIndex(frame), m_settings.classicScale };
    if (m_cachedKey != key) {
        m_cachedTiles = layout(in, key.seed, key.pattern);
        m_cachedKey = key;
    }
    return m_cachedTiles;
}

std::vector<TilesplitRenderer::Tile> TilesplitRenderer::layout(platform::Rect in, std::uint64_t seed, std::uint64_t pattern) const
{
    HVRandom random(seed ^ (pattern * patternStride));
    const double baseHue = static_cast<double>(random.next() % 10000) / 10000;
    const double smallest = m_settings.classicScale ? 20 : std::max(std::min(std::min(in.width(), in.height()) / 28, 80.0), 2.0);

    std::vector<Tile> tiles;
    std::uint64_t splits = 0;
    // Depth first, first half before second: the same order and the same
    // draws as dividing recursively, without a deep call stack.
    std::vector<Pending> pending { { in, 0 } };
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        const platform::Rect r = next.rect;
        const std::uint64_t v = random.next();
        const bool stops = next.depth > 0 && v % 12 < next.depth;
        if (stops || r.width() < smallest || r.height() < smallest || splits >= maximumSplits) {
            const std::uint64_t u = random.next();
            double hue = (baseHue - static_cast<double>(u % 1000) / 8000) + 0.0625;
            hue -= std::floor(hue);
            tiles.push_back({ r, hue });
            continue;
        }
        ++splits;
        if (random.next() & 1) {
            // Side by side: both halves start again at depth 0.
            const double half = r.width() * 0.5;
            pending.push_back({ { r.minX() + half, r.minY(), r.width() - half, r.height() }, 0 });
            pending.push_back({ { r.minX(), r.minY(), half, r.height() }, 0 });
        } else {
            const double half = r.height() * 0.5;
            pending.push_back({ { r.minX(), r.minY() + half, r.width(), r.height() - half }, next.depth + 1 });
            pending.push_back({ { r.minX(), r.minY(), r.width(), half }, next.depth + 1 });
        }
    }
    return tiles;
}

void TilesplitRenderer::drawTiles(platform::GraphicsContext& context, platform::Rect in, const std::vector<Tile>& tiles,
    platform::Rect within) const
{
    const double lineLimit = m_settings.classicScale ? 1 : std::max(std::min(in.width(), in.height()) / 600, 1.0);
    platform::GraphicsStateSaver saved(context);
    context.setStrokeColor(platform::Color::white());
    for (const Tile& tile : tiles) {
        // Tiles do not overlap and each draws inside its own rectangle: one
        // that only touches `within` at an edge changes none of its pixels.
        const platform::Rect r = tile.rect;
        if (r.maxX() <= within.minX() || r.minX() >= within.maxX() || r.maxY() <= within.minY() || r.minY() >= within.maxY())
            continue;
        context.setFillColor(platform::Color::fromHSB(tile.hue, 1, 1, 1));
        context.fillRect(r);
        const double width = std::min({ r.width(), r.height(), lineLimit });
        context.setLineWidth(width);
        context.strokeRect(r.insetBy(width / 2, width / 2));
    }
}

void TilesplitRenderer::repaint(platform::GraphicsContext& context, platform::Rect in, const std::vector<Tile>& tiles,
    const std::vector<platform::Rect>& regions) const
{
    // The regions are whole pixels, so within each clip every pixel gets the
    // value the whole frame gives it: black first, then the tiles over it.
    for (const platform::Rect& region : regions) {
        platform::GraphicsStateSaver saved(context);
        context.clipToRect(region);
        context.setFillColor(platform::Color::black());
        context.fillRect(region);
        drawTiles(context, in, tiles, region);
    }
}

void TilesplitRenderer::render(platform::Rect in, const HVFrame& frame)
{
    platform::GraphicsContext* context = platform::GraphicsContext::current();
    if (!context)
        return;
    const std::vector<Tile>& shown = tiles(in, frame);
    // A pattern stays on the screen for many frames: a frame bitmap that
    // still holds it needs only what was drawn over it since painted again.
    auto* bitmap = dynamic_cast<platform::BitmapContext*>(context);
    const bool samePattern = bitmap && !shown.empty() && m_heldKey && m_heldKey == m_cachedKey;
    const auto drawnOver = samePattern ? m_heldFrame.drawnOver(*bitmap, in) : std::nullopt;
    if (drawnOver)
        repaint(*context, in, shown, *drawnOver);
    else
        drawTiles(*context, in, shown, in);
    if (!bitmap || shown.empty()) {
        m_heldFrame.forget();
        m_heldKey.reset();
        return;
    }
    m_heldFrame.remember(*bitmap, in);
    m_heldKey = m_cachedKey;
}

} // namespace hv
