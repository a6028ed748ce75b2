#include "HVCoreScreenSaver/HVRasterLayer.h"

#include "HVCoreScreenSaver/HVPixelOver.h"

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/StrokeStyle.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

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
    if (curves.empty())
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
        context.setFillColor(polygon.fill);
        context.fillPath(edge);
        if (polygon.outline.alpha() > 0 && outlineWidth > 0) {
            context.setStrokeColor(polygon.outline);
            context.strokePath(edge);
        }
    }
}

namespace {

// a × b / 255 for each of the two bytes at bits 0 and 16 of `pair`, rounded.
std::uint32_t scaledPair(std::uint32_t pair, std::uint32_t b)
{
    const std::uint32_t t = pair * b + 0x00800080;
    return ((t + ((t >> 8) & 0x00ff00ff)) >> 8) & 0x00ff00ff;
}

// A premultiplied 0xAARRGGBB word times b / 255.
std::uint32_t scaledPixel(std::uint32_t pixel, std::uint32_t b)
{
    return scaledPair(pixel & 0x00ff00ff, b) | (scaledPair((pixel >> 8) & 0x00ff00ff, b) << 8);
}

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

// Source-over of a premultiplied word laid `level` 255ths over `target`:
// premultiplied, so the sum never passes 255 a byte.
// A premultiplied source at `level` 255ths of its strength.
std::uint32_t laidAt(std::uint32_t source, std::uint32_t level)
{
    return level == 255 ? source : scaledPixel(source, level);
}

// Source-over of an already scaled premultiplied word.
void layLaid(std::uint32_t& target, std::uint32_t laid)
{
    target = laid >= 0xff000000u ? laid : laid + scaledPixel(target, 255 - (laid >> 24));
}

void layOver(std::uint32_t& target, std::uint32_t source, std::uint32_t level)
{
    layLaid(target, laidAt(source, level));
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

// Adds the edge a→b to a buffer of `rows` rows, `stride` floats apart, for
// pixels 0...columns across (two more columns take what an edge adds past
// the last). Row by row, the parts of the edge left of the columns are laid
// along their left side, where they cover the pixels as they would from
// further out, and the parts right of them along the right side, where they
// cover none. `spans` (one a row) widen to the entries changed.
void accumulateEdge(float* area, std::size_t stride, int rows, double columns, platform::Point a, platform::Point b, std::array<int, 2>* spans)
{
    if (!(a.y != b.y))
        return;
    double direction = 1;
    if (a.y > b.y) {
        std::swap(a, b);
        direction = -1;
    }
    const double slope = (b.x - a.x) / (b.y - a.y);
    const double yTop = std::max(a.y, 0.0);
    const double yBottom = std::min(b.y, static_cast<double>(rows));
    if (!(yTop < yBottom))
        return;
    // From each end, so that far points lose no more than they must; a
    // value that is not a number ends on the left side.
    auto xAt = [&](double y) { return y == a.y ? a.x : y == b.y ? b.x : a.x + (y - a.y) * slope; };
    auto inside = [columns](double x) { return x >= 0 ? std::min(x, columns) : 0.0; };
    const int endRow = static_cast<int>(std::ceil(yBottom));
    for (int row = static_cast<int>(yTop); row < endRow; ++row) {
        float* line = area + static_cast<std::size_t>(row) * stride;
        const double y0 = std::max(static_cast<double>(row), yTop);
        const double y1 = std::min(row + 1.0, yBottom);
        const double d = (y1 - y0) * direction;
        const double xa = xAt(y0);
        const double xb = xAt(y1);
        if (xa >= 0 && xa <= columns && xb >= 0 && xb <= columns) {
            accumulatePiece(line, xa, xb, d, spans[row]);
            continue;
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
            accumulatePiece(line, at(cuts[k]), at(cuts[k + 1]), d * (cuts[k + 1] - cuts[k]), spans[row]);
    }
}

} // namespace

void HVRasterLayer::beginPixels(int width, int height, std::array<int, 4> limit)
{
    end();
    m_width = width;
    m_height = height;
    m_limit = limit;
    m_strokeCoverage.resize(coverageSize(m_width, m_height), 0);
}

void HVRasterLayer::layCovered(std::uint32_t* rows, int bytesPerRow, std::uint32_t source)
{
    auto pixel = [&](Covered at) {
        return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(rows) + std::ptrdiff_t(at.row) * bytesPerRow) + at.column;
    };
    // A thin line's pixels lie a row apart, so nearly every one is a
    // fetch from memory: asked for well before they are needed.
    constexpr std::size_t ahead = 24;
    // A long line's pixels share a few hundred levels: the source at each
    // is worked out once.
    std::array<std::uint32_t, 256> laid;
    const bool shared = m_covered.size() >= 4 * laid.size();
    if (shared) {
        for (std::uint32_t level = 0; level < laid.size(); ++level)
            laid[level] = laidAt(source, level);
    }
    for (std::size_t k = 0; k < m_covered.size(); ++k) {
        if (k + ahead < m_covered.size())
            __builtin_prefetch(pixel(m_covered[k + ahead]), 1);
        const Covered at = m_covered[k];
        std::uint8_t& covered = m_strokeCoverage[coverageAt(m_width, at.row, at.column)];
        layLaid(*pixel(at), shared ? laid[covered] : laidAt(source, covered));
        covered = 0;
    }
    m_covered.clear();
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
    const auto [limitLeft, limitTop, limitRight, limitBottom] = m_limit;
    auto within = [](double v, int low, int high) { return static_cast<int>(std::clamp(v, static_cast<double>(low), static_cast<double>(high))); };
    const int left = within(std::floor(x0), limitLeft, limitRight);
    const int right = within(std::ceil(x1), limitLeft, limitRight);
    const int top = within(std::floor(y0), limitTop, limitBottom);
    const int bottom = within(std::ceil(y1), limitTop, limitBottom);
    if (right <= left || bottom <= top)
        return;
    const int columns = right - left;
    const int height = bottom - top;
    // Two columns more: an edge on the right side adds past it. The buffer
    // is all zero between polygons: each row is cleared as it is read.
    const auto stride = static_cast<std::size_t>(columns) + 2;
    if (m_polygonArea.size() < stride * static_cast<std::size_t>(height))
        m_polygonArea.resize(stride * static_cast<std::size_t>(height), 0.0f);
    m_rowSpans.assign(static_cast<std::size_t>(height), { columns + 2, -1 });
    const platform::Point origin { static_cast<double>(left), static_cast<double>(top) };
    for (std::size_t i = 0; i < points.size(); ++i) {
        const platform::Point a = points[i];
        const platform::Point b = points[(i + 1) % points.size()];
        accumulateEdge(m_polygonArea.data(), stride, height, columns, { a.x - origin.x, a.y - origin.y }, { b.x - origin.x, b.y - origin.y },
            m_rowSpans.data());
    }
    auto lineAt = [&](int row) {
        return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(rows) + std::ptrdiff_t(top + row) * bytesPerRow) + left;
    };
    // Rows lie far apart in memory: the pixels of those a few rows on are
    // asked for while this one is laid.
    constexpr int ahead = 3;
    auto prefetchRow = [&](int row) {
        const auto [first, last] = m_rowSpans[static_cast<std::size_t>(row)];
        const std::uint32_t* line = lineAt(row);
        for (int column = first; column <= std::min(last, columns - 1); column += 16)
            __builtin_prefetch(line + column, 1);
    };
    for (int row = 0; row < std::min(ahead, height); ++row)
        prefetchRow(row);
    for (int row = 0; row < height; ++row) {
        if (row + ahead < height)
            prefetchRow(row + ahead);
        const auto [first, last] = m_rowSpans[static_cast<std::size_t>(row)];
        if (last < first)
            continue;
        float* area = m_polygonArea.data() + static_cast<std::size_t>(row) * stride;
        std::uint32_t* line = lineAt(row);
        // Left of the first entry an edge changed nothing is covered, and
        // past the last the edges have cancelled out. Between the entries
        // edges changed the coverage stays as it is: each such run is laid
        // at once, an opaque inside as a plain fill.
        const int end = std::min(last + 1, columns);
        float sum = 0;
        int column = first;
        while (column < end) {
            sum += area[column];
            int next = column + 1;
            while (next < end && area[next] == 0.0f)
                ++next;
            const auto level = static_cast<std::uint32_t>(std::min(std::fabs(sum), 1.0f) * 255 + 0.5f);
            if (level == 255 && source >= 0xff000000u) {
                std::fill(line + column, line + next, source);
            } else if (level != 0) {
                for (int c = column; c < next; ++c)
                    layOver(line[c], source, level);
            }
            column = next;
        }
        std::fill(area + first, area + last + 1, 0.0f);
    }
}

bool HVRasterLayer::strokeIntoPixels(platform::GraphicsContext& context, const std::vector<Polyline>& polylines, double width)
{
    if (!(width > 0))
        return false;
    const auto drawing = beginDirectDrawing(context, polylines, width);
    if (!drawing)
        return false;
    const auto& [target, pixels, half] = *drawing;
    beginPixels(pixels.width, pixels.height, { pixels.bounds.left, pixels.bounds.top, pixels.bounds.right, pixels.bounds.bottom });
    const double alpha = context.alpha();
    for (const Polyline& line : polylines) {
        const std::size_t n = line.points.size();
        for (std::size_t i = 0; i + 1 < n; ++i)
            coverSegment(target.device(line.points[i]), target.device(line.points[i + 1]), half, !line.closed && i == 0, !line.closed && i + 2 == n);
        if (line.closed && n > 1)
            coverSegment(target.device(line.points[n - 1]), target.device(line.points[0]), half, false, false);
        layCovered(pixels.rows, pixels.bytesPerRow, premultipliedWord(line.color, alpha));
    }
    target.bitmap->endDirectDrawing();
    end();
    return true;
}

bool HVRasterLayer::fillIntoPixels(platform::GraphicsContext& context, const std::vector<Polygon>& polygons, double outlineWidth)
{
    const auto drawing = beginDirectDrawing(context, polygons, outlineWidth);
    if (!drawing)
        return false;
    const auto& [target, pixels, half] = *drawing;
    beginPixels(pixels.width, pixels.height, { pixels.bounds.left, pixels.bounds.top, pixels.bounds.right, pixels.bounds.bottom });
    const double alpha = context.alpha();
    for (const Polygon& polygon : polygons) {
        m_devicePoints.clear();
        for (const platform::Point p : polygon.points)
            m_devicePoints.push_back(target.device(p));
        layPolygon(pixels.rows, pixels.bytesPerRow, m_devicePoints, premultipliedWord(polygon.fill, alpha));
        const std::uint32_t outline = premultipliedWord(polygon.outline, alpha);
        const std::size_t n = m_devicePoints.size();
        if (outline == 0 || half == 0 || n < 2)
            continue;
        for (std::size_t i = 0; i < n; ++i)
            coverSegment(m_devicePoints[i], m_devicePoints[(i + 1) % n], half, false, false);
        layCovered(pixels.rows, pixels.bytesPerRow, outline);
    }
    target.bitmap->endDirectDrawing();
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
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // A segment of no length has no direction; its neighbours cover the spot.
    if (!(length > 0))
        return;
    const double ux = dx / length;
    const double uy = dy / length;
    // Nothing beyond this distance from the line or past its ends is touched.
    const double band = half + 0.5;
    // Across a line under a pixel wide the ramp would cover (half + 0.5)²
    // where the line covers 2 × half: scaled to the line's own width.
    const double gain = half < 0.5 ? 2 * half / (band * band) : 1.0;
    const auto [limitLeft, limitTop, limitRight, limitBottom] = m_limit;
    const int top = static_cast<int>(std::clamp(std::floor(std::min(a.y, b.y) - band), static_cast<double>(limitTop), static_cast<double>(limitBottom)));
    const int bottom = static_cast<int>(std::clamp(std::ceil(std::max(a.y, b.y) + band), static_cast<double>(limitTop), static_cast<double>(limitBottom)));
    const double firstColumn = std::clamp(std::floor(std::min(a.x, b.x) - band), static_cast<double>(limitLeft), static_cast<double>(limitRight));
    const double endColumn = std::clamp(std::ceil(std::max(a.x, b.x) + band), static_cast<double>(limitLeft), static_cast<double>(limitRight));
    constexpr double flat = 1e-9;
    // Multiplied by rather than divided by, row after row: the column range
    // reaches half a pixel past where the line's coverage ends, so rounding
    // in it never drops a pixel the line covers.
    const double overUy = 1 / uy;
    const double overUx = 1 / ux;
    for (int row = top; row < bottom; ++row) {
        const double py = row + 0.5 - a.y;
        // The columns (as x from a) where |px uy - py ux| <= band ...
        double low = -1e300, high = 1e300;
        if (std::fabs(uy) > flat) {
            const double p1 = (py * ux - band) * overUy, p2 = (py * ux + band) * overUy;
            low = std::min(p1, p2);
            high = std::max(p1, p2);
        } else if (std::fabs(py * ux) > band) {
            continue;
        }
        // ... and -band <= px ux + py uy <= length + band.
        if (std::fabs(ux) > flat) {
            const double p1 = (-band - py * uy) * overUx, p2 = (length + band - py * uy) * overUx;
            low = std::max(low, std::min(p1, p2));
            high = std::min(high, std::max(p1, p2));
        } else if (py * uy < -band || py * uy > length + band) {
            continue;
        }
        const int from = static_cast<int>(std::clamp(std::floor(low + a.x - 0.5), firstColumn, endColumn));
        const int to = static_cast<int>(std::clamp(std::ceil(high + a.x + 0.5), firstColumn, endColumn));
        for (int column = from; column < to; ++column) {
            const double px = column + 0.5 - a.x;
            const double along = px * ux + py * uy;
            const double across = std::fabs(px * uy - py * ux);
            if (across >= band)
                continue;
            // Coverage across the line, then cut square at a butt end or
            // rounded elsewhere, so the segments join.
            const double side = std::min(band - across, 1.0);
            double c = side;
            if (along < 0)
                c = buttStart ? side * std::clamp(0.5 + along, 0.0, 1.0) : std::min(band - std::sqrt(along * along + across * across), 1.0);
            else if (along > length)
                c = buttEnd ? side * std::clamp(0.5 - (along - length), 0.0, 1.0)
                            : std::min(band - std::sqrt((along - length) * (along - length) + across * across), 1.0);
            if (c <= 0)
                continue;
            c *= gain;
            // In 255ths, as the pixels keep it: a byte a pixel stays in the caches.
            const auto level = static_cast<std::uint8_t>(c * 255 + 0.5);
            if (level == 0)
                continue;
            std::uint8_t& covered = m_strokeCoverage[coverageAt(m_width, row, column)];
            if (covered == 0)
                m_covered.push_back({ static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(column) });
            covered = std::max(covered, level);
        }
    }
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

    // Flattened into as many equal steps of the parameter as keep every
    // segment within a tenth of a pixel of the curve: with second
    // differences of at most M the chords stray up to 0.75 M / n².
    const double m = std::max(std::hypot(p[0].x - 2 * p[1].x + p[2].x, p[0].y - 2 * p[1].y + p[2].y),
        std::hypot(p[1].x - 2 * p[2].x + p[3].x, p[1].y - 2 * p[2].y + p[3].y));
    const int segments = static_cast<int>(std::clamp(std::ceil(std::sqrt(7.5 * m)), 1.0, 1024.0));
    auto at = [&](double t) {
        const double u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        return platform::Point { a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x, a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y };
    };
    platform::Point from = p[0];
    for (int i = 1; i <= segments; ++i) {
        const platform::Point to = at(static_cast<double>(i) / segments);
        coverSegment(from, to, half, i == 1, i == segments);
        from = to;
    }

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
    for (const Disc& d : discs) {
        const std::uint32_t source = premultipliedWord(d.color, alpha);
        if (source == 0)
            continue;
        const platform::Point c = target->device(d.centre);
        coverDisc(c.x, c.y, d.diameter / 2 * scale, limit, m_coverage, [&](int row, int column, float coverage) {
            const auto level = static_cast<std::uint32_t>(coverage * 255 + 0.5f);
            if (level != 0)
                layPixelWordOver(pixels->row(row)[column], source, level);
        });
    }
    target->bitmap->endDirectDrawing();
    return true;
}

} // namespace hv
