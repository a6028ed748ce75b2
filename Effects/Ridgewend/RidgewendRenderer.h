#pragma once

#include "HVCoreScreenSaver/Drawing/HVHeldFrame.h"
#include "HVCoreScreenSaver/Drawing/HVRasterLayer.h"
#include "HVCoreScreenSaver/Runtime/HVEffectRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVPreferences.h"
#include "Platform/Graphics/DamageRegion.h"
#include "Platform/Graphics/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class BitmapContext;
class Bundle;
}

namespace hv {

// A hilly landscape seen from above at an angle: a square grid of heights
// drawn as filled and outlined quadrilaterals, revealed from the back corner
// forward four cells per tick; every 900 ticks a new landscape replaces it.
// The heights are a cache of the current landscape, kept by the seed they
// were made from (the frame seed plus the cycle); reset() drops them. A
// frame bitmap that still holds the last frame gets only the cells whose
// colour moved a step (a few in a hundred a tick) and the new ones painted again.
// [main thread]
class RidgewendRenderer final : public HVEffectRenderer {
public:
    static constexpr int cellsPerSide = 32;
    static constexpr int cornersPerSide = cellsPerSide + 1;
    static constexpr int cellCount = cellsPerSide * cellsPerSide;
    static constexpr std::uint64_t cycleLength = 900;

    // Never fails: the effect loads nothing and keeps nothing of the bundle.
    static std::shared_ptr<RidgewendRenderer> make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read);
    RidgewendRenderer(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read);
    RidgewendRenderer(std::vector<HVControl>, std::string, const HVPreferences::Reader&) = delete;
    ~RidgewendRenderer() override;

    // The 33 × 33 corner heights of the landscape of `seed`, row by row: the
    // sum of twelve hills drawn from the seed.
    static std::vector<double> landscapeHeights(std::uint64_t seed);
    // Cells shown at `tick` of a cycle: four at first and four more per tick, at most 1024.
    static int shownCells(std::uint64_t tick);
    // Where the grid corner (column, row) at height `height` lands in the
    // rectangle; heights above 1 count as 1.
    static platform::Point corner(platform::Rect rect, int column, int row, double height);

    void render(platform::Rect in, const HVFrame& frame) override;
    void reset() override;

    const std::vector<double>& heights() const { return m_heights; }

private:
    // Side of the squares of pixels a held frame is painted again in.
    static constexpr int repaintSide = 32;

    void landscape(std::uint64_t seed);
    // Paints again, over the frame that holds the last landscape drawn, the
    // squares of pixels under the cells whose fill changed, the new cells and
    // `drawnOver` (user space). False, with nothing drawn, when so much
    // changed that painting everything costs less.
    bool repaintChangedCells(platform::BitmapContext& frame, double outlineWidth, const std::vector<platform::Rect>& drawnOver);
    // Clears the pixels of `run` and draws every cell that reaches into it, cut to it.
    void repaintRun(platform::BitmapContext& frame, const platform::PixelRect& run, const platform::AffineTransform& toDevice, double outlineWidth);

    std::vector<double> m_heights;
    std::optional<std::uint64_t> m_cachedSeed;
    // What the frame bitmap holds from the last frame: its landscape's
    // seed, the context's alpha and the word each cell was filled with.
    HVHeldFrame m_heldFrame;
    std::uint64_t m_heldSeed = 0;
    double m_heldAlpha = 1;
    std::vector<std::uint32_t> m_heldFills;
    // Scratch for filling and outlining the cells; nothing of a frame is kept in them.
    std::vector<HVRasterLayer::Polygon> m_cells;
    std::vector<std::uint32_t> m_fills;
    std::vector<platform::PixelRect> m_cellPixels;
    std::vector<std::uint8_t> m_repaint;
    std::vector<HVRasterLayer::Polygon> m_runCells;
    HVRasterLayer m_raster;
};

} // namespace hv
