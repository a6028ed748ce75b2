#include "Platform/Graphics/Text/TextStamp.h"

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/CairoBackend.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Text/PangoColor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// The glyph as the layout draws it in its own colour at full alpha, its
// origin on the whole pixel (glyphPixelX, glyphPixelY) of the bitmap (y down).
struct TextStamp::Pixels {
    std::vector<std::uint32_t> rows;
    cairo_surface_t* surface = nullptr;
    Point glyphOrigin;      // in layout space
    int glyphPixelX = 0;
    int glyphPixelY = 0;

    Pixels() = default;
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;
    ~Pixels()
    {
        if (surface)
            cairo_surface_destroy(surface);
    }
};

namespace {

// Room around the ink for antialiasing that reaches past it.
constexpr int margin = 2;
// Larger texts are drawn from their layout.
constexpr double largestSide = 512;

// Opaque white (true) or opaque black (false): the colours whose glyphs
// stamp exactly at any alpha.
std::optional<bool> greyOf(const Color& color)
{
    if (color.alpha() != 1)
        return std::nullopt;
    for (const bool white : { true, false }) {
        const double level = white ? 1 : 0;
        if (color.red() == level && color.green() == level && color.blue() == level)
            return white;
    }
    return std::nullopt;
}

// Whether the pixels are the glyph's coverage in the colour alone: a glyph
// of colours of its own (an emoji) is composited another way.
bool isCoverage(const std::vector<std::uint32_t>& rows, bool white)
{
    return std::all_of(rows.begin(), rows.end(), [white](std::uint32_t pixel) {
        const std::uint32_t a = pixel >> 24;
        const std::uint32_t grey = white ? a : 0;
        return ((pixel >> 16) & 0xFF) == grey && ((pixel >> 8) & 0xFF) == grey && (pixel & 0xFF) == grey;
    });
}

std::shared_ptr<const TextStamp::Pixels> stampPixels(const TextLayout& layout)
{
    const std::vector<Point> origins = layout.glyphOrigins();
    const Rect ink = layout.inkBounds();
    const AttributedString& string = layout.string();
    const std::optional<bool> white = greyOf(string.firstStyle().color);
    if (string.runs().size() != 1 || !white || origins.size() != 1 || ink.isEmpty() || ink.width() > largestSide || ink.height() > largestSide)
        return nullptr;
    auto pixels = std::make_shared<TextStamp::Pixels>();
    pixels->glyphOrigin = origins.front();
    const Point o = pixels->glyphOrigin;
    pixels->glyphPixelX = static_cast<int>(std::ceil(o.x - ink.minX())) + margin;
    pixels->glyphPixelY = static_cast<int>(std::ceil(ink.maxY() - o.y)) + margin;
    const int width = pixels->glyphPixelX + static_cast<int>(std::ceil(ink.maxX() - o.x)) + margin;
    const int height = pixels->glyphPixelY + static_cast<int>(std::ceil(o.y - ink.minY())) + margin;
    pixels->rows.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    auto context = BitmapContext::makeDrawingInto(pixels->rows.data(), width, height, width * 4);
    if (!context)
        return nullptr;
    // Glyph origins are in Pango's units (1/1024 point), so the glyph lands
    // exactly on the chosen pixel.
    layout.draw(*context, Point { pixels->glyphPixelX - o.x, height - pixels->glyphPixelY - o.y });
    (void)context->premultipliedPixels();
    context.reset();
    if (!isCoverage(pixels->rows, *white))
        return nullptr;
    pixels->surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels->rows.data()), CAIRO_FORMAT_ARGB32, width, height,
        width * 4);
    if (cairo_surface_status(pixels->surface) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return pixels;
}

// Whether user space maps to whole device pixels without turning or
// scaling: y flipped, one pixel per point, and the target's offset whole.
bool stampsUpright(cairo_t* cr, const CairoSurfaceAccess& access)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double offsetX = 0, offsetY = 0, scaleX = 1, scaleY = 1;
    cairo_surface_t* target = cairo_get_group_target(cr);
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    return access.pixelScale == 1 && m.xx == 1 && m.yx == 0 && m.xy == 0 && m.yy == -1 && scaleX == 1 && scaleY == 1
        && offsetX == std::floor(offsetX) && offsetY == std::floor(offsetY);
}

// Cairo keeps the point a layout is shown from in its fixed-point device
// coordinates (1/256 pixel) and puts every glyph down on the whole pixel
// nearest to where it then falls.
double fixedPoint(double device)
{
    return std::nearbyint(std::clamp(device, -1.0e7, 1.0e7) * 256) / 256;
}

int wholePixel(double device)
{
    return static_cast<int>(std::floor(device + 0.5));
}

void drawLayout(const TextLayout& layout, GraphicsContext& context, Point origin, double alpha)
{
    if (alpha == 1) {
        layout.draw(context, origin);
        return;
    }
    const auto fadedStyle = [alpha](TextStyle style) {
        style.color = style.color.withAlpha(style.color.alpha() * alpha);
        return style;
    };
    const AttributedString& string = layout.string();
    const std::vector<AttributedString::Run>& runs = string.runs();
    AttributedString faded(string.text().substr(0, runs.empty() ? 0 : runs.front().length), fadedStyle(string.firstStyle()));
    for (std::size_t i = 1; i < runs.size(); ++i)
        faded.append(string.text().substr(runs[i].start, runs[i].length), fadedStyle(runs[i].style));
    TextLayout(faded, layout.width()).draw(context, origin);
}

} // namespace

TextStamp::TextStamp(TextLayout layout)
    : m_layout(std::move(layout))
    , m_pixels(stampPixels(m_layout))
{
}

void TextStamp::draw(GraphicsContext& context, Point origin, double alpha) const
{
    if (!context.drawsText())
        return;
    if (!m_pixels) {
        drawLayout(m_layout, context, origin, alpha);
        return;
    }
    Rect ink = m_layout.inkBounds();
    ink.origin = { ink.origin.x + origin.x, ink.origin.y + origin.y };
    CairoSurfaceAccess* access = context.backend(ink.insetBy(-1, -1));
    if (!access || !access->cairo || !stampsUpright(access->cairo, *access)) {
        drawLayout(m_layout, context, origin, alpha);
        return;
    }
    cairo_t* cr = access->cairo;
    // Pango shows a line from the top-left corner of its box.
    const double boxHeight = m_layout.size().height;
    double x = origin.x;
    double y = origin.y + boxHeight;
    cairo_user_to_device(cr, &x, &y);
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(cairo_get_group_target(cr), &offsetX, &offsetY);
    const Point glyph = m_pixels->glyphOrigin;
    const double left = wholePixel(fixedPoint(x + offsetX) + glyph.x) - m_pixels->glyphPixelX - offsetX;
    const double top = wholePixel(fixedPoint(y + offsetY) + boxHeight - glyph.y) - m_pixels->glyphPixelY - offsetY;
    // The alpha the layout's opaque colour would be drawn with, in Pango's steps.
    const double textAlpha = toAlpha16(alpha * access->alpha) / 65535.0;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, m_pixels->surface, left, top);
    cairo_paint_with_alpha(cr, textAlpha);
    cairo_restore(cr);
}

} // namespace platform
