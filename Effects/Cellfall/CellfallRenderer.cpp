/*
 * Turns a frame index into a step of a growth cycle, brings the tile map up to that step and
 * paints it. render() drives this: it restarts the map when the size, seed or cycle changes or the
 * step runs backwards, applies the missing steps with applyStep(), then paints either every tile
 * or only what changed. m_key, m_nextStep and m_tiles describe the growth, while m_held describes
 * what the last bitmap shows; a partial repaint needs the two to meet at the same step. m_tile
 * must be set before painting, because square() and paintTiles() read it.
 */
#include "Cellfall/CellfallRenderer.h"

#include "HVCoreScreenSaver/Runtime/HVDiagnostics.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/ImageIO.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace hv {

namespace {

// Both strides are odd, so multiplying by them modulo 2^64 gives different steps, and different
// cycles, different products.
constexpr std::uint64_t stepStride = 0x9E3779B97F4A7C15;
constexpr std::uint64_t cycleStride = 0xD1B54A32D192ED03;
// One salt for each of the four draws of a step, so column, row, roll and colour come from
// different inputs to the mixer. Changing a salt or stride changes the picture a seed gives.
constexpr std::uint64_t columnSalt = 0x94D049BB133111EB;
constexpr std::uint64_t rowSalt = 0x29A09376266223D6;
constexpr std::uint64_t rollSalt = 0xBE70DD31399335C1;
constexpr std::uint64_t colourSalt = 0x534126EC4CC447AC;
constexpr std::uint64_t stepsPerBank = 1000;
// Past this many written cells a frame repaints the whole picture instead.
constexpr std::size_t maximumWrittenCells = 4096;
// Ends a list of written cells that was cut short. gridCoordinate() keeps real cells within ±2^52,
// so none can equal it.
constexpr CellfallRenderer::Cell overflowMarker { std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min() };

// The comparisons are strict, so rectangles that only share an edge do not count as meeting.
bool intersects(const platform::Rect& a, const platform::Rect& b)
{
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// Rounds half away from zero to a whole grid coordinate, held far inside the
// 64-bit range (a grid coordinate that large could never be on screen).
std::int64_t gridCoordinate(double value)
{
    constexpr double limit = 0x1p52;
    // Written as a negated comparison so that NaN is caught here too; casting it to an integer
    // would be undefined.
    if (!(value > -limit))
        return -static_cast<std::int64_t>(limit);
    if (!(value < limit))
        return static_cast<std::int64_t>(limit);
    return static_cast<std::int64_t>(std::round(value));
}

// Odd columns, by absolute value, sit half a row higher.
double columnShift(std::int64_t x, double tile)
{
    // In C++ a negative odd number gives -1 here, so the test is against 0, not for 1.
    return (x % 2 != 0) ? tile / 2 : 0;
}

void reportBank(const std::shared_ptr<platform::Bundle>& bundle, const std::string& name)
{
    HVDiagnostics::failure(bundle, {
        .category = "resources",
        .reason = "tileBankUnavailable",
        .resource = name + ".tiff",
        .action = "reject-renderer-use-local-failsafe",
        .detail = std::string(),
    });
}

} // namespace

CellfallRenderer::CellfallRenderer(CellfallSettings settings, std::shared_ptr<const Banks> banks)
    : m_settings(settings)
    , m_banks(std::move(banks))
{
}

CellfallRenderer::~CellfallRenderer() = default;

void CellfallRenderer::Banks::add(const platform::Image& bank)
{
    // Pixels per point: a bank 52 pixels wide gives 2, and the crops below scale with it.
    const double perPoint = bank.pixelWidth() / tileSide;
    for (int color = 1; color <= colorCount; ++color) {
        // Squares count from the lower edge; pixel rows from the top.
        const platform::Rect pixels { 0, (bankHeight - tileSide * (color + 1)) * perPoint, tileSide * perPoint, tileSide * perPoint };
        // If a crop fails the whole bank image takes its place, so each bank still adds exactly
        // nine entries and the index in square() stays right.
        m_squares.push_back(bank.cropped(pixels).value_or(bank));
    }
}

const platform::Image& CellfallRenderer::Banks::square(int bank, int color) const
{
    // Bank 2, colour 3 is entry 2 · 9 + 2 = 20. The index is not checked, so callers must keep
    // both numbers in range.
    return m_squares[static_cast<std::size_t>(bank) * colorCount + static_cast<std::size_t>(color - 1)];
}

std::shared_ptr<const CellfallRenderer::Banks> CellfallRenderer::loadBanks(const std::shared_ptr<platform::Bundle>& bundle)
{
    if (!bundle)
        return nullptr;
    auto banks = std::make_shared<Banks>();
    for (const char* name : bankNames) {
        std::optional<platform::Image> image;
        if (const auto path = bundle->pathForResource(name, "tiff")) {
            auto read = platform::ImageIO::readFile(*path);
            if (read.hasValue())
                image = std::move(read.value());
        }
        // The size is compared in points, so a bank with more pixels per point passes. The first
        // bad bank ends the load; a partial set is never returned.
        if (!image || image->pointSize() != platform::Size { tileSide, bankHeight }) {
            reportBank(bundle, name);
            return nullptr;
        }
        banks->add(*image);
    }
    return banks;
}

void CellfallRenderer::setSettings(CellfallSettings settings)
{
    // The density and erase frequency have shaped the tiles already in the map, so the growth
    // starts over.
    m_settings = settings;
    reset();
}

void CellfallRenderer::reset()
{
    // Without a key the next render() starts from an empty map, and without a held frame it cannot
    // take the partial repaint.
    m_key.reset();
    m_nextStep = 0;
    m_tiles.clear();
    m_held = {};
}

double CellfallRenderer::tileSize(platform::Size size) const
{
    if (m_settings.classicSize)
        return tileSide;
    // A 1920 × 1080 area gives 1080 / 28, about 38.6 points. The upper limit applies from a
    // shorter side of 1792, the lower one below 28.
    return std::max(std::min(std::min(size.width, size.height) / 28, 64.0), 1.0);
}

std::uint64_t CellfallRenderer::reach(platform::Size size, double tile)
{
    // Columns stand closer together than a tile is wide, 20 points for a 26-point tile, so
    // neighbouring squares overlap.
    const double column = tile * 20 / 26;
    // For 1920 × 1080 and a 26-point tile the height gives 20.8 and the width 48, so the result is
    // 49.
    const double steps = std::floor(std::max(size.height / (2 * tile), size.width / (2 * column))) + 1;
    // Also catches NaN and infinity before the cast to an integer.
    if (!(steps < static_cast<double>(largestReach)))
        return largestReach;
    return std::max<std::uint64_t>(static_cast<std::uint64_t>(std::max(steps, 1.0)), 1);
}

std::uint64_t CellfallRenderer::stepsPerCycle() const
{
    // A stored zero reads as the default; a record made in code is held to
    // the same, so no cycle is ever zero steps long.
    if (m_settings.eraseFrequency < 1)
        return static_cast<std::uint64_t>(CellfallDefinition::eraseDefault);
    return static_cast<std::uint64_t>(m_settings.eraseFrequency);
}

void CellfallRenderer::applyStep(std::uint64_t step, std::uint64_t cycle, std::uint64_t seed, double tile, std::uint64_t reach,
    std::vector<Cell>* written)
{
    // Unsigned arithmetic wraps here by design of the language, so large cycle and step numbers
    // are well defined.
    const std::uint64_t base = seed + cycle * cycleStride;
    const std::uint64_t g = step * stepStride;
    const double column = tile * 20 / 26;
    // The remainders run from 0 to reach - 1, so the drawn point lies in one quadrant; the
    // rotations and mirrors below carry it round the centre. A reach of 0 would divide by zero,
    // which reach() rules out.
    const double a = static_cast<double>(HVRandom::mix(base + columnSalt + g) % reach) * column;
    const double b = static_cast<double>(HVRandom::mix(base + rowSalt + g) % reach) * tile;
    const double radius = std::hypot(a, b);
    const double angle = std::atan2(b, a);

    const auto roll = static_cast<std::int64_t>(HVRandom::mix(base + rollSalt + g) % 100);
    // The roll is 0 to 99. A density of 70 places a tile on rolls 71 to 99, 29 in 100, and erases
    // on the others.
    const bool places = roll > m_settings.density;
    const std::uint64_t eraseFrequency = stepsPerCycle();
    // The bank follows the step count across all cycles: with 400 steps a cycle, step 300 of cycle
    // 2 is step 1100 and uses bank 1. The bank can therefore change within a cycle, and tiles
    // already placed keep theirs.
    const Tile placed {
        static_cast<int>(((cycle * eraseFrequency + step) / stepsPerBank) % bankCount),
        static_cast<int>(HVRandom::mix(base + colourSalt + g) % 9) + 1,
    };

    for (int k = 0; k < 6; ++k) {
        // Turns of 60 degrees, each used with the angle and with its mirror image. Several of the
        // twelve may land on one cell: a point at the centre writes cell (0, 0) twelve times,
        // which leaves one tile.
        const double turn = k * std::numbers::pi / 3;
        for (const double phi : { angle + turn, turn - angle }) {
            const std::int64_t x = gridCoordinate(radius * std::cos(phi) / column);
            // The row depends on the rounded column, whose parity decides the half-row shift, so x
            // must be found first.
            const std::int64_t y = gridCoordinate((radius * std::sin(phi) - columnShift(x, tile)) / tile);
            if (places)
                m_tiles[{ x, y }] = placed;
            else
                m_tiles.erase({ x, y });
            // Once the list is full the marker is added a single time and later cells are dropped.
            // The map itself still gets every write.
            if (written && written->size() < maximumWrittenCells)
                written->push_back({ x, y });
            else if (written && written->back() != overflowMarker)
                written->push_back(overflowMarker);
        }
    }
}

void CellfallRenderer::render(platform::Rect in, const HVFrame& frame)
{
    // The negated tests also turn away NaN sides, and a rate below 1 would break the division that
    // follows.
    if (!(in.width() > 0) || !(in.height() > 0) || frame.rate < 1 || !m_banks || m_banks->size() != bankCount)
        return;

    // The running step: index · F / r without overflow.
    const auto rate = static_cast<std::uint64_t>(frame.rate);
    const auto stepRate = static_cast<unsigned __int128>(m_settings.frameRate);
    // Whole seconds and the remainder are scaled apart: index 100 at rate 60 with 30 steps a
    // second gives 1 · 30 + 40 · 30 / 60 = 50. The 128-bit product keeps the remainder part from
    // overflowing.
    const std::uint64_t step = (frame.index / rate) * static_cast<std::uint64_t>(stepRate)
        + static_cast<std::uint64_t>((frame.index % rate) * stepRate / rate);
    const std::uint64_t eraseFrequency = stepsPerCycle();
    const std::uint64_t cycle = step / eraseFrequency;
    const std::uint64_t k = step % eraseFrequency;

    // Size and seed decide where the steps land, so tiles grown under another key cannot be
    // reused.
    const Key key { in.size, frame.seed, cycle };
    // A map already past the step asked for, or none yet, starts again.
    if (!m_key || *m_key != key || m_nextStep == 0 || m_nextStep - 1 > k) {
        m_tiles.clear();
        m_nextStep = 0;
        m_key = key;
    }

    m_tile = tileSize(in.size);
    const std::uint64_t steps = reach(in.size, m_tile);
    // Read after a possible restart. It is then 0, while a remembered frame has at least one step
    // painted, so a restarted map is painted in full.
    const std::uint64_t before = m_nextStep;
    std::vector<Cell> written;
    if (k >= m_nextStep) {
        // Catches up on every step since the last frame, since later writes must replace or erase
        // earlier ones in order. A repeated step number applies nothing.
        for (std::uint64_t i = m_nextStep; i <= k; ++i)
            applyStep(i, cycle, frame.seed, m_tile, steps, &written);
        m_nextStep = k + 1;
    }

    // The map has already moved on by here. If steps were applied and there is no context, m_held
    // falls behind and the next frame is painted in full.
    platform::GraphicsContext* context = platform::GraphicsContext::current();
    if (!context)
        return;
    // Only a frame bitmap keeps the last mosaic's pixels: a recording sees every tile.
    auto* bitmap = dynamic_cast<platform::BitmapContext*>(context);
    if (!bitmap || !holdsWholePixels(*bitmap, in)) {
        // The held frame is forgotten and the tiles go over whatever the context already shows,
        // without a black ground.
        m_held = {};
        paintTiles(*context, in);
        return;
    }
    // The bitmap must show this same key up to exactly the step where this frame's writes began,
    // and the list of those writes must be complete. Otherwise some changed cell could keep its
    // old pixels.
    const bool follows = m_held.key == key && m_held.steps == before && (written.empty() || written.back() != overflowMarker);
    const auto drawnOver = follows ? m_held.frame.drawnOver(*bitmap, in) : std::nullopt;
    if (drawnOver)
        repaint(*context, in, written, *drawnOver);
    else
        paintAll(*context, in);
    // Recorded after painting, so the next frame compares against the finished picture.
    m_held.frame.remember(*bitmap, in);
    m_held.key = key;
    m_held.steps = m_nextStep;
}

bool CellfallRenderer::holdsWholePixels(const platform::BitmapContext& context, platform::Rect in) const
{
    // Only where the squares repainted fall exactly on the context's pixels:
    // no transform but a whole-pixel offset, and whole-pixel sides.
    const double scale = context.backingScale();
    const platform::AffineTransform& t = context.currentTransform();
    // Infinity equals its own floor, so it needs the separate finite test.
    auto whole = [](double v) { return std::isfinite(v) && v == std::floor(v); };
    return t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1 && whole(t.tx * scale) && whole(t.ty * scale) && whole(in.minX() * scale)
        && whole(in.minY() * scale) && whole(in.width() * scale) && whole(in.height() * scale) && in.width() * scale <= 16384
        && in.height() * scale <= 16384;
}

void CellfallRenderer::paintAll(platform::GraphicsContext& context, platform::Rect in) const
{
    platform::GraphicsStateSaver saved(context);
    context.setFillColor(platform::Color::black());
    context.fillRect(in);
    paintTiles(context, in);
}

void CellfallRenderer::repaint(platform::GraphicsContext& context, platform::Rect in, const std::vector<Cell>& written,
    const std::vector<platform::Rect>& drawnOver) const
{
    // Only the squares of the written cells changed; each is repainted
    // whole, out to the pixels it touches.
    const double scale = context.backingScale();
    // Steps caught up in one frame can write the same cell more than once; sorting and removing
    // duplicates repaints each square a single time.
    std::vector<Cell> cells = written;
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    for (const Cell& cell : cells) {
        const platform::Rect sq = square(in, cell);
        // Rounds outward to whole pixels: at scale 2 a left edge of 10.3 becomes 10, and a right
        // edge of 49.1 becomes 49.5.
        const double x0 = std::floor(sq.minX() * scale) / scale;
        const double y0 = std::floor(sq.minY() * scale) / scale;
        repaintArea(context, in, { x0, y0, std::ceil(sq.maxX() * scale) / scale - x0, std::ceil(sq.maxY() * scale) / scale - y0 });
    }
    // The areas may overlap and come in any order, because each is rebuilt from black with the
    // final map.
    for (const platform::Rect& over : drawnOver)
        repaintArea(context, in, over);
}

void CellfallRenderer::repaintArea(platform::GraphicsContext& context, platform::Rect in, platform::Rect dirty) const
{
    platform::GraphicsStateSaver saved(context);
    // Neighbouring tiles are drawn whole, so the clip must be set first; without it they would
    // blend a second time over pixels outside the area.
    context.clipToRect(dirty);
    context.setFillColor(platform::Color::black());
    context.fillRect(dirty);
    paintTiles(context, in, dirty);
}

platform::Rect CellfallRenderer::square(platform::Rect in, Cell cell) const
{
    // The inverse of the rounding in applyStep(). With a 26-point tile, cell (0, 0) is centred in
    // the rectangle and cell (1, 0) lies 20 points right and 13 up.
    const double column = m_tile * 20 / 26;
    return { in.midX() - m_tile / 2 + static_cast<double>(cell.x) * column,
        in.midY() - m_tile / 2 + static_cast<double>(cell.y) * m_tile + columnShift(cell.x, m_tile), m_tile, m_tile };
}

void CellfallRenderer::paintTiles(platform::GraphicsContext& context, platform::Rect in, std::optional<platform::Rect> area) const
{
    platform::GraphicsStateSaver saved(context);
    // Sets everything that affects how a tile lands, so the caller's alpha or compositing mode
    // does not leak into the mosaic.
    context.setInterpolationQuality(platform::InterpolationQuality::high);
    context.setCompositingOperation(platform::CompositingOperation::sourceOver);
    context.setAlpha(1);
    auto paint = [&](const Cell& cell, const Tile& tile) {
        const platform::Rect destination = square(in, cell);
        if (area && !intersects(destination, *area))
            return;
        context.drawImage(m_banks->square(tile.bank, tile.color), destination);
    };
    // The map is ordered by column, then row: later columns cover the
    // overlapping edges of earlier ones, higher rows cover lower ones.
    if (!area) {
        for (const auto& [cell, tile] : m_tiles)
            paint(cell, tile);
        return;
    }
    // Only the columns whose squares can reach the area.
    const double column = m_tile * 20 / 26;
    // The margin of a whole tile and one more column is wider than needed, so rounding cannot lose
    // a column; paint() drops the squares that miss the area.
    const std::int64_t first = gridCoordinate(std::floor((area->minX() - in.midX() - m_tile) / column)) - 1;
    const std::int64_t last = gridCoordinate(std::ceil((area->maxX() - in.midX() + m_tile) / column)) + 1;
    // Starting from the lowest possible row finds the first tile of column `first`, or of the next
    // column that has one. Rows are not limited here, only by the test in paint().
    for (auto it = m_tiles.lower_bound({ first, std::numeric_limits<std::int64_t>::min() }); it != m_tiles.end() && it->first.x <= last; ++it)
        paint(it->first, it->second);
}

} // namespace hv
