#pragma once

#include "EffectDefinitions/CellfallDefinition.h"
#include "HVCoreScreenSaver/Drawing/HVHeldFrame.h"
#include "HVCoreScreenSaver/Runtime/HVSaverRenderer.h"
#include "Platform/Graphics/Image.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class BitmapContext;
class Bundle;
class GraphicsContext;
}

namespace hv {

// A twelve-fold symmetric mosaic of hexagonal tiles growing from the centre:
// each step picks a point of a hexagonal grid and writes it in twelve
// symmetric places (six rotations, each mirrored), placing tiles of one colour
// or erasing. After a cycle of steps the map starts again from nothing. Each
// step is a pure function of the seed, the cycle and the step number; the map
// is kept between frames and only grows forward, so a running saver applies
// one step per frame.
//
// A frame bitmap that still holds the mosaic this renderer painted last gets
// only the squares of the cells the new steps wrote painted again, with
// whatever was drawn over the mosaic since (every tile overlapping them
// redrawn in order over black, so the pixels are those of a full repaint);
// any other frame gets every tile. What it remembers of the last frame is a
// cache, dropped by reset(). [main thread]
class CellfallRenderer final : public HVSaverRenderer {
public:
    static constexpr const char* bankNames[] = { "hexes26", "autumn", "chalk", "organic", "classic" };
    static constexpr std::size_t bankCount = 5;
    static constexpr double tileSide = 26; // points of one square of a bank
    static constexpr double bankHeight = 364;
    static constexpr int colorCount = 9; // squares 1…9 of a bank are painted

    // The tile banks in bank order, as they are painted: each bank added is
    // kept as its squares 1…9, cut out once so a tile draws only its own
    // pixels, and the rest of the bank image is let go. Shared by the
    // renderers of a view, never changed once made.
    class Banks {
    public:
        // Adds `bank`, an image of 26 × 364 points.
        void add(const platform::Image& bank);
        std::size_t size() const { return m_squares.size() / colorCount; }
        // The square `color` (1…9) of bank `bank` (0…size() - 1).
        const platform::Image& square(int bank, int color) const;

    private:
        std::vector<platform::Image> m_squares; // bank by bank, colours 1…9
    };
    // Grid steps from the centre to beyond the farther edge are held to this,
    // so a vast rectangle still gives bounded positions.
    static constexpr std::uint64_t largestReach = 1 << 20;

    struct Cell {
        std::int64_t x = 0; // column, 0 at the centre, rightwards
        std::int64_t y = 0; // row, 0 at the centre, upwards
        // Drawing order: by column, then by row.
        friend auto operator<=>(const Cell&, const Cell&) = default;
    };
    struct Tile {
        int bank = 0; // 0…4
        int color = 1; // 1…9, the square of the bank image
        friend bool operator==(const Tile&, const Tile&) = default;
    };
    struct Key {
        platform::Size size;
        std::uint64_t seed = 0;
        std::uint64_t cycle = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };

    CellfallRenderer(CellfallSettings settings, std::shared_ptr<const Banks> banks);
    ~CellfallRenderer() override;

    // The five banks of the saver bundle, in bank order, or nothing after one
    // "tileBankUnavailable" failure naming the first bank that is missing,
    // unreadable or not 26 × 364 points.
    static std::shared_ptr<const Banks> loadBanks(const std::shared_ptr<platform::Bundle>& bundle);

    const CellfallSettings& settings() const { return m_settings; }
    // Stores the settings and resets the growth.
    void setSettings(CellfallSettings settings);
    const std::shared_ptr<const Banks>& banks() const { return m_banks; }

    std::int64_t framesPerSecond() const override { return m_settings.frameRate; }
    void render(platform::Rect in, const HVFrame& frame) override;
    void reset() override;

    // The grid's tile size for a rectangle: 26 with classic size, otherwise
    // min(width, height) / 28 within 1…64.
    double tileSize(platform::Size size) const;
    // Grid steps from the centre to beyond the farther edge, at least 1.
    static std::uint64_t reach(platform::Size size, double tile);
    // Steps in one growth cycle: the settings' erase frequency, or the
    // default for a count below 1, which only a record made in code holds.
    std::uint64_t stepsPerCycle() const;

    const std::optional<Key>& key() const { return m_key; }
    std::uint64_t nextStep() const { return m_nextStep; }
    const std::map<Cell, Tile>& tiles() const { return m_tiles; }

    // Paints every tile whose square meets `area` (all tiles without one),
    // in drawing order, into `context` for the rectangle `in`.
    void paintTiles(platform::GraphicsContext& context, platform::Rect in, std::optional<platform::Rect> area = std::nullopt) const;

private:
    // The frame bitmap the last mosaic was painted into, and what it shows.
    struct Held {
        HVHeldFrame frame;
        Key key;
        std::uint64_t steps = 0; // steps of the cycle painted
    };

    void applyStep(std::uint64_t step, std::uint64_t cycle, std::uint64_t seed, double tile, std::uint64_t reach,
        std::vector<Cell>* written);
    platform::Rect square(platform::Rect in, Cell cell) const;
    // Paints, over black, every tile of `in` into `context`.
    void paintAll(platform::GraphicsContext& context, platform::Rect in) const;
    // Paints again the squares of the `written` cells and the `drawnOver`
    // rectangles of the frame `context`, which holds the mosaic but for them.
    void repaint(platform::GraphicsContext& context, platform::Rect in, const std::vector<Cell>& written,
        const std::vector<platform::Rect>& drawnOver) const;
    // Paints again every tile meeting `dirty` (whole pixels), clipped to it, over black.
    void repaintArea(platform::GraphicsContext& context, platform::Rect in, platform::Rect dirty) const;
    bool holdsWholePixels(const platform::BitmapContext& context, platform::Rect in) const;

    CellfallSettings m_settings;
    std::shared_ptr<const Banks> m_banks;
    std::optional<Key> m_key;
    std::uint64_t m_nextStep = 0;
    std::map<Cell, Tile> m_tiles;
    double m_tile = 1; // the tile size of the current key
    Held m_held;
};

} // namespace hv
