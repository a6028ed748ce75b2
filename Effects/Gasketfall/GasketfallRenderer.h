#pragma once

#include "HVCoreScreenSaver/Runtime/HVEffectRenderer.h"
#include "HVCoreScreenSaver/Drawing/HVHeldFrame.h"
#include "HVCoreScreenSaver/Runtime/HVPreferences.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Path.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace platform {
class BitmapContext;
class Bundle;
class GraphicsContext;
}

namespace hv {

// A triangle fractal grown by the chaos game (again and again halfway towards
// a randomly chosen corner), revealed dot by dot on black in one colour per
// corner, and started over with new dots every 800 ticks. The dots of the
// current cycle are generated once and kept, keyed by the cycle's seed.
//
// Filling 4,000 overlapping squares with antialiased edges is most of a
// frame's cost, and the squares only ever gain new ones within a cycle
// (80 a tick until tick 149, then none) while their colours turn. So each
// corner's squares are filled once, white with their antialiased coverage
// as alpha, at the frame's pixel grid (a corner layer), and only that
// coverage is kept; a frame lays each corner's colour through its coverage
// straight into the frame's pixels, in one pass, rounded as the fill of
// the squares would be, so the bytes are the fill's. The dots are sparse, so a layer
// is kept only as the square tiles some square touches, each filled with
// just those squares (and filled again when newly shown squares reach it): a twelfth of the memory of the layer's whole bounds
// in colour, with the same pixels. A corner's path is made only for the fill that needs it
// (it is larger than the dots it is made from). reset() drops all of it.
// [main thread]
class GasketfallRenderer final : public HVEffectRenderer {
public:
    static constexpr std::uint64_t cycleTicks = 800;
    static constexpr std::size_t dotCount = 12'000;
    static constexpr int discardedSteps = 20;
    static constexpr std::array<platform::Point, 3> corners { platform::Point { 0.05, 0.05 }, platform::Point { 0.95, 0.05 },
        platform::Point { 0.5, 0.95 } };

    // One point of the game, in the unit square (y upward), and the corner
    // the game moved towards to reach it.
    struct Dot {
        platform::Point point;
        std::int64_t corner = 0;
        friend bool operator==(const Dot&, const Dot&) = default;
    };

    // Never fails: the effect loads nothing.
    static std::shared_ptr<GasketfallRenderer> make(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read);
    GasketfallRenderer(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read);
    GasketfallRenderer(std::vector<HVControl>, std::string, const HVPreferences::Reader&) = delete;

    // The seed of the cycle that holds `tick`: frame seed + tick / 800, wrapping.
    static std::uint64_t cycleSeed(std::uint64_t seed, std::uint64_t tick);
    // Dots shown at `tick`: 100 at the start of a cycle, 80 more per tick, at most all.
    static std::size_t visibleCount(std::uint64_t tick);
    // Side of one dot on a rectangle: 1/450 of its shorter side, at least 0.6.
    static double dotSide(platform::Rect rect);

    void render(platform::Rect in, const HVFrame& frame) override;
    void reset() override;

    // The cache: the seed its dots were made from (none when empty) and the dots.
    std::optional<std::uint64_t> cachedSeed() const { return m_cachedSeed; }
    const std::vector<Dot>& dots() const { return m_dots; }

private:
    // What the corner squares are made of.
    struct PathsKey {
        std::uint64_t seed = 0;
        platform::Rect rect;
        std::size_t shown = 0;
        friend bool operator==(const PathsKey&, const PathsKey&) = default;
    };

    // A pixel of a tile that some square covers: its place in the tile
    // (row × tileSide + column, top row first) and its coverage, 1...255.
    // Three bytes, unpadded: the tiles hold a hundred thousand of them.
    struct [[gnu::packed]] CoveredPixel {
        std::uint16_t at = 0;
        std::uint8_t share = 0;
    };
    // A dot's place among the dots: every dot fits in two bytes.
    using DotIndex = std::uint16_t;
    static_assert(dotCount <= 0xFFFF);
    // A tile of one corner's squares filled in white, whole device pixels
    // of the frame, its bounds in the frame's user space: the pixels it
    // covers, in rows from the top. Most of a tile is bare, and a frame
    // visits only these.
    struct LayerTile {
        std::vector<CoveredPixel> covered;
        platform::Rect bounds;
    };
    // A tile's place in the tile grid: column, row (whole pixels of user space, y up).
    using TilePlace = std::pair<std::int64_t, std::int64_t>;
    // A tile and the corner's dots whose squares reach it, in dot order.
    struct ReachedTile {
        std::vector<DotIndex> dots;
        LayerTile tile;
    };
    // The tiles of a corner that some of its squares touch.
    using CornerLayer = std::map<TilePlace, ReachedTile>;
    // What the corner layers were filled for: the paths, and where the
    // frame's pixels lie (pixels per point and the whole-pixel translation).
    struct LayersKey {
        PathsKey paths;
        double scale = 1;
        platform::Point translation;
        friend bool operator==(const LayersKey&, const LayersKey&) = default;
    };

    // Rebuilds the dots for `seed` unless they are already for it.
    void generate(std::uint64_t seed);
    // The squares of `corner`'s dots among the first `key.shown`.
    platform::Path cornerPath(const PathsKey& key, std::size_t corner) const;
    // Whether the frame can be drawn from corner layers: the context draws
    // antialiased, opaque and source-over into pixels of its own, with no
    // transform but a whole-pixel translation.
    static bool layersServe(const platform::GraphicsContext& context);
    // Forgets the corner layers, the tiles filled again since the last
    // frame and the frame they were laid into.
    void dropLayers();
    // Whether the kept layers hold a first part of `key`'s dots, on the same
    // rectangle and pixel grid, so adding the rest of the dots makes them.
    bool layersLead(const LayersKey& key) const;
    // Fills the corner layers for `key` in `context`'s pixel grid: only the
    // tiles the newly shown dots reach when the kept layers lead to `key`,
    // all of them otherwise; false, and no layers, when one cannot be made.
    bool buildLayers(const LayersKey& key);
    // One corner's tile at column `column`, row `row` of the tile grid
    // (whole pixels of user space, y up), filled with the squares of `dots`.
    std::optional<LayerTile> fillTile(const LayersKey& key, std::int64_t column, std::int64_t row, const std::vector<DotIndex>& dots) const;
    // A dot's square on a rectangle.
    static platform::Rect square(const Dot& dot, platform::Rect rect);
    // Draws the frame's three fills from the corner layers, in their colours,
    // straight into the frame's pixels, counting only the tiles' pixels as
    // changed; false, with nothing drawn, when the frame's clip does not
    // allow that. A frame that still holds the last one drawn from the same
    // layers keeps its black where no tile lies: only the tiles' covered
    // pixels are made black again before they are laid.
    bool drawLayers(platform::BitmapContext& frame, platform::Rect rect, double hueOffset);
    // One corner's fill colour at a hue offset.
    static platform::Color cornerColour(std::size_t corner, double hueOffset);

    std::optional<std::uint64_t> m_cachedSeed;
    std::vector<Dot> m_dots;
    std::optional<LayersKey> m_layersKey;
    std::array<CornerLayer, 3> m_layers;
    // Tiles refilled since the last frame drawn from the layers, as they were
    // then: a kept frame still shows their pixels.
    std::vector<LayerTile> m_refilled;
    // The frame bitmap the current layers were last drawn into, forgotten
    // whenever the layers change or the frame is drawn otherwise.
    HVHeldFrame m_heldFrame;
};

} // namespace hv
