/*
 * Turns a tick and a seed into a picture of hills, redrawing as little of it as it can. render()
 * derives the cycle and its seed, has landscape() refresh the cached heights, projects the corners
 * and builds the list of shown cells from back to front. It then either paints everything or lets
 * repaintChangedCells() compare this frame's fill words with those held from the last one and hand
 * runs of pixels to repaintRun(). The held seed, alpha and fill words describe what the bitmap
 * contains, so they are updated only after painting, together with m_heldFrame.
 */
#include "Ridgewend/RidgewendRenderer.h"

#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"
#include "Ridgewend/RidgewendConfiguration.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace hv {

namespace {

// Each hill takes four draws from the generator, so another count also changes the landscape a
// seed gives.
constexpr int hillCount = 12;

// A bump over the unit square that the grid spans; x and y are its centre.
struct Hill {
    double x = 0;
    double y = 0;
    // Distance from the centre at which the bump has fallen to 1/e, about 0.37, of its height.
    double sigma = 0;
    double height = 0;
};

// Low ground darker green, high ground brighter and more yellow.
platform::Color groundColor(double height, double hueShift)
{
    // Expects a height of at most 1, which render() ensures by clamping. Without a shift, height 0
    // gives hue 0.34 and brightness 0.25, and height 1 gives hue 0.12 and brightness 0.95.
    return platform::Color::fromHSB(0.34 - 0.22 * height + hueShift, 0.7 - 0.25 * height, 0.25 + 0.7 * height, 1);
}

} // namespace

std::shared_ptr<RidgewendRenderer> RidgewendRenderer::make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read)
{
    return std::make_shared<RidgewendRenderer>(bundle, read);
}

// The name passed to the base must match the key of the control in ridgewendControls().
RidgewendRenderer::RidgewendRenderer(const std::shared_ptr<platform::Bundle>&, const HVPreferences::Reader& read)
    : HVEffectRenderer(ridgewendControls(), "RidgewendFrameRate", read)
{
}

RidgewendRenderer::~RidgewendRenderer() = default;

std::vector<double> RidgewendRenderer::landscapeHeights(std::uint64_t seed)
{
    HVRandom g(seed);
    std::array<Hill, hillCount> hills;
    for (Hill& hill : hills) {
        // The order of these draws is part of what a seed means: swapping two of them changes
        // every landscape.
        hill.x = g.unit();
        hill.y = g.unit();
        hill.sigma = g.between(0.04, 0.16);
        hill.height = g.between(0.15, 0.6);
    }
    std::vector<double> heights;
    heights.reserve(cornersPerSide * cornersPerSide);
    for (int j = 0; j < cornersPerSide * cornersPerSide; ++j) {
        // Dividing by the cells, not the corners, makes the last corner of a row land exactly on
        // 1: column 32 gives 32 / 32.
        const double u = static_cast<double>(j % cornersPerSide) / cellsPerSide;
        const double v = static_cast<double>(j / cornersPerSide) / cellsPerSide;
        double value = 0;
        for (const Hill& hill : hills)
            value += hill.height * std::exp(-((u - hill.x) * (u - hill.x) + (v - hill.y) * (v - hill.y)) / (hill.sigma * hill.sigma));
        // Overlapping hills can add up to more than 1. The sum is stored as it is, and the users
        // of the heights clamp it.
        heights.push_back(value);
    }
    return heights;
}

int RidgewendRenderer::shownCells(std::uint64_t tick)
{
    // The inner minimum keeps the multiplication from overflowing for a huge tick. Tick 0 gives 4
    // and tick 200 gives 804; from tick 255 on all 1024 cells show, and for the rest of the cycle
    // only the colours move.
    return static_cast<int>(std::min<std::uint64_t>(4 * std::min(tick, cycleLength) + 4, cellCount));
}

platform::Point RidgewendRenderer::corner(platform::Rect rect, int column, int row, double height)
{
    const double a = static_cast<double>(column) / cellsPerSide;
    const double b = static_cast<double>(row) / cellsPerSide;
    const double h = std::min(height, 1.0);
    const double w = rect.width();
    const double ht = rect.height();
    // At height 0 the back corner (0, 0) lies at 0.72 of the rectangle's height and the front
    // corner (32, 32) at 0.16, both centred across; (32, 0) lies 0.43 of the width right of
    // centre. Height 1 lifts a corner by another 0.24, so the highest possible point is at 0.96.
    return { rect.midX() + (a - b) * 0.43 * w, rect.minY() + ht * (0.72 - 0.28 * (a + b) + 0.24 * h) };
}

void RidgewendRenderer::landscape(std::uint64_t seed)
{
    // The cached seed is optional so that a seed of 0 is not taken for a cached landscape before
    // the first one is made.
    if (m_cachedSeed == seed)
        return;
    m_cachedSeed = seed;
    m_heights = landscapeHeights(seed);
}

void RidgewendRenderer::reset()
{
    // The held state goes along with the heights: with no held fills, repaintChangedCells()
    // returns false and the next frame is painted whole.
    m_cachedSeed.reset();
    m_heights.clear();
    m_heldFrame.forget();
    m_heldFills.clear();
}

void RidgewendRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    platform::GraphicsContext* context = platform::GraphicsContext::current();
    if (!HVGeometry::valid(rect) || !context)
        return;
    const std::uint64_t tick = HVGeometry::tick(frame, framesPerSecond());
    // Tick 2000 is in cycle 2, 200 ticks in, so it uses the frame seed plus 2.
    const std::uint64_t seed = frame.seed + tick / cycleLength;
    landscape(seed);
    const std::uint64_t v = tick % cycleLength;
    const int shown = shownCells(v);
    // One shift for all cells, starting at 0 in each cycle and staying within 0.025 either way. It
    // moves so slowly that few fill words change from one tick to the next.
    const double hueShift = 0.025 * std::sin(0.005 * static_cast<double>(v));

    // Every corner is placed once per frame; cells share them.
    std::vector<platform::Point> corners(m_heights.size());
    for (std::size_t j = 0; j < m_heights.size(); ++j)
        corners[j] = corner(rect, static_cast<int>(j % cornersPerSide), static_cast<int>(j / cornersPerSide), m_heights[j]);
    // Valid for columns and rows 0 to 32; the order matches the one landscapeHeights() writes.
    const auto at = [&](int column, int row) { return corners[static_cast<std::size_t>(row * cornersPerSide + column)]; };

    // Row by row from the back: cells further forward cover those behind.
    // Each is filled, then faintly outlined, straight into the frame's
    // pixels through the raster layer: a thousand small shapes scan-converted
    // by the drawing system cost several times what their pixels do.
    m_cells.resize(static_cast<std::size_t>(shown));
    m_fills.resize(static_cast<std::size_t>(shown));
    for (int q = 0; q < shown; ++q) {
        const int row = q / cellsPerSide;
        const int column = q % cellsPerSide;
        HVRasterLayer::Polygon& cell = m_cells[static_cast<std::size_t>(q)];
        // The points go around the cell; listing them row by row instead would make the
        // quadrilateral cross itself.
        cell.points = { at(column, row), at(column + 1, row), at(column + 1, row + 1), at(column, row + 1) };
        cell.fill = groundColor(std::min(m_heights[static_cast<std::size_t>(row * cornersPerSide + column)], 1.0), hueShift);
        cell.outline = platform::Color::grey(0.9, 0.17);
        // Changes are detected on this word rather than on the colour, so a shift too small to
        // alter the word causes no repainting. The alpha is part of it.
        m_fills[static_cast<std::size_t>(q)] = HVRasterLayer::fillWord(*cell.fill, context->alpha());
    }
    const double outlineWidth = std::max(rect.width() / 1800, 0.3);

    // A frame that still holds the last landscape of this cycle needs only
    // the cells whose colour moved a step, and the new ones, painted again.
    auto* bitmap = dynamic_cast<platform::BitmapContext*>(context);
    const auto drawnOver = bitmap ? m_heldFrame.drawnOver(*bitmap, rect) : std::nullopt;
    // Another seed means other cell shapes, which comparing fill words alone would not reveal.
    // Another alpha also affects the outlines, which have no word of their own.
    const bool held = drawnOver && m_heldSeed == seed && m_heldAlpha == context->alpha();
    // The order of the tests matters: held implies that both bitmap and drawnOver can be
    // dereferenced. A false result has drawn nothing, so the full paint starts from an untouched
    // frame.
    if (!held || !repaintChangedCells(*bitmap, outlineWidth, *drawnOver)) {
        fillBackground(*context, rect);
        m_raster.fillPolygons(*context, m_cells, outlineWidth);
    }
    if (!bitmap) {
        // Nothing was recorded for this frame, so an older record must not be matched against a
        // later bitmap.
        m_heldFrame.forget();
        return;
    }
    m_heldFrame.remember(*bitmap, rect);
    m_heldSeed = seed;
    m_heldAlpha = context->alpha();
    m_heldFills = m_fills;
}

bool RidgewendRenderer::repaintChangedCells(platform::BitmapContext& frame, double outlineWidth, const std::vector<platform::Rect>& drawnOver)
{
    const std::size_t shown = m_cells.size();
    // Fewer cells than before means the tick went back within the cycle; the surplus cells would
    // have to be removed, which this method does not do.
    if (shown < m_heldFills.size() || m_heldFills.empty())
        return false;
    const platform::AffineTransform toDevice = frame.userToDeviceTransform();
    const platform::PixelRect whole { 0, 0, frame.pixelWidth(), frame.pixelHeight() };
    // The pixels a cell's fill and outline may touch.
    const double reach = outlineWidth / 2 * std::fabs(toDevice.a) + 1;
    m_cellPixels.resize(shown);
    for (std::size_t k = 0; k < shown; ++k) {
        // Starting from the infinities lets the first point set all four bounds.
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (const platform::Point p : m_cells[k].points) {
            const platform::Point d = toDevice.apply(p);
            x0 = std::min(x0, d.x);
            x1 = std::max(x1, d.x);
            y0 = std::min(y0, d.y);
            y1 = std::max(y1, d.y);
        }
        // Cutting to the frame keeps the square indices computed in mark() inside m_repaint.
        m_cellPixels[k] = platform::PixelRect::covering(x0 - reach, y0 - reach, x1 + reach, y1 + reach, whole).intersection(whole);
    }
    // Squares of the frame to paint again: under every cell that changed
    // or is new, and under whatever was drawn over the landscape since.
    const int across = (whole.right + repaintSide - 1) / repaintSide;
    // Rounded up, so a partial square at the edge counts: 1080 pixels give 34 rows, the last
    // covering 24 pixels.
    const int down = (whole.bottom + repaintSide - 1) / repaintSide;
    m_repaint.assign(static_cast<std::size_t>(across) * static_cast<std::size_t>(down), 0);
    // Counts distinct squares. A 1920 by 1080 frame has 60 × 34 = 2040 of them; 680 marked are
    // still repainted piecemeal, 681 are not.
    std::size_t marked = 0;
    auto mark = [&](const platform::PixelRect& r) {
        // An empty rectangle at the left edge would otherwise still mark column 0, as -1 / 32 is
        // 0.
        if (r.isEmpty())
            return;
        // The right and bottom edges are exclusive, hence the -1: pixels 0 to 32 touch square 0
        // alone.
        for (int j = r.top / repaintSide; j <= (r.bottom - 1) / repaintSide; ++j) {
            for (int i = r.left / repaintSide; i <= (r.right - 1) / repaintSide; ++i) {
                auto& square = m_repaint[static_cast<std::size_t>(j * across + i)];
                // Must come before the square is set, so that a square under several cells is
                // counted once.
                marked += square == 0;
                square = 1;
            }
        }
    };
    for (std::size_t k = 0; k < shown; ++k) {
        // The size test comes first, as a new cell has no held word to read.
        if (k >= m_heldFills.size() || m_fills[k] != m_heldFills[k])
            mark(m_cellPixels[k]);
    }
    for (const platform::Rect& over : drawnOver) {
        const platform::Rect d = toDevice.apply(over);
        mark(platform::PixelRect::covering(d.minX(), d.minY(), d.maxX(), d.maxY(), whole).intersection(whole));
    }
    // Past a third of the frame, the whole landscape at once costs less.
    if (marked * 3 > m_repaint.size())
        return false;
    // Each run of marked squares along a row of them, cleared to black and
    // every cell reaching into it drawn again in order, cut to the run.
    for (int j = 0; j < down; ++j) {
        for (int i = 0; i < across;) {
            if (!m_repaint[static_cast<std::size_t>(j * across + i)]) {
                ++i;
                continue;
            }
            int end = i + 1;
            while (end < across && m_repaint[static_cast<std::size_t>(j * across + end)])
                ++end;
            // Marked squares 3, 4 and 5 form one run from pixel 96 to 192. The intersection trims
            // squares that stick out past the frame.
            const platform::PixelRect run = platform::PixelRect { i * repaintSide, j * repaintSide, end * repaintSide, (j + 1) * repaintSide }.intersection(whole);
            repaintRun(frame, run, toDevice, outlineWidth);
            i = end;
        }
    }
    return true;
}

void RidgewendRenderer::repaintRun(platform::BitmapContext& frame, const platform::PixelRect& run, const platform::AffineTransform& toDevice,
    double outlineWidth)
{
    // Relies on m_cellPixels having been filled for the current m_cells. Keeping the index order
    // lets nearer cells cover those behind, as in a full paint.
    m_runCells.clear();
    for (std::size_t k = 0; k < m_cells.size(); ++k) {
        if (!m_cellPixels[k].intersection(run).isEmpty())
            m_runCells.push_back(m_cells[k]);
    }
    const platform::Rect area = HVHeldFrame::userRect(run, toDevice);
    // Restores the clip on return; otherwise the next run would be clipped to this one as well.
    platform::GraphicsStateSaver saved(frame);
    frame.clipToRect(area);
    // Without clearing first, the faint outlines would blend over their earlier copies and grow
    // brighter with each repaint.
    fillBackground(frame, area);
    m_raster.fillPolygons(frame, m_runCells, outlineWidth);
}

} // namespace hv
