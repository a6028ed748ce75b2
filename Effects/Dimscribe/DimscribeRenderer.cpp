#include "Dimscribe/DimscribeRenderer.h"

#include "Dimscribe/DimscribeConfiguration.h"
#include "HVCoreScreenSaver/Drawing/HVPixelOver.h"
#include "HVCoreScreenSaver/Runtime/HVGeometry.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace hv {

namespace {

constexpr double twoPi = 2 * std::numbers::pi;
// The figure reaches this share of the width and height from the centre.
constexpr double reach = 0.44;

// The sine's sign with its square's size: points crowd toward the middle.
double signedSquare(double v)
{
    return v * std::fabs(v);
}

// --- The squares laid straight into a bitmap's pixels. A frame's 1,500
// squares cover a few thousand pixels, but as five paths spread over the
// whole figure the drawing system scans nearly every row of the frame for
// each, and counts the figure's whole extent as changed. ---

// A square in device pixels, corners kept to the 256ths of a pixel the
// drawing system keeps of a path's points.
struct DeviceBox {
    double left = 0, top = 0, right = 0, bottom = 0;
    std::size_t cell = 0; // the cell its top-left corner lies in
};

// The part of one square inside one pixel, in the pixel's own 0...1.
struct PixelPiece {
    std::uint64_t pixel = 0; // pixelKey(row, column)
    float left = 0, top = 0, right = 0, bottom = 0;
};

// A pixel as one number, row in the high half: its row and column come
// back with a shift and a mask, where a row × width index would cost a
// division for every piece laid and every pixel cleared.
std::uint64_t pixelKey(int row, int column)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32) | static_cast<std::uint32_t>(column);
}

std::uint32_t& pixelAt(const platform::BitmapContext::WritablePixels& pixels, std::uint64_t key)
{
    return pixels.row(static_cast<int>(key >> 32))[key & 0xffffffffu];
}

// Side of the cells squares are gathered in to count what changed: the
// squares of neighbouring cells of a row count as one rectangle, which
// keeps both the rectangles and the area they hold near what the scattered
// squares need.
constexpr int cellSide = 32;

// Squares with a side longer than this many pixels (a figure far larger
// than its bitmap) are filled as paths: cut into pixels, each would
// give a piece for nearly every pixel of the bitmap.
constexpr double largestSquareSide = 64;

// The frame's black, as its clear leaves it.
constexpr std::uint32_t opaqueBlack = 0xff000000u;

double toFixed(double v)
{
    return std::nearbyint(v * 256) / 256;
}

// A pixel's covered share 0...1 as a byte, as the drawing system takes it:
// in 256ths rounded down, the whole at 255.
std::uint32_t coverageByte(double share)
{
    return std::min<std::uint32_t>(255, static_cast<std::uint32_t>(std::clamp(share, 0.0, 1.0) * 256));
}

// The premultiplied word of `color` at `alpha` more, as the drawing system
// makes a solid source of it: each channel to the nearest of 65,535 steps,
// then the high byte.
std::uint32_t sourceWord(const platform::Color& color, double alpha)
{
    const double a = std::clamp(color.alpha() * alpha, 0.0, 1.0);
    auto byte = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 1.0) * 65535 + 0.5) >> 8; };
    return (byte(a) << 24) | (byte(color.red() * a) << 16) | (byte(color.green() * a) << 8) | byte(color.blue() * a);
}

} // namespace

// Working memory of laying squares, kept between frames: a frame lays a few
// thousand pixels, each of which would otherwise ask for memory of its own.
struct DimscribeRenderer::LayingScratch {
    std::vector<PixelPiece> pieces;
    std::vector<std::uint32_t> first, last, next;
    std::vector<std::uint8_t> leads;
    std::vector<std::uint32_t> chosen;
    std::vector<float> edges;
    std::vector<std::pair<float, float>> spans;
};

namespace {

using LayingScratch = DimscribeRenderer::LayingScratch;

// The area of a pixel the union of the `chosen` pieces covers: overlapping
// squares of one path cover a pixel once.
double unionArea(LayingScratch& scratch)
{
    const std::vector<PixelPiece>& pieces = scratch.pieces;
    const std::vector<std::uint32_t>& chosen = scratch.chosen;
    if (chosen.size() == 1) {
        const PixelPiece& only = pieces[chosen[0]];
        return double(only.right - only.left) * double(only.bottom - only.top);
    }
    // Across each slab between the pieces' left and right edges, the part
    // of the pixel's height the pieces spanning it cover together.
    std::vector<float>& edges = scratch.edges;
    edges.clear();
    for (const std::uint32_t i : chosen) {
        edges.push_back(pieces[i].left);
        edges.push_back(pieces[i].right);
    }
    std::sort(edges.begin(), edges.end());
    double area = 0;
    std::vector<std::pair<float, float>>& spans = scratch.spans;
    for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
        const float from = edges[e], to = edges[e + 1];
        if (to <= from)
            continue;
        spans.clear();
        for (const std::uint32_t i : chosen) {
            if (pieces[i].left <= from && pieces[i].right >= to)
                spans.emplace_back(pieces[i].top, pieces[i].bottom);
        }
        std::sort(spans.begin(), spans.end());
        double covered = 0, reach = 0;
        for (const auto& [top, bottom] : spans) {
            const double begin = std::max<double>(top, reach);
            if (bottom > begin)
                covered += bottom - begin;
            reach = std::max<double>(reach, bottom);
        }
        area += covered * (to - from);
    }
    return area;
}

// Cuts `box` into the pieces it leaves in each pixel of `limit`.
void cutIntoPixels(const DeviceBox& box, const platform::PixelRect& limit, std::vector<PixelPiece>& pieces)
{
    const double left = std::max(box.left, double(limit.left)), right = std::min(box.right, double(limit.right));
    const double top = std::max(box.top, double(limit.top)), bottom = std::min(box.bottom, double(limit.bottom));
    if (!(right > left) || !(bottom > top))
        return;
    const int firstRow = static_cast<int>(std::floor(top)), lastRow = static_cast<int>(std::ceil(bottom)) - 1;
    const int firstColumn = static_cast<int>(std::floor(left)), lastColumn = static_cast<int>(std::ceil(right)) - 1;
    for (int row = firstRow; row <= lastRow; ++row) {
        const auto pieceTop = static_cast<float>(std::max(top, double(row)) - row);
        const auto pieceBottom = static_cast<float>(std::min(bottom, double(row) + 1) - row);
        for (int column = firstColumn; column <= lastColumn; ++column) {
            pieces.push_back({ pixelKey(row, column), static_cast<float>(std::max(left, double(column)) - column), pieceTop,
                static_cast<float>(std::min(right, double(column) + 1) - column), pieceBottom });
        }
    }
}

// Lays the union of `pieces` (one copy's) over the pixels, `source` as
// much as each pixel is covered. The pieces of one pixel are found through
// a table keyed by the pixel, cheaper than sorting them all; pixels are
// laid in the order of their first pieces, square by square, each asked
// from memory well before it is needed.
void layPieces(LayingScratch& scratch, const platform::BitmapContext::WritablePixels& pixels, std::uint32_t source, std::vector<std::uint64_t>& laid)
{
    constexpr std::uint32_t none = UINT32_MAX;
    const std::vector<PixelPiece>& pieces = scratch.pieces;
    std::size_t slots = 16;
    while (slots < 2 * pieces.size())
        slots *= 2;
    // Each slot: the first and last piece of its pixel; each piece: the
    // next of its pixel, and whether it is its pixel's first.
    std::vector<std::uint32_t>& first = scratch.first;
    std::vector<std::uint32_t>& last = scratch.last;
    std::vector<std::uint32_t>& next = scratch.next;
    std::vector<std::uint8_t>& leads = scratch.leads;
    first.assign(slots, none);
    last.assign(slots, none);
    next.assign(pieces.size(), none);
    leads.assign(pieces.size(), 0);
    for (std::uint32_t i = 0; i < pieces.size(); ++i) {
        std::size_t slot = static_cast<std::size_t>((pieces[i].pixel * 0x9E3779B97F4A7C15ull) >> 40) & (slots - 1);
        while (first[slot] != none && pieces[first[slot]].pixel != pieces[i].pixel)
            slot = (slot + 1) & (slots - 1);
        if (first[slot] == none) {
            first[slot] = i;
            leads[i] = 1;
        } else
            next[last[slot]] = i;
        last[slot] = i;
    }
    constexpr std::size_t ahead = 16;
    std::vector<std::uint32_t>& chosen = scratch.chosen;
    for (std::uint32_t head = 0; head < pieces.size(); ++head) {
        if (head + ahead < pieces.size())
            __builtin_prefetch(&pixelAt(pixels, pieces[head + ahead].pixel), 1);
        if (!leads[head])
            continue;
        chosen.clear();
        for (std::uint32_t i = head; i != none; i = next[i])
            chosen.push_back(i);
        const std::uint32_t level = coverageByte(unionArea(scratch));
        if (level > 0) {
            layPixelWordOver(pixelAt(pixels, pieces[head].pixel), source, level);
            laid.push_back(pieces[head].pixel);
        }
    }
}

} // namespace

bool DimscribeRenderer::fillIntoPixels(platform::GraphicsContext& context, platform::Rect rect, const std::array<Copy, copyCount>& copies,
    platform::Size square)
{
    auto* bitmap = dynamic_cast<platform::BitmapContext*>(&context);
    if (!bitmap || context.compositingOperation() != platform::CompositingOperation::sourceOver || !context.shouldAntialias())
        return false;
    const platform::AffineTransform t = bitmap->userToDeviceTransform();
    if (t.b != 0 || t.c != 0 || !(t.a > 0) || !std::isfinite(t.a) || !std::isfinite(t.d) || t.d == 0 || !std::isfinite(t.tx)
        || !std::isfinite(t.ty) || !(t.a * square.width <= largestSquareSide) || !(std::fabs(t.d) * square.height <= largestSquareSide))
        return false;
    const int width = bitmap->pixelWidth(), height = bitmap->pixelHeight();

    // The squares on the bitmap in device pixels, and the pixels the
    // squares of each cell reach.
    const int across = width / cellSide + 1, down = height / cellSide + 1;
    std::vector<platform::PixelRect> cells(static_cast<std::size_t>(across) * static_cast<std::size_t>(down));
    std::vector<DeviceBox> boxes;
    std::array<std::size_t, copyCount + 1> copyBoxes {};
    for (int c = 0; c < copyCount; ++c) {
        copyBoxes[static_cast<std::size_t>(c)] = boxes.size();
        for (const platform::Point corner : copies[static_cast<std::size_t>(c)].corners) {
            const double x0 = toFixed(t.a * corner.x + t.tx), x1 = toFixed(t.a * (corner.x + square.width) + t.tx);
            const double y0 = toFixed(t.d * corner.y + t.ty), y1 = toFixed(t.d * (corner.y + square.height) + t.ty);
            DeviceBox box { std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1) };
            if (!(box.right > 0 && box.left < width && box.bottom > 0 && box.top < height))
                continue; // off the bitmap, or not a number
            const platform::PixelRect reached { static_cast<int>(std::floor(std::max(box.left, 0.0))),
                static_cast<int>(std::floor(std::max(box.top, 0.0))), static_cast<int>(std::ceil(std::min(box.right, double(width)))),
                static_cast<int>(std::ceil(std::min(box.bottom, double(height)))) };
            box.cell = static_cast<std::size_t>(reached.top / cellSide) * static_cast<std::size_t>(across)
                + static_cast<std::size_t>(reached.left / cellSide);
            cells[box.cell] = cells[box.cell].united(reached);
            boxes.push_back(box);
        }
    }
    copyBoxes[copyCount] = boxes.size();

    // A frame that still holds the last one's squares over the black it
    // was cleared to needs only those squares' pixels cleared: its held-back
    // clear of the whole frame is dropped.
    const bool held = context.alpha() == 1 && m_heldFrame.holds(*bitmap, rect);
    std::optional<platform::BitmapContext::WritablePixels> pixels;
    if (held) {
        for (const platform::PixelRect& run : m_laidRuns)
            pixels = bitmap->beginDirectDrawing(run);
        if (pixels) {
            for (const std::uint64_t pixel : m_laidPixels)
                pixelAt(*pixels, pixel) = opaqueBlack;
        }
    }

    // Neighbouring cells of a row count as changed together, each run
    // limited to the clip; a square is laid within its run's limit.
    std::vector<std::size_t> cellRun(cells.size());
    std::vector<platform::PixelRect> limits;
    for (std::size_t rowStart = 0; rowStart < cells.size(); rowStart += static_cast<std::size_t>(across)) {
        for (std::size_t at = rowStart; at < rowStart + static_cast<std::size_t>(across);) {
            if (cells[at].isEmpty()) {
                ++at;
                continue;
            }
            platform::PixelRect run;
            for (; at < rowStart + static_cast<std::size_t>(across) && !cells[at].isEmpty(); ++at) {
                run = run.united(cells[at]);
                cellRun[at] = limits.size();
            }
            pixels = bitmap->beginDirectDrawing(run);
            if (!pixels) {
                // The clip is not a rectangle of whole pixels: nothing was drawn.
                m_heldFrame.forget();
                return false;
            }
            limits.push_back(pixels->bounds);
        }
    }

    m_laidPixels.clear();
    if (pixels) {
        if (!m_scratch)
            m_scratch = std::make_unique<LayingScratch>();
        for (int c = 0; c < copyCount; ++c) {
            m_scratch->pieces.clear();
            for (std::size_t b = copyBoxes[static_cast<std::size_t>(c)]; b < copyBoxes[static_cast<std::size_t>(c) + 1]; ++b)
                cutIntoPixels(boxes[b], limits[cellRun[boxes[b].cell]], m_scratch->pieces);
            layPieces(*m_scratch, *pixels, sourceWord(copies[static_cast<std::size_t>(c)].color, context.alpha()), m_laidPixels);
        }
        bitmap->endDirectDrawing();
    }
    m_laidRuns = std::move(limits);
    // Under a translucent clear the black around the squares is not the
    // black they would be cleared to.
    if (context.alpha() == 1)
        m_heldFrame.remember(*bitmap, rect);
    else
        m_heldFrame.forget();
    return true;
}

std::shared_ptr<DimscribeRenderer> DimscribeRenderer::make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read)
{
    return std::make_shared<DimscribeRenderer>(bundle, read);
}

DimscribeRenderer::DimscribeRenderer(const std::shared_ptr<platform::Bundle>&, const HVPreferences::Reader& read)
    : HVEffectRenderer(dimscribeControls(), "DimscribeFrameRate", read)
{
}

DimscribeRenderer::~DimscribeRenderer() = default;

double DimscribeRenderer::verticalPhase(std::uint64_t seed)
{
    HVRandom g(seed);
    return twoPi * g.unit();
}

double DimscribeRenderer::time(std::uint64_t tick)
{
    return static_cast<double>(tick % tickPeriod) * timeStep;
}

platform::Size DimscribeRenderer::squareSize(platform::Rect rect)
{
    return { std::max(rect.width() / 900, 1.2), std::max(rect.height() / 600, 1.2) };
}

platform::Point DimscribeRenderer::plotted(int copy, int p, double t, double psi, platform::Rect rect)
{
    const double theta = twoPi * p / pointsPerCopy;
    const double v = std::sin(3 * theta + t + 0.03 * copy);
    const double w = std::sin(4 * theta + psi + 0.71 * t);
    return { rect.midX() + reach * rect.width() * signedSquare(v), rect.midY() + reach * rect.height() * signedSquare(w) };
}

void DimscribeRenderer::render(platform::Rect rect, const HVFrame& frame)
{
    platform::GraphicsContext* context = beginFrame(rect);
    if (!context)
        return;

    const double t = time(HVGeometry::tick(frame, framesPerSecond()));
    const double psi = verticalPhase(frame.seed);
    const platform::Size square = squareSize(rect);

    // Copy 4, the most opaque, ends on top.
    std::array<Copy, copyCount> copies;
    for (int c = 0; c < copyCount; ++c) {
        Copy& copy = copies[static_cast<std::size_t>(c)];
        copy.corners.reserve(pointsPerCopy);
        for (int p = 0; p < pointsPerCopy; ++p)
            copy.corners.push_back(plotted(c, p, t, psi, rect));
        copy.color = HVGeometry::color(0.075 * c + 0.03 * t, 0.35 + 0.15 * c);
    }
    if (fillIntoPixels(*context, rect, copies, square))
        return;
    m_heldFrame.forget();
    platform::GraphicsStateSaver saved(*context);
    for (const Copy& copy : copies) {
        platform::Path path;
        for (const platform::Point corner : copy.corners)
            path.addRect({ corner, square });
        context->setFillColor(copy.color);
        context->fillPath(path);
    }
}

} // namespace hv
