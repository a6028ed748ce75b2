#include "HVCoreScreenSaver/Drawing/HVRasterLayer.h"

#include "HVCoreScreenSaver/Drawing/HVPixelOver.h"

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/StrokeStyle.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <optional>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace hv {

namespace {

// The stroke of the shapes drawn as paths: `width` wide, every other part of
// the style as a fresh context has it.
platform::StrokeStyle plainStroke(double width)
{
    platform::StrokeStyle style;
    style.lineWidth = width;
    return style;
}

// Where the coverage of a pixel lies in a buffer for `width` pixels across:
// in squares of 64 × 64, each a page of memory, so that a steep line's
// next row is mostly on the same page, not a row's length away.
constexpr int coverageSide = 64;

// Lines stroked straight into pixels are laid in batches of whole lines
// once their pieces reach this many: each line is laid over those before it
// either way, so the pixels are the same, and dozens of long curves never
// hold all their pieces at once.
constexpr std::size_t piecesAtOnce = 512;

std::size_t coverageAt(int width, int row, int column)
{
    const auto r = static_cast<std::size_t>(row);
    const auto c = static_cast<std::size_t>(column);
    const auto across = (static_cast<std::size_t>(width) + coverageSide - 1) / coverageSide;
    return ((r / coverageSide * across + c / coverageSide) * coverageSide + r % coverageSide) * coverageSide + c % coverageSide;
}

// Entries a coverage buffer for `width` × `height` pixels needs.
std::size_t coverageSize(int width, int height)
{
    const auto squares = [](int side) { return (static_cast<std::size_t>(side) + coverageSide - 1) / coverageSide; };
    return squares(width) * squares(height) * coverageSide * coverageSide;
}

} // namespace

bool HVRasterLayer::widestRegisters() const
{
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 && m_registers == Registers::widest;
#else
    return false;
#endif
}

void HVRasterLayer::fillDiscs(platform::GraphicsContext& context, const std::vector<Disc>& discs)
{
    if (discs.empty() || fillDiscsIntoPixels(context, discs))
        return;
    double minX = discs.front().centre.x, maxX = minX, minY = discs.front().centre.y, maxY = minY;
    for (const Disc& d : discs) {
        // A point more than the radius: room for the half pixel of edge ramp.
        const double half = d.diameter / 2 + 1;
        minX = std::min(minX, d.centre.x - half);
        maxX = std::max(maxX, d.centre.x + half);
        minY = std::min(minY, d.centre.y - half);
        maxY = std::max(maxY, d.centre.y + half);
    }
    if (begin({ minX, minY, maxX - minX, maxY - minY }, context.backingScale())) {
        for (const Disc& d : discs)
            fillDisc(d.centre, d.diameter, d.color);
        drawInto(context);
        return;
    }
    platform::GraphicsStateSaver saved(context);
    for (const Disc& d : discs) {
        const double half = d.diameter / 2;
        context.setFillColor(d.color);
        context.fillEllipse({ { d.centre.x - half, d.centre.y - half }, { d.diameter, d.diameter } });
    }
}

void HVRasterLayer::strokeCurves(platform::GraphicsContext& context, const std::vector<Curve>& curves, double width)
{
    if (curves.empty() || curvesIntoPixels(context, curves, width))
        return;
    // A curve lies within the hull of its four points.
    const platform::Point first = curves.front().points[0];
    double minX = first.x, maxX = first.x, minY = first.y, maxY = first.y;
    for (const Curve& c : curves) {
        for (const platform::Point& p : c.points) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    const double margin = width / 2 + 1;
    if (begin({ minX - margin, minY - margin, maxX - minX + 2 * margin, maxY - minY + 2 * margin }, context.backingScale())) {
        // A stroke keeps a coverage value for every pixel of the layer.
        if (static_cast<double>(m_width) * m_height <= largestStrokeArea) {
            for (const Curve& c : curves)
                strokeCurve(c, width);
            drawInto(context);
            return;
        }
        end();
    }
    platform::GraphicsStateSaver saved(context);
    context.setStrokeStyle(plainStroke(width));
    for (const Curve& c : curves) {
        platform::Path path;
        path.moveTo(c.points[0]);
        path.curveTo(c.points[1], c.points[2], c.points[3]);
        context.setStrokeColor(c.color);
        context.strokePath(path);
    }
}

void HVRasterLayer::strokePolylines(platform::GraphicsContext& context, const std::vector<Polyline>& polylines, double width)
{
    if (polylines.empty() || strokeIntoPixels(context, polylines, width))
        return;
    platform::GraphicsStateSaver saved(context);
    context.setStrokeStyle(plainStroke(width));
    for (const Polyline& line : polylines) {
        if (line.points.empty())
            continue;
        context.setStrokeColor(line.color);
        context.strokePath(path(line));
    }
}

platform::Path HVRasterLayer::path(const Polyline& line)
{
    platform::Path path;
    if (line.points.empty())
        return path;
    path.moveTo(line.points.front());
    for (std::size_t i = 1; i < line.points.size(); ++i)
        path.lineTo(line.points[i]);
    if (line.closed)
        path.closePath();
    return path;
}

void HVRasterLayer::changeAtOnce(platform::GraphicsContext& context, platform::Rect area)
{
    auto* bitmap = dynamic_cast<platform::BitmapContext*>(&context);
    if (!bitmap)
        return;
    const platform::Rect device = bitmap->userToDeviceTransform().apply(area);
    const auto pixels = bitmap->beginDirectDrawing(platform::PixelRect::covering(device.minX(), device.minY(), device.maxX(), device.maxY(),
        { 0, 0, bitmap->pixelWidth(), bitmap->pixelHeight() }));
    if (pixels)
        bitmap->endDirectDrawing();
}

std::uint32_t HVRasterLayer::fillWord(const platform::Color& color, double alpha)
{
    // As the drawing system fills: each premultiplied channel first to
    // sixteen bits, rounded, then its upper byte. A shape's inside then gets
    // the very bytes a filled path gets.
    const double a = std::clamp(color.alpha() * alpha, 0.0, 1.0);
    auto byte = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 1.0) * 65535 + 0.5) >> 8; };
    return (byte(a) << 24) | (byte(color.red() * a) << 16) | (byte(color.green() * a) << 8) | byte(color.blue() * a);
}

void HVRasterLayer::fillPolygons(platform::GraphicsContext& context, const std::vector<Polygon>& polygons, double outlineWidth)
{
    if (polygons.empty() || fillIntoPixels(context, polygons, outlineWidth))
        return;
    platform::GraphicsStateSaver saved(context);
    context.setStrokeStyle(plainStroke(outlineWidth));
    for (const Polygon& polygon : polygons) {
        if (polygon.points.empty())
            continue;
        const platform::Path edge = path({ polygon.points, polygon.outline, true });
        if (polygon.fill) {
            context.setFillColor(*polygon.fill);
            context.fillPath(edge);
        }
        if (polygon.outline.alpha() > 0 && outlineWidth > 0) {
            context.setStrokeColor(polygon.outline);
            context.strokePath(edge);
        }
    }
}

namespace {

// The premultiplied 0xAARRGGBB word of a colour at `alpha` more.
std::uint32_t premultipliedWord(const platform::Color& color, double alpha)
{
    const double a = std::clamp(color.alpha() * alpha, 0.0, 1.0);
    auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(255 * std::clamp(v, 0.0, 1.0))); };
    return (byte(a) << 24) | (byte(color.red() * a) << 16) | (byte(color.green() * a) << 8) | byte(color.blue() * a);
}

// A bitmap drawn into straight, and how user space maps onto its pixels.
struct DirectTarget {
    platform::BitmapContext* bitmap = nullptr;
    platform::AffineTransform toDevice;

    platform::Point device(platform::Point p) const { return { toDevice.a * p.x + toDevice.tx, toDevice.d * p.y + toDevice.ty }; }
};

// The bitmap behind `context` when drawing its pixels directly gives what
// the drawing system would: source-over, antialiased, no larger than a
// stroke's coverage may be, with a transform that keeps the axes and scales
// both alike (so a line is as wide in every direction).
std::optional<DirectTarget> directTarget(platform::GraphicsContext& context)
{
    auto* bitmap = dynamic_cast<platform::BitmapContext*>(&context);
    if (!bitmap || context.compositingOperation() != platform::CompositingOperation::sourceOver || !context.shouldAntialias()
        || bitmap->pixelWidth() > HVRasterLayer::largestSide || bitmap->pixelHeight() > HVRasterLayer::largestSide
        || static_cast<double>(bitmap->pixelWidth()) * bitmap->pixelHeight() > HVRasterLayer::largestStrokeArea)
        return std::nullopt;
    const platform::AffineTransform toDevice = bitmap->userToDeviceTransform();
    if (toDevice.b != 0 || toDevice.c != 0 || !(toDevice.a > 0) || !std::isfinite(toDevice.a) || std::fabs(toDevice.d) != toDevice.a
        || !std::isfinite(toDevice.tx) || !std::isfinite(toDevice.ty))
        return std::nullopt;
    return DirectTarget { bitmap, toDevice };
}

// The device pixels that shapes through the points of `shapes` (and `reach`
// pixels around them) may touch, within the bitmap; nothing when a point is
// not finite or passes the largest double once scaled.
template <typename Shape>
std::optional<platform::PixelRect> deviceBounds(const DirectTarget& target, const std::vector<Shape>& shapes, double reach)
{
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Shape& shape : shapes) {
        for (const platform::Point p : shape.points) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return std::nullopt;
            const platform::Point d = target.device(p);
            x0 = std::min(x0, d.x);
            x1 = std::max(x1, d.x);
            y0 = std::min(y0, d.y);
            y1 = std::max(y1, d.y);
        }
    }
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
        return std::nullopt;
    return platform::PixelRect::covering(
        x0 - reach, y0 - reach, x1 + reach, y1 + reach, { 0, 0, target.bitmap->pixelWidth(), target.bitmap->pixelHeight() });
}

// Pixels of a bitmap handed out for drawing straight into, and half the
// width of its lines in pixels.
struct DirectDrawing {
    DirectTarget target;
    platform::BitmapContext::WritablePixels pixels;
    double half = 0;
};

// The pixels `shapes` with lines `width` wide may touch, when drawing them
// straight into the bitmap behind `context` gives what the drawing system would.
template <typename Shape>
std::optional<DirectDrawing> beginDirectDrawing(platform::GraphicsContext& context, const std::vector<Shape>& shapes, double width)
{
    const auto target = directTarget(context);
    if (!target)
        return std::nullopt;
    const double half = width / 2 * target->toDevice.a;
    if (!(half >= 0) || !std::isfinite(half))
        return std::nullopt;
    const auto bounds = deviceBounds(*target, shapes, half + 1);
    if (!bounds)
        return std::nullopt;
    const auto pixels = target->bitmap->beginDirectDrawing(*bounds);
    if (!pixels)
        return std::nullopt;
    return DirectDrawing { *target, *pixels, half };
}

#if defined(__x86_64__)
// Source-over of a translucent scaled word on `count` pixels from `line`,
// eight at a time, each channel as scaledPixelWord rounds it; the pixels
// short of a block of eight are left to the caller. Returns how many it laid.
__attribute__((target("avx2"))) int layRunInWideRegisters(std::uint32_t* line, int count, std::uint32_t laid)
{
    const __m256i keep = _mm256_set1_epi16(static_cast<short>(255 - (laid >> 24)));
    const __m256i half = _mm256_set1_epi16(0x80);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i add = _mm256_set1_epi32(static_cast<int>(laid));
    int c = 0;
    for (; c + 8 <= count; c += 8) {
        auto* at = reinterpret_cast<__m256i*>(line + c);
        const __m256i pixels = _mm256_loadu_si256(at);
        // Unpacking and packing work within each 128-bit half alike, so the
        // pixels come back in their places.
        const __m256i low = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(pixels, zero), keep), half);
        const __m256i high = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(pixels, zero), keep), half);
        const __m256i kept = _mm256_packus_epi16(_mm256_srli_epi16(_mm256_add_epi16(low, _mm256_srli_epi16(low, 8)), 8),
            _mm256_srli_epi16(_mm256_add_epi16(high, _mm256_srli_epi16(high, 8)), 8));
        _mm256_storeu_si256(at, _mm256_add_epi8(kept, add));
    }
    return c;
}
#endif

// Source-over of an already scaled premultiplied word on each of `count`
// pixels from `line`: a shape's inside, many pixels at one coverage, four
// or eight at a time where the processor allows, to the same bytes.
// `wide`: with the widest registers where the machine has them (the same
// bytes either way).
void layRun(std::uint32_t* line, int count, std::uint32_t laid, bool wide)
{
    if (laid >= 0xff000000u) {
        std::fill(line, line + count, laid);
        return;
    }
    if (laid == 0)
        return;
    int c = 0;
#if defined(__x86_64__)
    if (wide && count >= 8)
        c = layRunInWideRegisters(line, count, laid);
#endif
#if defined(__SSE2__)
    // Each byte times (255 - alpha) / 255, rounded as scaledPixelWord rounds, in 16-bit lanes.
    const __m128i keep = _mm_set1_epi16(static_cast<short>(255 - (laid >> 24)));
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i zero = _mm_setzero_si128();
    const __m128i add = _mm_set1_epi32(static_cast<int>(laid));
    auto scaled = [&](__m128i lanes) {
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(lanes, keep), half);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    for (; c + 4 <= count; c += 4) {
        auto* at = reinterpret_cast<__m128i*>(line + c);
        const __m128i pixels = _mm_loadu_si128(at);
        const __m128i kept = _mm_packus_epi16(scaled(_mm_unpacklo_epi8(pixels, zero)), scaled(_mm_unpackhi_epi8(pixels, zero)));
        _mm_storeu_si128(at, _mm_add_epi8(kept, add));
    }
#endif
    for (; c < count; ++c)
        layLaidPixelWord(line[c], laid);
}

// Adds the signed area a piece of an edge within one row of the buffer,
// from x = `from` to x = `to` (both within the row's columns and the two
// after) over `d` of the row's height (negative going up), covers to its
// right in each pixel it crosses, and its full height to the pixel after:
// summed across a row, the buffer gives the winding-weighted area of each
// pixel. `span` widens to the first and last entries changed.
void accumulatePiece(float* line, double from, double to, double d, std::array<int, 2>& span)
{
    const double x0 = std::min(from, to);
    const double x1 = std::max(from, to);
    const double x0Floor = std::floor(x0);
    const auto i0 = static_cast<std::size_t>(x0Floor);
    const double x1Ceil = std::ceil(x1);
    const auto i1 = static_cast<std::size_t>(x1Ceil);
    span[0] = std::min(span[0], static_cast<int>(i0));
    span[1] = std::max(span[1], static_cast<int>(std::max(i1, i0 + 1)));
    if (i1 <= i0 + 1) {
        // Within one pixel: its share is the trapezoid right of the piece's middle.
        const double middle = 0.5 * (from + to) - x0Floor;
        line[i0] += static_cast<float>(d - d * middle);
        line[i0 + 1] += static_cast<float>(d * middle);
        return;
    }
    // Across several: a triangle in the first, even steps between, and the rest in the last.
    const double s = 1 / (x1 - x0);
    const double f0 = x0 - x0Floor;
    const double first = 0.5 * s * (1 - f0) * (1 - f0);
    const double f1 = x1 - x1Ceil + 1;
    const double last = 0.5 * s * f1 * f1;
    line[i0] += static_cast<float>(d * first);
    if (i1 == i0 + 2) {
        line[i0 + 1] += static_cast<float>(d * (1 - first - last));
    } else {
        const double second = s * (1.5 - f0);
        line[i0 + 1] += static_cast<float>(d * (second - first));
        for (std::size_t i = i0 + 2; i + 1 < i1; ++i)
            line[i] += static_cast<float>(d * s);
        const double beforeLast = second + static_cast<double>(i1 - i0 - 3) * s;
        line[i1 - 1] += static_cast<float>(d * (1 - beforeLast - last));
    }
    line[i1] += static_cast<float>(d * last);
}

template <typename Laid>
void layLevels(std::uint32_t* row, int from, int end, std::uint8_t* levels, int right, const Laid& laid);

} // namespace

HVRasterLayer::PolygonEdge HVRasterLayer::PolygonEdge::make(platform::Point from, platform::Point to, int rows)
{
    PolygonEdge edge;
    if (!(from.y != to.y))
        return edge;
    edge.a = from;
    edge.b = to;
    if (from.y > to.y) {
        std::swap(edge.a, edge.b);
        edge.direction = -1;
    }
    edge.slope = (edge.b.x - edge.a.x) / (edge.b.y - edge.a.y);
    edge.yTop = std::max(edge.a.y, 0.0);
    edge.yBottom = std::min(edge.b.y, static_cast<double>(rows));
    if (!(edge.yTop < edge.yBottom))
        return edge;
    edge.firstRow = static_cast<int>(edge.yTop);
    edge.endRow = static_cast<int>(std::ceil(edge.yBottom));
    return edge;
}

void HVRasterLayer::PolygonEdge::accumulateRow(float* line, double columns, int row, std::array<int, 2>& span) const
{
    // From each end, so that far points lose no more than they must; a
    // value that is not a number ends on the left side.
    auto xAt = [&](double y) { return y == a.y ? a.x : y == b.y ? b.x : a.x + (y - a.y) * slope; };
    auto inside = [columns](double x) { return x >= 0 ? std::min(x, columns) : 0.0; };
    const double y0 = std::max(static_cast<double>(row), yTop);
    const double y1 = std::min(row + 1.0, yBottom);
    const double d = (y1 - y0) * direction;
    const double xa = xAt(y0);
    const double xb = xAt(y1);
    if (xa >= 0 && xa <= columns && xb >= 0 && xb <= columns) {
        accumulatePiece(line, xa, xb, d, span);
        return;
    }
    // Cut where the piece crosses a side.
    std::array<double, 4> cuts { 0, 1, 1, 1 };
    std::size_t count = 1;
    for (const double side : { 0.0, columns }) {
        const double t = (side - xa) / (xb - xa);
        if (t > 0 && t < 1)
            cuts[count++] = t;
    }
    if (count == 3 && cuts[2] < cuts[1])
        std::swap(cuts[1], cuts[2]);
    cuts[count++] = 1;
    auto at = [&](double t) { return inside(t == 0 ? xa : t == 1 ? xb : xa + (xb - xa) * t); };
    for (std::size_t k = 0; k + 1 < count; ++k)
        accumulatePiece(line, at(cuts[k]), at(cuts[k + 1]), d * (cuts[k + 1] - cuts[k]), span);
}

void HVRasterLayer::beginPixels(int width, int height, std::array<int, 4> limit)
{
    end();
    m_width = width;
    m_height = height;
    m_limit = limit;
}

void HVRasterLayer::layPolygon(std::uint32_t* rows, int bytesPerRow, const std::vector<platform::Point>& points, std::uint32_t source)
{
    if (points.size() < 3 || source == 0)
        return;
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const platform::Point p : points) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    auto within = [](double v, int low, int high) { return static_cast<int>(std::clamp(v, static_cast<double>(low), static_cast<double>(high))); };
    // A pixel gets the same value whether the polygon is drawn whole or a
    // piece of it is drawn again under a tighter clip. Each row's coverage
    // is worked out on its own, so only the rows that may change are; but
    // across, the columns of the polygon's whole width within the bitmap
    // are, since an edge left of them would be summed otherwise.
    const auto [limitLeft, limitTop, limitRight, limitBottom] = m_limit;
    const int left = within(std::floor(x0), 0, m_width);
    const int right = within(std::ceil(x1), 0, m_width);
    const int top = within(std::floor(y0), limitTop, limitBottom);
    const int bottom = within(std::ceil(y1), limitTop, limitBottom);
    if (right <= left || bottom <= top || std::min(right, limitRight) <= std::max(left, limitLeft))
        return;
    const int columns = right - left;
    const int height = bottom - top;
    // One row of signed area at a time, two columns more: an edge on the
    // right side adds past it. The row is all zero between rows: what the
    // edges changed is cleared once it is laid.
    const auto stride = static_cast<std::size_t>(columns) + 2;
    if (m_polygonArea.size() < stride)
        m_polygonArea.resize(stride, 0.0f);
    float* area = m_polygonArea.data();
    const platform::Point origin { static_cast<double>(left), static_cast<double>(top) };
    m_edges.clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const platform::Point a = points[i];
        const platform::Point b = points[(i + 1) % points.size()];
        const PolygonEdge edge = PolygonEdge::make({ a.x - origin.x, a.y - origin.y }, { b.x - origin.x, b.y - origin.y }, height);
        if (edge.firstRow < edge.endRow)
            m_edges.push_back(edge);
    }
    // The edges add in their order, as they come round the polygon, each
    // to a span of the row's entries of its own. Sorted and joined where
    // they meet, the spans leave runs between them that no edge changed,
    // each inside or outside, all of one coverage: across a row of a convex
    // shape, two spans (its sides) and its inside between them.
    auto accumulateRow = [&](int row) {
        m_rowSpans.clear();
        for (const PolygonEdge& edge : m_edges) {
            if (row < edge.firstRow || row >= edge.endRow)
                continue;
            std::array<int, 2> span { columns + 2, -1 };
            edge.accumulateRow(area, columns, row, span);
            if (span[0] <= span[1])
                m_rowSpans.push_back(span);
        }
        std::sort(m_rowSpans.begin(), m_rowSpans.end());
        std::size_t joined = 0;
        for (std::size_t k = 1; k < m_rowSpans.size(); ++k) {
            if (m_rowSpans[k][0] <= m_rowSpans[joined][1] + 1)
                m_rowSpans[joined][1] = std::max(m_rowSpans[joined][1], m_rowSpans[k][1]);
            else
                m_rowSpans[++joined] = m_rowSpans[k];
        }
        if (!m_rowSpans.empty())
            m_rowSpans.resize(joined + 1);
    };
    auto lineAt = [&](int row) {
        return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(rows) + std::ptrdiff_t(top + row) * bytesPerRow) + left;
    };
    // Only the pixels within the limit are laid, the rest only summed.
    const int layFrom = std::max(limitLeft - left, 0);
    const int layTo = std::min(limitRight - left, columns);
    // The columns laid in the row at hand, marked as reached once a row.
    int laidFrom = INT_MAX, laidTo = INT_MIN;
    // A coverage that is not a number (edges far past any real shape) lays nothing.
    auto levelOf = [](float sum) {
        const float covered = std::fabs(sum);
        return static_cast<std::uint8_t>((covered < 1.0f ? covered : covered >= 1.0f ? 1.0f : 0.0f) * 255 + 0.5f);
    };
    // The levels of one span's columns, and three more past its end.
    if (m_polygonLevels.size() < stride + 4)
        m_polygonLevels.resize(stride + 4);
    std::uint8_t* levels = m_polygonLevels.data();
    const bool wide = widestRegisters();
    auto layRunAt = [&](std::uint32_t* line, int from, int to, float sum) {
        from = std::max(from, layFrom);
        to = std::min(to, layTo);
        const std::uint32_t level = levelOf(sum);
        if (from < to && level != 0) {
            layRun(line + from, to - from, laidPixelWord(source, level), wide);
            laidFrom = std::min(laidFrom, from);
            laidTo = std::max(laidTo, to);
        }
    };
    // Rows lie far apart in memory: the pixels a few rows on, about where
    // the shape is in this one, are asked for while this one is laid.
    constexpr int ahead = 3;
    for (int row = 0; row < height; ++row) {
        accumulateRow(row);
        if (m_rowSpans.empty())
            continue;
        std::uint32_t* line = lineAt(row);
        if (row + ahead < height) {
            const std::uint32_t* later = lineAt(row + ahead);
            for (int column = std::max(m_rowSpans.front()[0], layFrom); column <= std::min(m_rowSpans.back()[1], layTo - 1); column += 16)
                __builtin_prefetch(later + column, 1);
        }
        float sum = 0;
        for (std::size_t k = 0; k < m_rowSpans.size(); ++k) {
            const auto [first, last] = m_rowSpans[k];
            // Between two spans nothing changed: one run at the coverage so far.
            if (k > 0)
                layRunAt(line, m_rowSpans[k - 1][1] + 1, std::min(first, columns), sum);
            // Left of the first entry an edge changed nothing is covered,
            // and past the last the edges have cancelled out. Within a span
            // each pixel has a level of its own: the span's levels are summed
            // first, then its pixels laid together, four at a time; those at
            // level 0 at either end are left out, and not counted as reached.
            const int end = std::min(last + 1, columns);
            for (int column = first; column < end; ++column) {
                sum += area[column];
                levels[column] = levelOf(sum);
            }
            int from = std::max(first, layFrom);
            int to = std::min(end, layTo);
            while (from < to && levels[from] == 0)
                ++from;
            while (to > from && levels[to - 1] == 0)
                --to;
            if (from < to) {
                layLevels(line, from, to, levels, layTo, [source](std::uint8_t l) { return laidPixelWord(source, l); });
                laidFrom = std::min(laidFrom, from);
                laidTo = std::max(laidTo, to);
            }
        }
        for (const auto [first, last] : m_rowSpans)
            std::fill(area + first, area + last + 1, 0.0f);
        if (laidFrom < laidTo)
            m_reached.reach(top + row, left + laidFrom, left + laidTo);
        laidFrom = INT_MAX;
        laidTo = INT_MIN;
    }
}

template <typename Shape, typename Trace>
bool HVRasterLayer::linesIntoPixels(platform::GraphicsContext& context, const std::vector<Shape>& shapes, double width, const Trace& trace)
{
    if (!(width > 0))
        return false;
    const auto drawing = beginDirectDrawing(context, shapes, width);
    if (!drawing)
        return false;
    const DirectTarget& target = drawing->target;
    const platform::BitmapContext::WritablePixels& pixels = drawing->pixels;
    end();
    const std::array<int, 4> limit { pixels.bounds.left, pixels.bounds.top, pixels.bounds.right, pixels.bounds.bottom };
    const double alpha = context.alpha();
    m_pieces.clear();
    m_strokeLines.clear();
    m_reached.begin(pixels.bounds);
    for (const Shape& shape : shapes) {
        m_devicePoints.clear();
        const bool closed = trace(shape, target, m_devicePoints);
        addStrokeLine(m_devicePoints, closed, premultipliedWord(shape.color, alpha), drawing->half, limit);
        if (m_pieces.size() >= piecesAtOnce)
            layStrokes(pixels.rows, pixels.bytesPerRow, limit);
    }
    layStrokes(pixels.rows, pixels.bytesPerRow, limit);
    target.bitmap->endDirectDrawing(m_reached.region());
    return true;
}

bool HVRasterLayer::strokeIntoPixels(platform::GraphicsContext& context, const std::vector<Polyline>& polylines, double width)
{
    return linesIntoPixels(context, polylines, width, [](const Polyline& line, const DirectTarget& target, std::vector<platform::Point>& points) {
        for (const platform::Point p : line.points)
            points.push_back(target.device(p));
        return line.closed;
    });
}

bool HVRasterLayer::curvesIntoPixels(platform::GraphicsContext& context, const std::vector<Curve>& curves, double width)
{
    // The bounds of a curve's four points hold it.
    return linesIntoPixels(context, curves, width, [](const Curve& curve, const DirectTarget& target, std::vector<platform::Point>& points) {
        std::array<platform::Point, 4> p;
        for (std::size_t i = 0; i < p.size(); ++i)
            p[i] = target.device(curve.points[i]);
        flatten(p, points);
        return false;
    });
}

void HVRasterLayer::addStrokeLine(
    const std::vector<platform::Point>& points, bool closed, std::uint32_t source, double half, const std::array<int, 4>& limit)
{
    const std::size_t n = points.size();
    // A clear line leaves every pixel as it is.
    if (source == 0 || n < 2)
        return;
    m_strokeLines.push_back({ source, m_pieces.size() });
    auto add = [&](std::size_t from, std::size_t to, bool buttStart, bool buttEnd) {
        if (const auto piece = HVStrokePiece::make(points[from], points[to], half, buttStart, buttEnd, limit))
            m_pieces.push_back(*piece);
    };
    for (std::size_t i = 0; i + 1 < n; ++i)
        add(i, i + 1, !closed && i == 0, !closed && i + 2 == n);
    if (closed)
        add(n - 1, 0, false, false);
}

namespace {

// Lays a premultiplied source over the pixels of `row` from `from` to
// before `end`, each as much as its entry of `levels` (255ths, one a
// column) says, source-over as layLaidPixelWord does one at a time; `laid(level)`
// gives the source at a level. At level 0 the source is nothing and leaves
// its pixel as it is, and an opaque one replaces it, so no pixel needs a
// test of its own. Pixels go in blocks of four, the last one reaching past
// the run (short of column `right`) with levels of 0: `levels` takes three
// entries more.
template <typename Laid>
[[gnu::always_inline]] inline void layLevels(std::uint32_t* row, int from, int end, std::uint8_t* levels, int right, const Laid& laid)
{
    int i = from;
#if defined(__SSE2__)
    // Four pixels at a time, a channel in each 16-bit lane: t × (255 - a)
    // / 255 rounded as scaledPixelWord rounds it, (t + 128 + (t + 128) / 256) / 256.
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi32(255);
    const __m128i round = _mm_set1_epi16(0x80);
    auto scaled = [&](__m128i channels, __m128i by) {
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(channels, by), round);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    // The last block reaches up to three pixels past the run, with levels
    // of 0 that leave them as they are, where the pixels that may change
    // reach so far.
    std::fill(levels + end, levels + end + 3, std::uint8_t { 0 });
    const int blocks = std::min(end + 3, right);
    for (; i + 4 <= blocks; i += 4) {
        const __m128i words = _mm_set_epi32(static_cast<int>(laid(levels[i + 3])), static_cast<int>(laid(levels[i + 2])),
            static_cast<int>(laid(levels[i + 1])), static_cast<int>(laid(levels[i])));
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        const __m128i keep = _mm_sub_epi32(full, _mm_srli_epi32(words, 24));
        const __m128i keepPair = _mm_or_si128(keep, _mm_slli_epi32(keep, 16));
        const __m128i low = scaled(_mm_unpacklo_epi8(pixels, zero), _mm_unpacklo_epi32(keepPair, keepPair));
        const __m128i high = scaled(_mm_unpackhi_epi8(pixels, zero), _mm_unpackhi_epi32(keepPair, keepPair));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_add_epi32(_mm_packus_epi16(low, high), words));
    }
#endif
    for (; i < end; ++i)
        layLaidPixelWord(row[i], laid(levels[i]));
}

// Raises each of `count` levels at `most` to the one at `levels` where
// that is higher, four at a time: both take up to three entries more,
// past `count` (the levels of a piece there, 0, and entries laid as 0 later).
[[gnu::always_inline]] inline void keepHigherLevels(std::uint8_t* most, const std::uint8_t* levels, int count)
{
    for (int i = 0; i < count; i += 4) {
        std::uint32_t a = 0, b = 0;
        std::memcpy(&a, most + i, sizeof a);
        std::memcpy(&b, levels + i, sizeof b);
#if defined(__SSE2__)
        a = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_max_epu8(_mm_cvtsi32_si128(static_cast<int>(a)), _mm_cvtsi32_si128(static_cast<int>(b)))));
#else
        std::uint32_t higher = 0;
        for (int k = 0; k < 32; k += 8)
            higher |= std::max((a >> k) & 0xffu, (b >> k) & 0xffu) << k;
        a = higher;
#endif
        std::memcpy(most + i, &a, sizeof a);
    }
}

} // namespace

void HVRasterLayer::layStrokes(std::uint32_t* rows, int bytesPerRow, const std::array<int, 4>& limit)
{
    const std::size_t count = m_pieces.size();
    const std::size_t lines = m_strokeLines.size();
    // Which line each piece belongs to; for a line whose pieces cover many
    // pixels, its source at each level of coverage, worked out once.
    constexpr std::size_t levels = 256;
    m_pieceLines.resize(count);
    m_laidLevels.clear();
    m_laidLevelsAt.assign(lines, SIZE_MAX);
    for (std::size_t l = 0; l < lines; ++l) {
        const std::size_t first = m_strokeLines[l].firstPiece;
        const std::size_t last = l + 1 < lines ? m_strokeLines[l + 1].firstPiece : count;
        double area = 0;
        for (std::size_t i = first; i < last; ++i) {
            m_pieceLines[i] = static_cast<std::uint32_t>(l);
            area += m_pieces[i].area();
        }
        if (area >= 4 * levels) {
            m_laidLevelsAt[l] = m_laidLevels.size();
            for (std::uint32_t level = 0; level < levels; ++level)
                m_laidLevels.push_back(laidPixelWord(m_strokeLines[l].source, level));
        }
    }
    // The pieces by the first row they touch, in their own order where they
    // share it: counted into the rows from the first piece's to the last's.
    int firstRow = limit[3], lastTop = limit[1], lastRow = limit[1];
    for (const HVStrokePiece& piece : m_pieces) {
        firstRow = std::min(firstRow, piece.top());
        lastTop = std::max(lastTop, piece.top());
        lastRow = std::max(lastRow, piece.bottom());
    }
    if (count == 0)
        firstRow = lastTop;
    const auto rowCount = static_cast<std::size_t>(lastTop - firstRow) + 1;
    m_piecesStartingAt.assign(rowCount + 1, 0);
    for (const HVStrokePiece& piece : m_pieces)
        ++m_piecesStartingAt[static_cast<std::size_t>(piece.top() - firstRow) + 1];
    for (std::size_t r = 1; r <= rowCount; ++r)
        m_piecesStartingAt[r] += m_piecesStartingAt[r - 1];
    m_piecesByTop.resize(count);
    m_pieceSlots.assign(m_piecesStartingAt.begin(), m_piecesStartingAt.end() - 1);
    for (std::size_t i = 0; i < count; ++i)
        m_piecesByTop[m_pieceSlots[static_cast<std::size_t>(m_pieces[i].top() - firstRow)]++] = static_cast<std::uint32_t>(i);
    // Room for the levels of three columns past the last.
    const auto columns = static_cast<std::size_t>(std::max(limit[2], 0)) + 4;
    if (m_rowLevels.size() < columns) {
        m_rowLevels.resize(columns);
        m_runLevels.resize(columns);
    }
    if (widestRegisters())
        sweepStrokesWide(rows, bytesPerRow, firstRow, lastRow, limit[2]);
    else
        sweepStrokes(rows, bytesPerRow, firstRow, lastRow, limit[2]);
    m_pieces.clear();
    m_strokeLines.clear();
}

[[gnu::always_inline]] inline void HVRasterLayer::sweepStrokeRows(std::uint32_t* rows, int bytesPerRow, int firstRow, int lastRow, int right)
{
    const std::size_t count = m_pieces.size();
    // Row by row: the pieces crossing the row, in the order given (so a
    // line's pieces lie together and the lines in order); of one line, the
    // runs of columns they may touch, left to right. Where runs overlap a
    // pixel takes the most any of them covers it.
    m_activePieces.clear();
    std::size_t next = 0;
    constexpr int strokeAhead = 4;
    for (int row = firstRow; row < lastRow; ++row) {
        if (m_activePieces.empty()) {
            if (next == count)
                break;
            row = std::max(row, m_pieces[m_piecesByTop[next]].top());
        }
        // Those starting here, already in order, merged in.
        const auto since = static_cast<std::size_t>(row - firstRow);
        const std::size_t startingEnd = since + 1 < m_piecesStartingAt.size() ? m_piecesStartingAt[since + 1] : count;
        if (next < startingEnd) {
            m_mergedPieces.resize(m_activePieces.size() + (startingEnd - next));
            std::merge(m_activePieces.begin(), m_activePieces.end(), m_piecesByTop.begin() + static_cast<std::ptrdiff_t>(next),
                m_piecesByTop.begin() + static_cast<std::ptrdiff_t>(startingEnd), m_mergedPieces.begin());
            m_activePieces.swap(m_mergedPieces);
            next = startingEnd;
        }
        // Each piece's columns in this row; those that ended, dropped.
        m_runs.clear();
        std::size_t kept = 0;
        for (const std::uint32_t p : m_activePieces) {
            const HVStrokePiece& piece = m_pieces[p];
            if (piece.bottom() <= row)
                continue;
            m_activePieces[kept++] = p;
            const HVStrokePiece::Row at = piece.row(row);
            if (at.to > at.from)
                m_runs.push_back({ at, p });
        }
        m_activePieces.resize(kept);
        std::uint32_t* pixels = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(rows) + std::ptrdiff_t(row) * bytesPerRow);
        for (std::size_t k = 0; k < m_runs.size();) {
            const std::uint32_t line = m_pieceLines[m_runs[k].piece];
            const std::size_t lineStart = k;
            ++k;
            // Few a line, mostly in order already.
            for (; k < m_runs.size() && m_pieceLines[m_runs[k].piece] == line; ++k) {
                for (std::size_t q = k; q > lineStart && m_runs[q - 1].at.from > m_runs[q].at.from; --q)
                    std::swap(m_runs[q - 1], m_runs[q]);
            }
            const std::uint32_t source = m_strokeLines[line].source;
            const std::uint32_t* table = m_laidLevelsAt[line] == SIZE_MAX ? nullptr : m_laidLevels.data() + m_laidLevelsAt[line];
            int lineFrom = INT_MAX, lineTo = INT_MIN;
            for (std::size_t g = lineStart; g < k;) {
                const int from = m_runs[g].at.from;
                int end = m_runs[g].at.to;
                std::size_t h = g + 1;
                while (h < k && m_runs[h].at.from < end)
                    end = std::max(end, m_runs[h++].at.to);
                std::uint8_t* level = m_rowLevels.data() + from;
                if (h == g + 1) {
                    m_pieces[m_runs[g].piece].levels(m_runs[g].at, from, end, level);
                } else {
                    std::fill(level, level + (end - from), std::uint8_t { 0 });
                    for (std::size_t r = g; r < h; ++r) {
                        const StrokeRun& run = m_runs[r];
                        m_pieces[run.piece].levels(run.at, run.at.from, run.at.to, m_runLevels.data());
                        keepHigherLevels(m_rowLevels.data() + run.at.from, m_runLevels.data(), run.at.to - run.at.from);
                    }
                }
                // A thin line's pixels a few rows on lie about where they
                // are in this one, far away in memory: asked for now.
                if (row + strokeAhead < lastRow) {
                    const auto* later = reinterpret_cast<const std::uint8_t*>(pixels + from) + std::ptrdiff_t(strokeAhead) * bytesPerRow;
                    __builtin_prefetch(later, 1);
                    __builtin_prefetch(later + std::ptrdiff_t(end - from) * 4, 1);
                }
                if (table)
                    layLevels(pixels, from, end, m_rowLevels.data(), right, [table](std::uint8_t l) { return table[l]; });
                else
                    layLevels(pixels, from, end, m_rowLevels.data(), right, [source](std::uint8_t l) { return laidPixelWord(source, l); });
                lineFrom = std::min(lineFrom, from);
                lineTo = std::max(lineTo, end);
                g = h;
            }
            // A line's runs in a row lie close together: marked as one.
            if (lineFrom < lineTo)
                m_reached.reach(row, lineFrom, lineTo);
        }
    }
}

void HVRasterLayer::sweepStrokes(std::uint32_t* rows, int bytesPerRow, int firstRow, int lastRow, int right)
{
    sweepStrokeRows(rows, bytesPerRow, firstRow, lastRow, right);
}

// The same compiled for machines with wider registers: a piece's levels
// four columns in one, laid in the sweep instead of through a call.
__attribute__((target("avx2"))) void HVRasterLayer::sweepStrokesWide(std::uint32_t* rows, int bytesPerRow, int firstRow, int lastRow, int right)
{
    sweepStrokeRows(rows, bytesPerRow, firstRow, lastRow, right);
}

bool HVRasterLayer::fillIntoPixels(platform::GraphicsContext& context, const std::vector<Polygon>& polygons, double outlineWidth)
{
    const auto drawing = beginDirectDrawing(context, polygons, outlineWidth);
    if (!drawing)
        return false;
    const auto& [target, pixels, half] = *drawing;
    const std::array<int, 4> limit { pixels.bounds.left, pixels.bounds.top, pixels.bounds.right, pixels.bounds.bottom };
    beginPixels(pixels.width, pixels.height, limit);
    m_reached.begin(pixels.bounds);
    m_pieces.clear();
    m_strokeLines.clear();
    const double alpha = context.alpha();
    for (const Polygon& polygon : polygons) {
        m_devicePoints.clear();
        for (const platform::Point p : polygon.points)
            m_devicePoints.push_back(target.device(p));
        if (polygon.fill)
            layPolygon(pixels.rows, pixels.bytesPerRow, m_devicePoints, fillWord(*polygon.fill, alpha));
        // Each outline right after its own fill, over it and under the
        // shapes that follow.
        if (half == 0)
            continue;
        addStrokeLine(m_devicePoints, true, premultipliedWord(polygon.outline, alpha), half, limit);
        layStrokes(pixels.rows, pixels.bytesPerRow, limit);
    }
    target.bitmap->endDirectDrawing(m_reached.region());
    end();
    return true;
}

bool HVRasterLayer::begin(platform::Rect area, double scale)
{
    end();
    const double s = std::isfinite(scale) ? std::clamp(scale, 1.0, 4.0) : 1.0;
    const double left = std::floor(area.minX() * s);
    const double bottom = std::floor(area.minY() * s);
    const double right = std::ceil(area.maxX() * s);
    const double top = std::ceil(area.maxY() * s);
    // Every bound is checked in floating point before it becomes a count.
    if (!std::isfinite(left) || !std::isfinite(bottom) || !std::isfinite(right) || !std::isfinite(top))
        return false;
    const double width = right - left;
    const double height = top - bottom;
    if (!(width >= 1 && height >= 1 && width <= largestSide && height <= largestSide))
        return false;
    m_scale = s;
    m_area = { left / s, bottom / s, width / s, height / s };
    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    m_limit = { 0, 0, m_width, m_height };
    m_tilesAcross = (m_width + tileSide - 1) / tileSide;
    const int tilesDown = (m_height + tileSide - 1) / tileSide;
    m_tiles.resize(static_cast<std::size_t>(m_tilesAcross) * static_cast<std::size_t>(tilesDown));
    return true;
}

void HVRasterLayer::touch(int top, int bottom, int left, int right)
{
    for (int row = top / tileSide; row <= (bottom - 1) / tileSide; ++row) {
        for (int column = left / tileSide; column <= (right - 1) / tileSide; ++column) {
            auto& tile = m_tiles[static_cast<std::size_t>(row * m_tilesAcross + column)];
            if (tile.empty())
                tile.assign(static_cast<std::size_t>(tileSide * tileSide * 4), 0);
        }
    }
}

std::uint8_t* HVRasterLayer::pixelAt(int row, int column)
{
    // Rows and columns are never negative: unsigned, the divisions are shifts.
    const auto r = static_cast<unsigned>(row);
    const auto c = static_cast<unsigned>(column);
    constexpr auto side = static_cast<unsigned>(tileSide);
    auto& tile = m_tiles[static_cast<std::size_t>(r / side) * static_cast<std::size_t>(m_tilesAcross) + c / side];
    return tile.data() + static_cast<std::size_t>(((r % side) * side + c % side) * 4);
}

namespace {

// Where each channel of a native-endian 0xAARRGGBB word lies in memory.
constexpr bool littleEndian = std::endian::native == std::endian::little;
constexpr std::size_t alphaByte = littleEndian ? 3 : 0;
constexpr std::size_t redByte = littleEndian ? 2 : 1;
constexpr std::size_t greenByte = littleEndian ? 1 : 2;
constexpr std::size_t blueByte = littleEndian ? 0 : 3;

// Premultiplied source colour in 0...255 units, laid over one pixel with coverage c.
struct Source {
    float red = 0, green = 0, blue = 0, alpha = 0;

    static Source of(const platform::Color& color)
    {
        const double a = std::clamp(color.alpha(), 0.0, 1.0);
        return { static_cast<float>(255 * std::clamp(color.red(), 0.0, 1.0) * a), static_cast<float>(255 * std::clamp(color.green(), 0.0, 1.0) * a),
            static_cast<float>(255 * std::clamp(color.blue(), 0.0, 1.0) * a), static_cast<float>(255 * a) };
    }

    void over(std::uint8_t* pixel, float c) const
    {
        const float keep = 1 - alpha * c / 255;
        const float a = std::min(alpha * c + pixel[alphaByte] * keep + 0.5f, 255.0f);
        pixel[redByte] = static_cast<std::uint8_t>(std::min(red * c + pixel[redByte] * keep + 0.5f, a));
        pixel[greenByte] = static_cast<std::uint8_t>(std::min(green * c + pixel[greenByte] * keep + 0.5f, a));
        pixel[blueByte] = static_cast<std::uint8_t>(std::min(blue * c + pixel[blueByte] * keep + 0.5f, a));
        pixel[alphaByte] = static_cast<std::uint8_t>(a);
    }
};

// Below this radius (in pixels) the one-pixel ramp overstates a disc's area
// enough to show, so the coverage is scaled to the true area.
constexpr double smallRadius = 2;

// The pixels (left, top, right, bottom) within `limit` that the disc of
// radius `r` centred on `cx`, `cy` (pixels, y downward) may touch; nothing
// when it is not finite or touches none of them.
std::optional<std::array<int, 4>> discBox(double cx, double cy, double r, std::array<int, 4> limit)
{
    if (!std::isfinite(cx) || !std::isfinite(cy) || !(r > 0) || !std::isfinite(r))
        return std::nullopt;
    const double outer = r + 0.5;
    auto within = [](double v, int low, int high) { return std::clamp(v, static_cast<double>(low), static_cast<double>(high)); };
    const double x0 = within(std::floor(cx - outer), limit[0], limit[2]);
    const double x1 = within(std::ceil(cx + outer), limit[0], limit[2]);
    const double y0 = within(std::floor(cy - outer), limit[1], limit[3]);
    const double y1 = within(std::ceil(cy + outer), limit[1], limit[3]);
    if (x1 <= x0 || y1 <= y0)
        return std::nullopt;
    return std::array<int, 4> { static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1) };
}

// Hands `lay` (row, column, coverage 0...1) each pixel within `limit` the
// disc covers, with how much it covers it: as a ramp one pixel wide across
// the edge, scaled to the true area for a small disc that `limit` does not
// cut. `scratch` holds a small disc's coverage.
template <typename Lay>
void coverDisc(double cx, double cy, double r, std::array<int, 4> limit, std::vector<float>& scratch, Lay&& lay)
{
    const auto box = discBox(cx, cy, r, limit);
    if (!box)
        return;
    const auto [left, top, right, bottom] = *box;
    const int columns = right - left;
    const int rows = bottom - top;
    const double outer = r + 0.5;
    // Coverage of a pixel whose centre lies d from the disc's: how far it is
    // inside the edge, as a ramp one pixel wide.
    auto coverage = [r](double d) { return std::clamp(r - d + 0.5, 0.0, 1.0); };

    if (r < smallRadius) {
        scratch.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0.0f);
        double total = 0;
        for (int j = 0; j < rows; ++j) {
            for (int i = 0; i < columns; ++i) {
                const double dx = left + i + 0.5 - cx;
                const double dy = top + j + 0.5 - cy;
                const double c = coverage(std::sqrt(dx * dx + dy * dy));
                scratch[static_cast<std::size_t>(j * columns + i)] = static_cast<float>(c);
                total += c;
            }
        }
        // Cut by the limit, a disc keeps its ramp as it is.
        const bool inside = cx - outer >= limit[0] && cy - outer >= limit[1] && cx + outer <= limit[2] && cy + outer <= limit[3];
        const double area = std::numbers::pi * r * r;
        const float gain = static_cast<float>(inside && total > area ? area / total : 1.0);
        for (int j = 0; j < rows; ++j) {
            for (int i = 0; i < columns; ++i) {
                const float c = scratch[static_cast<std::size_t>(j * columns + i)] * gain;
                if (c > 0)
                    lay(top + j, left + i, c);
            }
        }
        return;
    }

    // Larger discs row by row: a fully covered run in the middle, the ramp
    // only at its two ends.
    const double inner = r - 0.5;
    for (int j = 0; j < rows; ++j) {
        const double dy = top + j + 0.5 - cy;
        const double reach2 = outer * outer - dy * dy;
        if (reach2 <= 0)
            continue;
        const double reach = std::sqrt(reach2);
        const int from = static_cast<int>(std::clamp(std::floor(cx - reach - 0.5), static_cast<double>(left), static_cast<double>(right)));
        const int to = static_cast<int>(std::clamp(std::ceil(cx + reach - 0.5), static_cast<double>(left), static_cast<double>(right)));
        double solid = -1;
        if (inner * inner > dy * dy)
            solid = std::sqrt(inner * inner - dy * dy);
        for (int i = from; i < to; ++i) {
            const double dx = i + 0.5 - cx;
            if (std::fabs(dx) <= solid) {
                lay(top + j, i, 1.0f);
                continue;
            }
            const double c = coverage(std::sqrt(dx * dx + dy * dy));
            if (c > 0)
                lay(top + j, i, static_cast<float>(c));
        }
    }
}

} // namespace

void HVRasterLayer::fillDisc(platform::Point centre, double diameter, const platform::Color& color)
{
    if (!active())
        return;
    // In layer pixels, x rightward from the left edge, y downward from the top row.
    const double cx = (centre.x - m_area.minX()) * m_scale;
    const double cy = (m_area.maxY() - centre.y) * m_scale;
    const double r = diameter / 2 * m_scale;
    const auto box = discBox(cx, cy, r, { 0, 0, m_width, m_height });
    if (!box)
        return;
    const auto [left, top, right, bottom] = *box;
    const Source source = Source::of(color);
    touch(top, bottom, left, right);
    coverDisc(cx, cy, r, { 0, 0, m_width, m_height }, m_coverage,
        [&](int row, int column, float c) { source.over(pixelAt(row, column), c); });
}

platform::Point HVRasterLayer::toPixels(platform::Point p) const
{
    return { (p.x - m_area.minX()) * m_scale, (m_area.maxY() - p.y) * m_scale };
}

void HVRasterLayer::coverSegment(platform::Point a, platform::Point b, double half, bool buttStart, bool buttEnd)
{
    const auto piece = HVStrokePiece::make(a, b, half, buttStart, buttEnd, m_limit);
    if (!piece)
        return;
    // Room for the levels of three columns past the last.
    const auto columns = static_cast<std::size_t>(std::max(m_limit[2], 0)) + 4;
    if (m_runLevels.size() < columns)
        m_runLevels.resize(columns);
    for (int row = piece->top(); row < piece->bottom(); ++row) {
        const HVStrokePiece::Row at = piece->row(row);
        if (at.to <= at.from)
            continue;
        piece->levelsWide(at, at.from, at.to, m_runLevels.data());
        for (int column = at.from; column < at.to; ++column) {
            const std::uint8_t level = m_runLevels[static_cast<std::size_t>(column - at.from)];
            if (level == 0)
                continue;
            // In 255ths, as the pixels keep it: a byte a pixel stays in the caches.
            std::uint8_t& covered = m_strokeCoverage[coverageAt(m_width, row, column)];
            if (covered == 0)
                m_covered.push_back({ static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(column) });
            covered = std::max(covered, level);
        }
    }
}

void HVRasterLayer::flatten(const std::array<platform::Point, 4>& p, std::vector<platform::Point>& points)
{
    // As many equal steps of the parameter as keep every segment within a
    // tenth of a pixel of the curve: with second differences of at most M
    // the chords stray up to 0.75 M / n².
    const double m = std::max(std::hypot(p[0].x - 2 * p[1].x + p[2].x, p[0].y - 2 * p[1].y + p[2].y),
        std::hypot(p[1].x - 2 * p[2].x + p[3].x, p[1].y - 2 * p[2].y + p[3].y));
    const int segments = static_cast<int>(std::clamp(std::ceil(std::sqrt(7.5 * m)), 1.0, 1024.0));
    auto at = [&](double t) {
        const double u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        return platform::Point { a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x, a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y };
    };
    points.clear();
    points.push_back(p[0]);
    for (int i = 1; i <= segments; ++i)
        points.push_back(at(static_cast<double>(i) / segments));
}

void HVRasterLayer::strokeCurve(const Curve& curve, double width)
{
    if (!active())
        return;
    std::array<platform::Point, 4> p;
    for (std::size_t i = 0; i < p.size(); ++i)
        p[i] = toPixels(curve.points[i]);
    const double half = width / 2 * m_scale;
    for (const platform::Point& q : p) {
        if (!std::isfinite(q.x) || !std::isfinite(q.y))
            return;
    }
    if (!(half > 0) || !std::isfinite(half))
        return;
    m_strokeCoverage.resize(coverageSize(m_width, m_height), 0);

    flatten(p, m_devicePoints);
    for (std::size_t i = 1; i < m_devicePoints.size(); ++i)
        coverSegment(m_devicePoints[i - 1], m_devicePoints[i], half, i == 1, i + 1 == m_devicePoints.size());

    const Source source = Source::of(curve.color);
    for (const Covered pixel : m_covered) {
        std::uint8_t& covered = m_strokeCoverage[coverageAt(m_width, pixel.row, pixel.column)];
        auto& tile = m_tiles[static_cast<std::size_t>(pixel.row / tileSide) * static_cast<std::size_t>(m_tilesAcross) + pixel.column / tileSide];
        if (tile.empty())
            tile.assign(static_cast<std::size_t>(tileSide * tileSide * 4), 0);
        source.over(tile.data() + static_cast<std::size_t>(((pixel.row % tileSide) * tileSide + pixel.column % tileSide) * 4), covered / 255.0f);
        covered = 0;
    }
    m_covered.clear();
}

void HVRasterLayer::drawInto(platform::GraphicsContext& context)
{
    if (!active())
        return;
    const double side = tileSide / m_scale;
    std::size_t drawn = 0;
    for (std::size_t index = 0; index < m_tiles.size(); ++index) {
        const auto& tile = m_tiles[index];
        if (tile.empty())
            continue;
        if (drawn == m_tileBitmaps.size())
            m_tileBitmaps.emplace_back();
        auto& bitmap = m_tileBitmaps[drawn];
        if (!bitmap || bitmap->backingScale() != m_scale)
            bitmap = platform::BitmapContext::make(tileSide, tileSide, m_scale);
        if (!bitmap || !bitmap->replacePremultipliedPixels(tile.data(), tile.size(), static_cast<std::size_t>(tileSide) * 4))
            continue;
        ++drawn;
        const auto row = static_cast<double>(index / static_cast<std::size_t>(m_tilesAcross));
        const auto column = static_cast<double>(index % static_cast<std::size_t>(m_tilesAcross));
        context.drawBitmap(*bitmap, { m_area.minX() + column * side, m_area.maxY() - (row + 1) * side, side, side });
    }
    end();
}

void HVRasterLayer::end()
{
    m_tiles.clear();
    m_tilesAcross = 0;
    m_width = 0;
    m_height = 0;
}

bool HVRasterLayer::fillDiscsIntoPixels(platform::GraphicsContext& context, const std::vector<Disc>& discs)
{
    const auto target = directTarget(context);
    if (!target)
        return false;
    // Every disc's reach in device pixels: the pixels handed out, and all
    // that the frame counts as changed.
    const double scale = target->toDevice.a;
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Disc& d : discs) {
        const platform::Point c = target->device(d.centre);
        const double reach = d.diameter / 2 * scale + 1;
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(reach) || !(d.diameter > 0))
            continue;
        x0 = std::min(x0, c.x - reach);
        x1 = std::max(x1, c.x + reach);
        y0 = std::min(y0, c.y - reach);
        y1 = std::max(y1, c.y + reach);
    }
    if (!(x0 <= x1) || !(y0 <= y1))
        return true; // no disc with an area: nothing to draw
    const auto pixels = target->bitmap->beginDirectDrawing(
        platform::PixelRect::covering(x0, y0, x1, y1, { 0, 0, target->bitmap->pixelWidth(), target->bitmap->pixelHeight() }));
    if (!pixels)
        return false;
    const std::array<int, 4> limit { pixels->bounds.left, pixels->bounds.top, pixels->bounds.right, pixels->bounds.bottom };
    const double alpha = context.alpha();
    m_reached.begin(pixels->bounds);
    for (const Disc& d : discs) {
        const std::uint32_t source = premultipliedWord(d.color, alpha);
        if (source == 0)
            continue;
        const platform::Point c = target->device(d.centre);
        if (const auto box = discBox(c.x, c.y, d.diameter / 2 * scale, limit))
            m_reached.reach((*box)[1], (*box)[3], (*box)[0], (*box)[2]);
        coverDisc(c.x, c.y, d.diameter / 2 * scale, limit, m_coverage, [&](int row, int column, float coverage) {
            const auto level = static_cast<std::uint32_t>(coverage * 255 + 0.5f);
            if (level != 0)
                layPixelWordOver(pixels->row(row)[column], source, level);
        });
    }
    target->bitmap->endDirectDrawing(m_reached.region());
    return true;
}

} // namespace hv
