/*
 * Draws an animated wall of sheet tiles or a rain of them, as the animation setting says. For the
 * wall, the tile and frame of every cell are worked out anew from seed and tick, compared with the
 * cells kept from the last wall, and only the differences are painted when the bitmap still holds
 * that wall. Rain drops the kept wall before it paints. The random generator restarts from the
 * frame's seed on each picture, so the number and order of draws must stay the same for a tile to
 * keep its identity from one frame to the next.
 */
#include "Towerstack/TowerstackRenderer.h"

#include "HVCoreScreenSaver/Drawing/HVSpriteCells.h"
#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Towerstack/TowerstackConfiguration.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// These three keys must match the names in towerstackControls(), through which the settings are
// looked up.
constexpr const char* animationKey = "TowerstackAnimationType";
constexpr const char* amountKey = "TowerstackRainAmount";
constexpr const char* uniformityKey = "TowerstackRainUniformity";
constexpr std::int64_t uniformDrops = 2;
// Frames of the upper block start at this row of the sheet.
constexpr std::int64_t upperBlockRow = 9;
// Frames 0 to 15 lie in the lower block, 16 to 20 in columns 0 to 4 of the upper one.
constexpr std::int64_t lowerBlockFrames = 16;

// The pixels per point of what is drawn into `context`: 1 without one.
double pixelsPerPoint(const platform::GraphicsContext* context)
{
    return context ? context->backingScale() : 1;
}

// Whether `value` points lie on a whole pixel at `scale`.
bool onWholePixel(double value, double scale)
{
    // 10.5 points are 21 pixels at scale 2 and pass, but fail at scale 1. The finite test is
    // needed because infinity equals its own floor.
    const double pixels = value * scale;
    return std::isfinite(pixels) && pixels == std::floor(pixels);
}

// `r` widened to whole pixels at `scale`.
platform::Rect wholePixels(platform::Rect r, double scale)
{
    // Both edges move outward: at scale 2 a span from 10.3 to 20.3 becomes 10 to 20.5.
    const double left = std::floor(r.minX() * scale) / scale;
    const double bottom = std::floor(r.minY() * scale) / scale;
    return { left, bottom, std::ceil(r.maxX() * scale) / scale - left, std::ceil(r.maxY() * scale) / scale - bottom };
}

} // namespace

std::shared_ptr<TowerstackRenderer> TowerstackRenderer::make(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read)
{
    auto cells = HVSpriteCells::make(bundle, sheetName, drawnCells());
    if (!cells)
        return nullptr;
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<TowerstackRenderer>(new TowerstackRenderer(std::move(cells), read));
}

TowerstackRenderer::TowerstackRenderer(std::shared_ptr<const HVSpriteCells> cells, const HVPreferences::Reader& read)
    : HVEffectRenderer(towerstackControls(), "TowerstackFrameRate", read)
    , m_cells(std::move(cells))
{
}

TowerstackRenderer::~TowerstackRenderer() = default;

platform::Rect TowerstackRenderer::cell(std::int64_t tile, std::int64_t frame)
{
    const double c = cellPoints;
    if (frame < 0)
        return { 0, c * static_cast<double>(tile), c, c };
    if (frame < lowerBlockFrames)
        return { c * static_cast<double>(frame), c * static_cast<double>(tile), c, c };
    // Frame 17 of tile 2 gives column 1 and row 11, the cell at (30, 330). Frames beyond 20 stay
    // on column 4, as negative ones stay on column 0 of the lower block.
    const std::int64_t column = std::min<std::int64_t>(frame - lowerBlockFrames, 4);
    return { c * static_cast<double>(column), c * static_cast<double>(tile + upperBlockRow), c, c };
}

std::vector<platform::Rect> TowerstackRenderer::drawnCells()
{
    std::vector<platform::Rect> cells;
    for (std::int64_t tile = 0; tile < tileCount; ++tile) {
        // The last frame is included, so six tiles of 21 frames give 126 cells, the same
        // rectangles that cell() later hands to the drawing calls.
        for (std::int64_t frame = 0; frame <= lastFrame; ++frame)
            cells.push_back(cell(tile, frame));
    }
    return cells;
}

double TowerstackRenderer::cellSide(platform::Rect rect)
{
    // The tighter dimension decides: 1920 by 1080 gives 30 * 2.16 = 64.8. The floor of 3 also
    // keeps the divisions by the side in wall() and dropCount() away from zero.
    return std::max(3.0, cellPoints * std::min(rect.height() / 500, rect.width() / 800));
}

TowerstackRenderer::Wall TowerstackRenderer::wall(platform::Rect rect, double side)
{
    // Limited in floating point first: a vast rectangle gives 512, never an
    // integer conversion out of range.
    auto count = [side](double length) {
        // Rounded up so that a partly visible cell counts: 1920 / 64.8 is 29.6, hence 30 columns,
        // the last reaching past the right edge.
        return static_cast<std::int64_t>(std::clamp(std::ceil(length / side), 0.0, largestWallSide));
    };
    return { count(rect.width()), count(rect.height()) };
}

std::int64_t TowerstackRenderer::dropCount(platform::Rect rect, double side, std::int64_t amount)
{
    const double cells = rect.width() * rect.height() / (side * side);
    const double drops = std::trunc(static_cast<double>(amount) * cells / 100);
    // Limited in floating point first; not a number only when both the area
    // and the cell's area overflowed, a vast rectangle.
    if (std::isnan(drops))
        return static_cast<std::int64_t>(mostDrops);
    // 1920 by 1080 with side 64.8 holds about 493.8 cells, so an amount of 20 gives 98 drops.
    return static_cast<std::int64_t>(std::clamp(drops, 1.0, mostDrops));
}

std::int64_t TowerstackRenderer::frameNumber(double value)
{
    return static_cast<std::int64_t>(std::clamp(std::trunc(value), 0.0, static_cast<double>(lastFrame)));
}

void TowerstackRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    const auto animation = static_cast<Animation>(preferences()[animationKey]);
    // The remainder is taken on the integer tick, before the conversion, so the sine and period
    // arithmetic works on small values.
    const double t = static_cast<double>(HVGeometry::tick(frame, framesPerSecond()) % 10'000'000);
    const double side = cellSide(rect);
    if (animation != Animation::rain) {
        drawWall(rect, frame, animation, t, side);
        return;
    }
    // Rain paints over the wall, so the kept cells would no longer describe the bitmap. They go
    // even when beginFrame() then gives nothing to draw into.
    reset();
    if (beginFrame(rect, platform::Color::black()))
        drawRain(rect, frame, t, side);
}

void TowerstackRenderer::reset()
{
    // The two go together: the cells mean something only for the bitmap that shows them.
    m_heldFrame.forget();
    m_heldCells.clear();
}

bool TowerstackRenderer::paintsEveryPixel(platform::Rect rect) const
{
    // The answer holds for the current context alone: an edge at 100.5 covers half a pixel at
    // scale 1 but ends on a whole one at scale 2.
    const double scale = pixelsPerPoint(platform::GraphicsContext::current());
    return HVGeometry::valid(rect) && onWholePixel(rect.minX(), scale) && onWholePixel(rect.minY(), scale)
        && onWholePixel(rect.maxX(), scale) && onWholePixel(rect.maxY(), scale);
}

std::vector<TowerstackRenderer::WallCell> TowerstackRenderer::wallCells(const Wall& cells, const HVFrame& frame, Animation animation, double t)
{
    std::vector<WallCell> shown;
    shown.reserve(static_cast<std::size_t>(cells.rows * cells.columns));
    HVRandom g(frame.seed);
    for (std::int64_t i = 0; i < cells.rows; ++i) {
        for (std::int64_t j = 0; j < cells.columns; ++j) {
            // Three draws are made for each cell in every wall animation, although the sweeps use
            // neither u nor s. One seed therefore gives the same tiles in all three.
            const auto tile = static_cast<std::int64_t>(g.integer(tileCount));
            const double u = g.unit();
            const double s = g.between(0.5, 1.5);
            // Each step right or up lags by 1.5 frames. In the fast sweep a cell with i + j = 4
            // starts at -6 and reaches at tick 10 the value the corner had at tick 0.
            const double diagonal = -1.5 * static_cast<double>(i + j);
            // The fade maps a sine from -1...1 to 0...20. With s = 1 a cycle takes about 251
            // ticks, and u shifts its start by up to 6 radians, nearly a full turn.
            double value = 0;
            if (animation == Animation::slowSweep)
                value = HVGeometry::bounce(diagonal + 0.15 * t, 20);
            else if (animation == Animation::fade)
                value = (std::sin((s * t + 240 * u) * 0.025) + 1) * 10;
            else
                value = HVGeometry::bounce(diagonal + 0.6 * t, 20);
            shown.push_back({ tile, frameNumber(value) });
        }
    }
    return shown;
}

void TowerstackRenderer::drawCells(platform::Point origin, double side, const Wall& cells, const std::vector<WallCell>& shown,
    platform::Rect within) const
{
    for (std::int64_t i = 0; i < cells.rows; ++i) {
        for (std::int64_t j = 0; j < cells.columns; ++j) {
            const platform::Rect in { origin.x + static_cast<double>(j) * side, origin.y + static_cast<double>(i) * side, side, side };
            // Cells that merely touch the region's edge are skipped.
            if (in.maxX() <= within.minX() || in.minX() >= within.maxX() || in.maxY() <= within.minY() || in.minY() >= within.maxY())
                continue;
            const WallCell& cell = shown[static_cast<std::size_t>(i * cells.columns + j)];
            // Qualified because the local variable hides the function of that name.
            m_cells->draw(TowerstackRenderer::cell(cell.tile, cell.frame), in, 1.0);
        }
    }
}

bool TowerstackRenderer::repaintChangedCells(platform::GraphicsContext& context, platform::Rect rect, double side,
    const Wall& cells, const std::vector<WallCell>& shown, const std::vector<platform::Rect>& drawnOver) const
{
    // An index names the same place in both lists only when their sizes agree. After reset() the
    // kept list is empty and the whole wall is painted.
    if (m_heldCells.size() != shown.size())
        return false;
    // The blocks of whole cells under whatever was drawn over the wall since
    // (an overlay), each painted again at once below.
    std::vector<bool> inBlock(shown.size(), false);
    std::vector<platform::Rect> blocks;
    for (const platform::Rect& over : drawnOver) {
        auto index = [side](double offset, std::int64_t count) {
            return static_cast<std::int64_t>(std::clamp(std::floor(offset / side), 0.0, static_cast<double>(count - 1)));
        };
        // With side 30, an overlay from 45 to 100 covers columns 1 to 3. An edge exactly on a
        // boundary takes in the next cell too, and parts outside the wall are clamped to its
        // outermost cells.
        const std::int64_t i0 = index(over.minY() - rect.minY(), cells.rows), i1 = index(over.maxY() - rect.minY(), cells.rows);
        const std::int64_t j0 = index(over.minX() - rect.minX(), cells.columns), j1 = index(over.maxX() - rect.minX(), cells.columns);
        for (std::int64_t i = i0; i <= i1; ++i) {
            for (std::int64_t j = j0; j <= j1; ++j)
                inBlock[static_cast<std::size_t>(i * cells.columns + j)] = true;
        }
        blocks.push_back({ rect.minX() + static_cast<double>(j0) * side, rect.minY() + static_cast<double>(i0) * side,
            static_cast<double>(j1 - j0 + 1) * side, static_cast<double>(i1 - i0 + 1) * side });
    }
    std::vector<platform::Rect> regions;
    for (std::size_t k = 0; k < shown.size(); ++k) {
        // A cell inside a block is repainted with that block, changed or not.
        if (inBlock[k] || shown[k] == m_heldCells[k])
            continue;
        const auto i = static_cast<double>(static_cast<std::int64_t>(k) / cells.columns);
        const auto j = static_cast<double>(static_cast<std::int64_t>(k) % cells.columns);
        regions.push_back({ rect.minX() + j * side, rect.minY() + i * side, side, side });
    }
    // Many changed cells cost more painted one by one, with their
    // neighbours, than the whole wall at once.
    if (regions.size() * 3 > shown.size())
        return false;
    regions.insert(regions.end(), blocks.begin(), blocks.end());
    const double scale = pixelsPerPoint(&context);
    for (const platform::Rect& cellsIn : regions) {
        // The cells' pixels, those at their edges shared with their
        // neighbours, painted again as the whole wall paints them.
        const platform::Rect region = wholePixels(cellsIn, scale);
        // Restored at the end of each pass, or the next region would be clipped to this one as
        // well.
        platform::GraphicsStateSaver saved(context);
        context.clipToRect(region);
        // Starting from white keeps edge pixels from being blended a second time over their old
        // colour.
        fillBackground(context, region, platform::Color::white());
        drawCells(rect.origin, side, cells, shown, region);
    }
    return true;
}

void TowerstackRenderer::drawWall(platform::Rect rect, const HVFrame& frame, Animation animation, double t, double side)
{
    platform::GraphicsContext* context = platform::GraphicsContext::current();
    if (!HVGeometry::valid(rect) || !context)
        return;
    const Wall cells = wall(rect, side);
    const std::vector<WallCell> shown = wallCells(cells, frame, animation, t);
    // Only a frame bitmap keeps the last wall's pixels: a recording sees
    // every cell.
    auto* bitmap = dynamic_cast<platform::BitmapContext*>(context);
    const auto drawnOver = bitmap ? m_heldFrame.drawnOver(*bitmap, rect) : std::nullopt;
    // An empty list still counts as held, and then only changed cells are painted. A missing one
    // leads to the whole wall.
    const bool held = drawnOver && repaintChangedCells(*context, rect, side, cells, shown, *drawnOver);
    if (!held) {
        fillBackground(*context, rect, platform::Color::white());
        // Widened by one cell each way so that the overlap test leaves out no cell.
        drawCells(rect.origin, side, cells, shown, rect.insetBy(-side, -side));
    }
    if (!bitmap) {
        reset();
        return;
    }
    // Bitmap and cells are recorded together once the wall is complete, since the next frame
    // compares against both.
    m_heldFrame.remember(*bitmap, rect);
    m_heldCells = shown;
}

void TowerstackRenderer::drawRain(platform::Rect rect, const HVFrame& frame, double t, double side)
{
    const std::int64_t drops = dropCount(rect, side, preferences()[amountKey]);
    const bool uniform = preferences()[uniformityKey] == uniformDrops;
    HVRandom g(frame.seed);
    for (std::int64_t drop = 0; drop < drops; ++drop) {
        const auto tile = static_cast<std::int64_t>(g.integer(tileCount));
        // The size is drawn only when sizes vary, so switching uniformity also shifts every later
        // draw and gives a different rain.
        const double scale = uniform ? 1.0 : g.between(0.45, 1.5);
        const double u = g.unit();
        const double period = g.between(45, 140);
        // With period 100, a draw of 0.3 and t = 250, the sum 280 wraps to 80 and p is 0.8.
        const double p = HVGeometry::wrap(g.unit() * period + t, period) / period;
        // One fall runs once through frames 0 to 19; p = 0.8 shows frame 16.
        const std::int64_t f = static_cast<std::int64_t>(std::clamp(std::trunc(p * 20), 0.0, 19.0));
        const double e = scale * side;
        // A drop wider than the rectangle starts at its left edge instead of at a negative offset.
        const double x = rect.minX() + u * std::max(0.0, rect.width() - e);
        // Squaring p makes the drop speed up. It starts one side above the top and ends one side
        // below the bottom, so it enters and leaves unseen. With height 1000, minY 0 and e = 60, p
        // = 0.5 puts it at 1060 - 280 = 780.
        const double y = rect.maxY() + e - (2 * e + rect.height()) * p * p;
        m_cells->draw(cell(tile, f), { x, y, e, e }, 1.0);
    }
}

} // namespace hv
