#include "Gasketfall/GasketfallRenderer.h"

#include "Gasketfall/GasketfallConfiguration.h"
#include "HVCoreScreenSaver/HVGeometry.h"
#include "HVCoreScreenSaver/HVRandom.h"
#include "HVCoreScreenSaver/HVReachedPixels.h"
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

// a × b / 255 rounded, as the drawing system multiplies 8-bit values.
inline std::uint32_t multiplied(std::uint32_t a, std::uint32_t b)
{
    const std::uint32_t t = a * b + 0x80;
    return ((t >> 8) + t) >> 8;
}

// A premultiplied 0xAARRGGBB word with every channel multiplied by `share` (0...255).
inline std::uint32_t scaledWord(std::uint32_t word, std::uint32_t share)
{
    return multiplied(word >> 24, share) << 24 | multiplied((word >> 16) & 0xff, share) << 16 | multiplied((word >> 8) & 0xff, share) << 8
        | multiplied(word & 0xff, share);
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
    m_layersKey.reset();
    m_layers = {};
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
    m_heldFrame.forget();
    const double scale = key.scale;
    // Each corner's dots by the tiles their squares' pixels reach: the
    // squares' bounds widened to whole pixels of the frame (the translation
    // is whole pixels, so these are whole in user space too).
    std::array<std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::size_t>>, 3> reached;
    for (std::size_t i = 0; i < key.paths.shown; ++i) {
        const platform::Rect box = square(m_dots[i], key.paths.rect);
        const double left = std::floor(box.minX() * scale);
        const double bottom = std::floor(box.minY() * scale);
        const double right = std::ceil(box.maxX() * scale);
        const double top = std::ceil(box.maxY() * scale);
        if (!(withinReach(left) && withinReach(bottom) && withinReach(right) && withinReach(top) && right - left <= largestLayerSide
                && top - bottom <= largestLayerSide))
            return false;
        auto& tiles = reached[static_cast<std::size_t>(m_dots[i].corner)];
        const auto tileOf = [](double pixel) { return static_cast<std::int64_t>(std::floor(pixel / static_cast<double>(tileSide))); };
        for (std::int64_t row = tileOf(bottom); row <= tileOf(top - 1); ++row)
            for (std::int64_t column = tileOf(left); column <= tileOf(right - 1); ++column)
                tiles[{ column, row }].push_back(i);
    }
    for (std::size_t corner = 0; corner < reached.size(); ++corner)
        for (const auto& [place, dots] : reached[corner]) {
            auto tile = fillTile(key, place.first, place.second, dots);
            if (!tile) {
                m_layers = {};
                return false;
            }
            m_layers[corner].push_back(std::move(*tile));
        }
    m_layersKey = key;
    return true;
}

std::optional<GasketfallRenderer::LayerTile> GasketfallRenderer::fillTile(const LayersKey& key, std::int64_t column, std::int64_t row,
    const std::vector<std::size_t>& dots) const
{
    const double scale = key.scale;
    LayerTile tile;
    auto bitmap = platform::BitmapContext::make(static_cast<int>(tileSide), static_cast<int>(tileSide), scale);
    if (!bitmap)
        return std::nullopt;
    const double side = static_cast<double>(tileSide) / scale;
    tile.bounds = { static_cast<double>(column * tileSide) / scale, static_cast<double>(row * tileSide) / scale, side, side };
    platform::Path squares;
    for (const std::size_t i : dots)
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
        for (const LayerTile& tile : layer)
            reached = reached.united(devicePixels(t, tile.bounds));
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
    for (const CornerLayer& layer : m_layers)
        for (const LayerTile& tile : layer) {
            const platform::PixelRect place = devicePixels(t, tile.bounds);
            changed.reach(place.top, place.bottom, place.left, place.right);
            if (!held)
                continue;
            const platform::PixelRect drawn = place.intersection(pixels->bounds);
            for (const CoveredPixel& covered : tile.covered) {
                const int y = place.top + covered.at / static_cast<int>(tileSide);
                const int x = place.left + covered.at % static_cast<int>(tileSide);
                if (y >= drawn.top && y < drawn.bottom && x >= drawn.left && x < drawn.right)
                    pixels->row(y)[x] = opaqueBlack;
            }
        }
    for (std::size_t corner = 0; corner < m_layers.size(); ++corner) {
        // The colour through each pixel's coverage, over what the frame
        // holds: a layer tinted in place (the colour scaled by the coverage)
        // drawn over the frame (the frame scaled by what the tint leaves).
        const std::uint32_t colour = filledWord(cornerColour(corner, hueOffset));
        for (const LayerTile& tile : m_layers[corner]) {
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
                pixel = share == 255 ? colour : scaledWord(colour, share) + scaledWord(pixel, 255 - share);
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

    if (layersServe(*context, key)) {
        const platform::AffineTransform& t = context->currentTransform();
        const LayersKey layersKey { key, context->backingScale(), { t.tx, t.ty } };
        if (((m_layersKey && *m_layersKey == layersKey) || buildLayers(layersKey))
            && drawLayers(*static_cast<platform::BitmapContext*>(context), rect, hueOffset))
            return;
    }
    // Layers of another cycle or grid would only take memory beside the fills.
    m_layersKey.reset();
    m_layers = {};
    m_heldFrame.forget();
    platform::GraphicsStateSaver saved(*context);
    for (std::size_t corner = 0; corner < corners.size(); ++corner) {
        context->setFillColor(cornerColour(corner, hueOffset));
        context->fillPath(cornerPath(key, corner));
    }
}

} // namespace hv
