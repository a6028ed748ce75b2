#pragma once

#include "HVCoreScreenSaver/Drawing/HVHeldFrame.h"
#include "HVCoreScreenSaver/Runtime/HVEffectRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVPreferences.h"
#include "Platform/Graphics/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Bundle;
}

namespace hv {

class HVSpriteCells;

// A wall of square tiles from a tile sheet, each tile running through its 21
// frames in a slow or fast diagonal sweep or fading at its own pace on white;
// or, as a fourth mode, a rain of tumbling tiles falling across black. Every
// picture is a function of the tick, the seed and the settings. A frame
// bitmap that still holds the wall this renderer drew last gets only the
// cells whose frame changed painted again; any other gets the whole wall.
// What it remembers of the last frame is a cache, dropped by reset(). [main thread]
class TowerstackRenderer final : public HVEffectRenderer {
public:
    static constexpr const char* sheetName = "Towerstack_tiles.tiff";
    static constexpr double cellPoints = 30;
    static constexpr int tileCount = 6;
    static constexpr int lastFrame = 20;
    static constexpr double largestWallSide = 512; // cells per row and per column
    static constexpr double mostDrops = 4096;

    enum class Animation : std::int64_t { slowSweep = 1, sweep = 2, fade = 3, rain = 4 };

    // Cells of the wall that a rectangle needs, at most 512 each way.
    struct Wall {
        std::int64_t columns = 0;
        std::int64_t rows = 0;
        friend bool operator==(const Wall&, const Wall&) = default;
    };

    // Null, after the sheet's own failure event, when the tile sheet cannot be opened.
    static std::shared_ptr<TowerstackRenderer> make(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read);
    TowerstackRenderer(std::vector<HVControl>, std::string, const HVPreferences::Reader&) = delete;
    ~TowerstackRenderer() override;

    // The sheet cell of frame `frame` of tile `tile`, in the sheet's points.
    static platform::Rect cell(std::int64_t tile, std::int64_t frame);
    // The cell side on a rectangle: 30 points per 500 of height or 800 of width, at least 3.
    static double cellSide(platform::Rect rect);
    static Wall wall(platform::Rect rect, double side);
    // Raindrops on a rectangle at `amount` percent: at least 1, at most 4096.
    static std::int64_t dropCount(platform::Rect rect, double side, std::int64_t amount);
    // The frame a frame value shows: truncated toward zero, within 0...20.
    static std::int64_t frameNumber(double value);

    void render(platform::Rect in, const HVFrame& frame) override;
    void reset() override;
    // Wall and rain both open on an opaque fill of the rectangle: every
    // pixel of it is painted when it lies on whole pixels.
    bool paintsEveryPixel(platform::Rect in) const override;

    // The cells of the sheet the renderer draws: every frame of every tile.
    const HVSpriteCells& cells() const { return *m_cells; }
    static std::vector<platform::Rect> drawnCells();

private:
    // One cell of the wall on a frame: its tile and the frame it shows.
    struct WallCell {
        std::int64_t tile = 0;
        std::int64_t frame = 0;
        friend bool operator==(const WallCell&, const WallCell&) = default;
    };
    TowerstackRenderer(std::shared_ptr<const HVSpriteCells> cells, const HVPreferences::Reader& read);
    // The cells of the wall row by row from the bottom, each row from the left.
    static std::vector<WallCell> wallCells(const Wall& cells, const HVFrame& frame, Animation animation, double t);
    void drawWall(platform::Rect rect, const HVFrame& frame, Animation animation, double t, double side);
    // Draws the cells that reach into `within` into the current context,
    // in order, the wall's corner at `origin`.
    void drawCells(platform::Point origin, double side, const Wall& cells, const std::vector<WallCell>& shown, platform::Rect within) const;
    // Paints again, into the frame that holds the last wall drawn but for
    // `drawnOver`, the cells that differ from it or lie under `drawnOver`,
    // with the edge pixels they share with their neighbours. False,
    // painting nothing, when so many do that the whole wall costs less.
    bool repaintChangedCells(platform::GraphicsContext& context, platform::Rect rect, double side, const Wall& cells,
        const std::vector<WallCell>& shown, const std::vector<platform::Rect>& drawnOver) const;
    void drawRain(platform::Rect rect, const HVFrame& frame, double t, double side);

    const std::shared_ptr<const HVSpriteCells> m_cells;
    HVHeldFrame m_heldFrame;           // the frame bitmap the last wall went into
    std::vector<WallCell> m_heldCells; // the cells that wall shows
};

} // namespace hv
