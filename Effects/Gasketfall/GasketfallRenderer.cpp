#include "Gasketfall/GasketfallRenderer.h"

#include "Gasketfall/GasketfallConfiguration.h"
#include "HVCoreScreenSaver/Drawing/HVReachedPixels.h"
#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace hv {

namespace {

// The frame's black, as its clear leaves it.
constexpr std::uint32_t opaqueBlack = 0xff000000u;

// A corner layer may not be larger than this many pixels a side.
constexpr double largestLayerSide = 8192;
// The side of a layer's tiles, in pixels.
constexpr std::int64_t tileSide = 64;

// Whether a pixel coordinate of a layer is one a tile's place can hold.
bool withinReach(double pixel)
{
    return std::abs(pixel) <= largestLayerSide * static_cast<double>(tileSide);
}

bool wholePixels(double points, double scale)
{
    const double pixels = points * scale;
    return std::isfinite(pixels) && pixels == std::floor(pixels);
}

// Each byte of a 0xAARRGGBB word times b / 255, rounded as the drawing
// system rounds when it fills an opaque colour through antialiased edges (a
// shade below a half rounds down), two channels at a time.
inline std::uint32_t scaledWord(std::uint32_t word, std::uint32_t b)
{
    const auto pair = [b](std::uint32_t p) {
        const std::uint32_t t = p * b + 0x007f007f;
        return ((t + ((t >> 8) & 0x00ff00ff)) >> 8) & 0x00ff00ff;
    };
    return pair(word & 0x00ff00ff) | pair((word >> 8) & 0x00ff00ff) << 8;
}

// Opaque `colour` laid `share` (0...255) over `word`, both premultiplied: the
// colour's share plus the word's remainder, as the fill lays it. Neither
// share rounds up by half a step, so no channel passes 255.
inline std::uint32_t laidOver(std::uint32_t colour, std::uint32_t share, std::uint32_t word)
{
    return scaledWord(colour, share) + scaledWord(word, 255 - share);
}

// The opaque colour as the drawing system fills with it, one premultiplied word.
std::uint32_t filledWord(const platform::Color& colour)
{
    auto pixel = platform::BitmapContext::make(1, 1);
    if (!pixel)
        return 0;
    pixel->setFillColor(colour);
    pixel->fillRect(pixel->bounds());
    return pixel->premultipliedPixels().row(0)[0];
}

// The frame's pixels of a tile placed at `bounds` (whole pixels).
platform::PixelRect devicePixels(const platform::AffineTransform& t, platform::Rect bounds)
{
    const platform::Point a = t.apply(platform::Point { bounds.minX(), bounds.minY() });
    const platform::Point b = t.apply(platform::Point { bounds.maxX(), bounds.maxY() });
    const auto pixel = [](double v) { return static_cast<int>(std::clamp(std::round(v), -1e9, 1e9)); };
    return { pixel(std::min(a.x, b.x)), pixel(std::min(a.y, b.y)), pixel(std::max(a.x, b.x)), pixel(std::max(a.y, b.y)) };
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
    dropLayers();
}

void GasketfallRenderer::dropLayers()
{
    m_layersKey.reset();
    m_layers = {};
    m_refilled.clear();
    m_heldFrame.forget();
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

platform::Rect GasketfallRenderer::square(const Dot& dot, platform::Rect rect)
{
    const double side = dotSide(rect);
    return { rect.minX() + rect.width() * dot.point.x, rect.minY() + rect.height() * dot.point.y, side, side };
}

platform::Path GasketfallRenderer::cornerPath(const PathsKey& key, std::size_t corner) const
{
    platform::Path squares;
    for (std::size_t i = 0; i < key.shown; ++i)
        if (static_cast<std::size_t>(m_dots[i].corner) == corner)
            squares.addRect(square(m_dots[i], key.rect));
    return squares;
}

platform::Color GasketfallRenderer::cornerColour(std::size_t corner, double hueOffset)
{
    return HVGeometry::color(static_cast<double>(corner) / 3 + hueOffset, 1.0);
}

bool GasketfallRenderer::layersServe(const platform::GraphicsContext& context)
{
    if (!dynamic_cast<const platform::BitmapContext*>(&context))
        return false;
    if (!context.shouldAntialias() || context.alpha() != 1 || context.compositingOperation() != platform::CompositingOperation::sourceOver)
        return false;
    const platform::AffineTransform& t = context.currentTransform();
    const double scale = context.backingScale();
    return t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1 && std::isfinite(scale) && scale > 0 && wholePixels(t.tx, scale)
        && wholePixels(t.ty, scale);
}

bool GasketfallRenderer::layersLead(const LayersKey& key) const
{
    return m_layersKey && m_layersKey->scale == key.scale && m_layersKey->translation == key.translation
        && m_layersKey->paths.seed == key.paths.seed && m_layersKey->paths.rect == key.paths.rect
        && m_layersKey->paths.shown <= key.paths.shown;
}

bool GasketfallRenderer::buildLayers(const LayersKey& key)
{
    // While dots are revealed, each frame adds 80 of them: only the tiles
    // their squares reach are filled again, with every square reaching them.
    const std::size_t first = layersLead(key) ? m_layersKey->paths.shown : 0;
    if (first == 0)
        dropLayers();
    m_layersKey.reset();
    const auto fail = [this] {
        dropLayers();
        return false;
    };
    const double scale = key.scale;
    // Each new dot goes to the tiles its square's pixels reach: its bounds
    // widened to whole pixels of the frame (the translation is whole
    // pixels, so these are whole in user space too).
    std::array<std::vector<TilePlace>, 3> touched;
    for (std::size_t i = first; i < key.paths.shown; ++i) {
        const platform::Rect box = square(m_dots[i], key.paths.rect);
        const double left = std::floor(box.minX() * scale);
        const double bottom = std::floor(box.minY() * scale);
        const double right = std::ceil(box.maxX() * scale);
        const double top = std::ceil(box.maxY() * scale);
        if (!(withinReach(left) && withinReach(bottom) && withinReach(right) && withinReach(top) && right - left <= largestLayerSide
                && top - bottom <= largestLayerSide))
            return fail();
        const auto corner = static_cast<std::size_t>(m_dots[i].corner);
        const auto tileOf = [](double pixel) { return static_cast<std::int64_t>(std::floor(pixel / static_cast<double>(tileSide))); };
        for (std::int64_t row = tileOf(bottom); row <= tileOf(top - 1); ++row)
            for (std::int64_t column = tileOf(left); column <= tileOf(right - 1); ++column) {
                m_layers[corner][{ column, row }].dots.push_back(static_cast<DotIndex>(i));
                touched[corner].push_back({ column, row });
            }
    }
    for (std::size_t corner = 0; corner < touched.size(); ++corner) {
        std::sort(touched[corner].begin(), touched[corner].end());
        touched[corner].erase(std::unique(touched[corner].begin(), touched[corner].end()), touched[corner].end());
        for (const TilePlace& place : touched[corner]) {
            ReachedTile& reached = m_layers[corner][place];
            auto tile = fillTile(key, place.first, place.second, reached.dots);
            if (!tile)
                return fail();
            if (!reached.tile.covered.empty())
                m_refilled.push_back(std::move(reached.tile));
            reached.tile = std::move(*tile);
        }
    }
    m_layersKey = key;
    return true;
}

std::optional<GasketfallRenderer::LayerTile> GasketfallRenderer::fillTile(const LayersKey& key, std::int64_t column, std::int64_t row,
    const std::vector<DotIndex>& dots) const
{
    const double scale = key.scale;
    LayerTile tile;
    auto bitmap = platform::BitmapContext::make(static_cast<int>(tileSide), static_cast<int>(tileSide), scale);
    if (!bitmap)
        return std::nullopt;
    const double side = static_cast<double>(tileSide) / scale;
    tile.bounds = { static_cast<double>(column * tileSide) / scale, static_cast<double>(row * tileSide) / scale, side, side };
    platform::Path squares;
    for (const DotIndex i : dots)
        squares.addRect(square(m_dots[i], key.paths.rect));
    bitmap->translate(-tile.bounds.minX(), -tile.bounds.minY());
    bitmap->setFillColor(platform::Color::white());
    bitmap->fillPath(squares);
    // White through the coverage: every channel holds the coverage.
    const auto pixels = bitmap->premultipliedPixels();
    for (int y = 0; y < static_cast<int>(tileSide); ++y)
        for (int x = 0; x < static_cast<int>(tileSide); ++x) {
            const auto share = static_cast<std::uint8_t>(pixels.row(y)[x] >> 24);
            if (share != 0)
                tile.covered.push_back({ static_cast<std::uint16_t>(y * tileSide + x), share });
        }
    tile.covered.shrink_to_fit();
    return tile;
}

bool GasketfallRenderer::drawLayers(platform::BitmapContext& frame, platform::Rect rect, double hueOffset)
{
    const platform::AffineTransform t = frame.userToDeviceTransform();
    platform::PixelRect reached;
    for (const CornerLayer& layer : m_layers)
        for (const auto& [place, tile] : layer)
            reached = reached.united(devicePixels(t, tile.tile.bounds));
    // Asked before the pixels are handed out: a frame that holds the last
    // drawing drops its held-back clear here.
    const bool held = m_heldFrame.holds(frame, rect);
    const auto pixels = frame.beginDirectDrawing(reached);
    if (!pixels) {
        m_heldFrame.forget();
        return false;
    }
    HVReachedPixels changed;
    changed.begin(pixels->bounds);
    // Where the last frame laid colour becomes black again: the tiles as
    // they are, and as they were before being filled again.
    const auto blacken = [&](const LayerTile& tile) {
        const platform::PixelRect place = devicePixels(t, tile.bounds);
        changed.reach(place.top, place.bottom, place.left, place.right);
        if (!held)
            return;
        const platform::PixelRect drawn = place.intersection(pixels->bounds);
        for (const CoveredPixel& covered : tile.covered) {
            const int y = place.top + covered.at / static_cast<int>(tileSide);
            const int x = place.left + covered.at % static_cast<int>(tileSide);
            if (y >= drawn.top && y < drawn.bottom && x >= drawn.left && x < drawn.right)
                pixels->row(y)[x] = opaqueBlack;
        }
    };
    for (const LayerTile& tile : m_refilled)
        blacken(tile);
    m_refilled.clear();
    for (const CornerLayer& layer : m_layers)
        for (const auto& [place, tile] : layer)
            blacken(tile.tile);
    for (std::size_t corner = 0; corner < m_layers.size(); ++corner) {
        // The colour through each pixel's coverage, over what the frame
        // holds, rounded as the drawing system fills an opaque colour.
        const std::uint32_t colour = filledWord(cornerColour(corner, hueOffset));
        for (const auto& [at, reachedTile] : m_layers[corner]) {
            const LayerTile& tile = reachedTile.tile;
            const platform::PixelRect place = devicePixels(t, tile.bounds);
            const platform::PixelRect drawn = place.intersection(pixels->bounds);
            if (drawn.isEmpty())
                continue;
            for (const CoveredPixel& covered : tile.covered) {
                const int y = place.top + covered.at / static_cast<int>(tileSide);
                const int x = place.left + covered.at % static_cast<int>(tileSide);
                if (y < drawn.top || y >= drawn.bottom || x < drawn.left || x >= drawn.right)
                    continue;
                std::uint32_t& pixel = pixels->row(y)[x];
                const std::uint32_t share = covered.share;
                pixel = share == 255 ? colour : laidOver(colour, share, pixel);
            }
        }
    }
    frame.endDirectDrawing(changed.region());
    m_heldFrame.remember(frame, rect);
    return true;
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
    const double hueOffset = static_cast<double>(tick % cycleTicks) * 0.0004;

    if (layersServe(*context)) {
        const platform::AffineTransform& t = context->currentTransform();
        const LayersKey layersKey { key, context->backingScale(), { t.tx, t.ty } };
        if (((m_layersKey && *m_layersKey == layersKey) || buildLayers(layersKey))
            && drawLayers(*static_cast<platform::BitmapContext*>(context), rect, hueOffset))
            return;
    }
    // Layers of another cycle or grid would only take memory beside the fills.
    dropLayers();
    platform::GraphicsStateSaver saved(*context);
    for (std::size_t corner = 0; corner < corners.size(); ++corner) {
        context->setFillColor(cornerColour(corner, hueOffset));
        context->fillPath(cornerPath(key, corner));
    }
}

} // namespace hv
