/*
 * Turns a list of circles into pixels by arithmetic and hands them to the drawing context as
 * images. fillDiscs() measures the list, then runs begin(), one fillDisc() per circle and
 * drawInto(), in that order; if begin() refuses, it draws each circle as an ellipse instead. A
 * width above zero is what marks a layer as open: fillDisc() and drawInto() return at once without
 * one, and drawInto() closes it. User space has y upward while tile rows count downward, so both
 * flip y against the top of the layer's area.
 */
#include "HVCoreScreenSaver/HVDiscRaster.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace hv {

void HVDiscRaster::fillDiscs(platform::GraphicsContext& context, const std::vector<Disc>& discs)
{
    if (discs.empty())
        return;
    // A NaN in the first centre sticks through every std::min and std::max, so begin() refuses and
    // the paths are used. In a later disc it loses each comparison, and fillDisc() skips that
    // disc.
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

bool HVDiscRaster::begin(platform::Rect area, double scale)
{
    // The old layer goes first, so each refusal below leaves active() false.
    m_tiles.clear();
    m_tilesAcross = 0;
    m_width = 0;
    m_height = 0;
    const double s = std::isfinite(scale) ? std::clamp(scale, 1.0, 4.0) : 1.0;
    // Rounded outward to whole pixels. At scale 2, x from 10.3 to 20.6 becomes pixels 20 to 42: a
    // width of 22 pixels, and an m_area that starts at 10 and is 11 points wide.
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
    // Rounded up so a partial tile counts: 130 pixels need (130 + 63) / 64 = 3 tiles.
    m_tilesAcross = (m_width + tileSide - 1) / tileSide;
    const int tilesDown = (m_height + tileSide - 1) / tileSide;
    // After the clear above every entry is an empty vector; touch() allocates pixels later.
    m_tiles.resize(static_cast<std::size_t>(m_tilesAcross) * static_cast<std::size_t>(tilesDown));
    return true;
}

void HVDiscRaster::touch(int top, int bottom, int left, int right)
{
    // bottom and right are exclusive, hence the minus one: rows 60 to 70 end at 69 and take tile
    // rows 0 and 1.
    for (int row = top / tileSide; row <= (bottom - 1) / tileSide; ++row) {
        for (int column = left / tileSide; column <= (right - 1) / tileSide; ++column) {
            auto& tile = m_tiles[static_cast<std::size_t>(row * m_tilesAcross + column)];
            // A tile that already has pixels is kept, or earlier discs would vanish.
            if (tile.empty())
                tile.assign(static_cast<std::size_t>(tileSide * tileSide * 4), 0);
        }
    }
}

// touch() must have filled the tile first, since an empty one has no storage to point into. With 3
// tiles across, row 70, column 130 is tile 1 * 3 + 2 = 5, at byte (6 * 64 + 2) * 4 = 1544.
std::uint8_t* HVDiscRaster::pixelAt(int row, int column)
{
    auto& tile = m_tiles[static_cast<std::size_t>((row / tileSide) * m_tilesAcross + column / tileSide)];
    return tile.data() + static_cast<std::size_t>(((row % tileSide) * tileSide + column % tileSide) * 4);
}

namespace {

// Premultiplied source colour in 0...255 units, laid over one pixel with coverage c.
struct Source {
    float red = 0, green = 0, blue = 0, alpha = 0;

    void over(std::uint8_t* pixel, float c) const
    {
        const float keep = 1 - alpha * c / 255;
        // The half makes the truncating cast round. Opaque red at half coverage on a clear pixel
        // gives 127.5 + 0.5 = 128 for both alpha and red.
        const float a = std::min(alpha * c + pixel[3] * keep + 0.5f, 255.0f);
        // Capping each colour at the new alpha keeps the pixel validly premultiplied despite
        // rounding.
        pixel[0] = static_cast<std::uint8_t>(std::min(red * c + pixel[0] * keep + 0.5f, a));
        pixel[1] = static_cast<std::uint8_t>(std::min(green * c + pixel[1] * keep + 0.5f, a));
        pixel[2] = static_cast<std::uint8_t>(std::min(blue * c + pixel[2] * keep + 0.5f, a));
        pixel[3] = static_cast<std::uint8_t>(a);
    }
};

// Below this radius (in pixels) the one-pixel ramp overstates a disc's area
// enough to show, so the coverage is scaled to the true area.
constexpr double smallRadius = 2;

} // namespace

void HVDiscRaster::fillDisc(platform::Point centre, double diameter, const platform::Color& color)
{
    if (!active())
        return;
    // In layer pixels, x rightward from the left edge, y downward from the top row.
    const double cx = (centre.x - m_area.minX()) * m_scale;
    const double cy = (m_area.maxY() - centre.y) * m_scale;
    const double r = diameter / 2 * m_scale;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !(r > 0) || !std::isfinite(r))
        return;
    const double outer = r + 0.5;
    // Clamped while still floating point, so a far-off disc cannot overflow the casts to int
    // below.
    const double x0 = std::clamp(std::floor(cx - outer), 0.0, static_cast<double>(m_width));
    const double x1 = std::clamp(std::ceil(cx + outer), 0.0, static_cast<double>(m_width));
    const double y0 = std::clamp(std::floor(cy - outer), 0.0, static_cast<double>(m_height));
    const double y1 = std::clamp(std::ceil(cy + outer), 0.0, static_cast<double>(m_height));
    if (x1 <= x0 || y1 <= y0)
        return;
    const int left = static_cast<int>(x0);
    const int top = static_cast<int>(y0);
    const int columns = static_cast<int>(x1 - x0);
    const int rows = static_cast<int>(y1 - y0);

    const double alpha = std::clamp(color.alpha(), 0.0, 1.0);
    const Source source { static_cast<float>(255 * std::clamp(color.red(), 0.0, 1.0) * alpha),
        static_cast<float>(255 * std::clamp(color.green(), 0.0, 1.0) * alpha),
        static_cast<float>(255 * std::clamp(color.blue(), 0.0, 1.0) * alpha), static_cast<float>(255 * alpha) };
    // Must precede every pixelAt() call; both branches below write inside this box.
    touch(top, top + rows, left, left + columns);
    // Coverage of a pixel whose centre lies d from the disc's: how far it is
    // inside the edge, as a ramp one pixel wide.
    auto coverage = [r](double d) { return std::clamp(r - d + 0.5, 0.0, 1.0); };

    if (r < smallRadius) {
        m_coverage.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0.0f);
        // Two passes, because the gain is known only once the whole ramp is summed. With r = 0.5
        // on a pixel's centre, that pixel gets 1 and its neighbours 0; the true area is 0.785, so
        // the gain is 0.785.
        double total = 0;
        for (int j = 0; j < rows; ++j) {
            for (int i = 0; i < columns; ++i) {
                const double c = coverage(std::hypot(left + i + 0.5 - cx, top + j + 0.5 - cy));
                m_coverage[static_cast<std::size_t>(j * columns + i)] = static_cast<float>(c);
                total += c;
            }
        }
        // Cut by the layer's edge, a disc keeps its ramp as it is.
        const bool inside = cx - outer >= 0 && cy - outer >= 0 && cx + outer <= m_width && cy + outer <= m_height;
        const double area = std::numbers::pi * r * r;
        // The gain never brightens a disc, and a total of zero is never divided by.
        const float gain = static_cast<float>(inside && total > area ? area / total : 1.0);
        for (int j = 0; j < rows; ++j) {
            for (int i = 0; i < columns; ++i) {
                const float c = m_coverage[static_cast<std::size_t>(j * columns + i)] * gain;
                if (c > 0)
                    source.over(pixelAt(top + j, left + i), c);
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
        // For r = 10, cx = 20.25 and dy = 0, the loop runs from 9 to 31. Pixel 10 gets 0.75, 11 to
        // 29 are solid and 30 gets 0.25: together 20, the diameter.
        const int from = static_cast<int>(std::clamp(std::floor(cx - reach - 0.5), x0, x1));
        const int to = static_cast<int>(std::clamp(std::ceil(cx + reach - 0.5), x0, x1));
        // Stays negative in rows beyond the inner radius, so no pixel there passes the solid test
        // and all take the ramp.
        double solid = -1;
        if (inner * inner > dy * dy)
            solid = std::sqrt(inner * inner - dy * dy);
        for (int i = from; i < to; ++i) {
            const double dx = i + 0.5 - cx;
            if (std::fabs(dx) <= solid) {
                source.over(pixelAt(top + j, i), 1.0f);
                continue;
            }
            const double c = coverage(std::sqrt(dx * dx + dy * dy));
            if (c > 0)
                source.over(pixelAt(top + j, i), static_cast<float>(c));
        }
    }
}

void HVDiscRaster::drawInto(platform::GraphicsContext& context)
{
    if (!active())
        return;
    const double side = tileSide / m_scale;
    for (std::size_t index = 0; index < m_tiles.size(); ++index) {
        if (m_tiles[index].empty())
            continue;
        const auto row = static_cast<double>(index / static_cast<std::size_t>(m_tilesAcross));
        const auto column = static_cast<double>(index % static_cast<std::size_t>(m_tilesAcross));
        // The tile's bytes are given up here, so a layer can be drawn once. A tile whose image
        // cannot be made is left out and the rest still appear.
        auto image = platform::Image::make(tileSide, tileSide, std::move(m_tiles[index]), { side, side });
        // The rectangle starts at the tile's lower edge, hence row + 1: with the top at 100 and a
        // side of 32, row 0 starts at y = 68. Tiles may stick out past the layer's right and
        // bottom edges, where their pixels stay clear.
        if (image)
            context.drawImage(*image, { m_area.minX() + column * side, m_area.maxY() - (row + 1) * side, side, side });
    }
    m_tiles.clear();
    m_tilesAcross = 0;
    m_width = 0;
    m_height = 0;
}

} // namespace hv
