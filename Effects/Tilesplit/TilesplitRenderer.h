#pragma once

#include "EffectDefinitions/TilesplitDefinition.h"
#include "HVCoreScreenSaver/Drawing/HVHeldFrame.h"
#include "HVCoreScreenSaver/Runtime/HVSaverRenderer.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {
class GraphicsContext;
}

namespace hv {

// Patterns of saturated colour tiles made by cutting the screen in halves
// again and again, all hues near one random base hue, with white outlines
// inside each tile. A new pattern shows every interval; a pattern's layout
// depends only on the rectangle, the seed, the pattern number and the classic
// switch, and is kept between frames. A frame bitmap that still holds the
// pattern's last drawing is left as it is, but for what was drawn over it
// since, which is painted again. [main thread]
class TilesplitRenderer final : public HVSaverRenderer {
public:
    static constexpr std::uint64_t maximumSplits = 4095;
    static constexpr std::uint64_t patternStride = 0xD1B54A32D192ED03;

    struct LayoutKey {
        platform::Rect bounds;
        std::uint64_t seed = 0;
        std::uint64_t pattern = 0;
        bool classic = false;
        friend bool operator==(const LayoutKey&, const LayoutKey&) = default;
    };
    struct Tile {
        platform::Rect rect;
        double hue = 0; // 0 <= hue < 1
    };

    explicit TilesplitRenderer(TilesplitSettings settings = TilesplitSettings::defaults());

    const TilesplitSettings& settings() const { return m_settings; }
    // Keeps the cached layout: a new interval changes the pattern number and
    // a new classic switch the key, so a stale layout is never used.
    void setSettings(TilesplitSettings settings) { m_settings = settings; }

    // max(35, ⌈1 / interval⌉).
    std::int64_t framesPerSecond() const override;
    void render(platform::Rect in, const HVFrame& frame) override;
    void reset() override;

    // Whole intervals elapsed at the frame's time; 0 for a rate outside 1…240.
    std::uint64_t patternIndex(const HVFrame& frame) const;
    // The layout for the rectangle and frame, in drawing order; empty for a
    // rectangle that is not finite and positive or a rate outside 1…240.
    const std::vector<Tile>& tiles(platform::Rect in, const HVFrame& frame);

    const std::optional<LayoutKey>& cachedKey() const { return m_cachedKey; }

private:
    std::vector<Tile> layout(platform::Rect in, std::uint64_t seed, std::uint64_t pattern) const;
    // Draws the tiles that reach into `within` (all of them for the whole
    // rectangle), fill and outline each, in order.
    void drawTiles(platform::GraphicsContext& context, platform::Rect in, const std::vector<Tile>& tiles, platform::Rect within) const;
    // Paints `regions` of a frame that holds this pattern's last drawing
    // again, from black, as the whole frame paints them.
    void repaint(platform::GraphicsContext& context, platform::Rect in, const std::vector<Tile>& tiles,
        const std::vector<platform::Rect>& regions) const;

    TilesplitSettings m_settings;
    std::optional<LayoutKey> m_cachedKey;
    std::vector<Tile> m_cachedTiles;
    // The frame bitmap last drawn and the layout it shows.
    HVHeldFrame m_heldFrame;
    std::optional<LayoutKey> m_heldKey;
};

} // namespace hv
