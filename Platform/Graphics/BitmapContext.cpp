#include "Platform/Graphics/BitmapContext.h"

#include "Platform/Foundation/ZeroedPages.h"
#include "Platform/Graphics/BilinearImageOver.h"

#include "Platform/Graphics/CairoBackend.h"
#include "Platform/Graphics/DamageTracker.h"
#include "Platform/Graphics/Unpremultiply.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>

namespace platform {

namespace {

using CairoPattern = std::unique_ptr<cairo_pattern_t, decltype(&cairo_pattern_destroy)>;
using CairoSurface = std::shared_ptr<cairo_surface_t>;

CairoSurface adoptSurface(cairo_surface_t* s)
{
    return CairoSurface(s, cairo_surface_destroy);
}

cairo_operator_t cairoOperator(CompositingOperation op)
{
    using Op = CompositingOperation;
    switch (op) {
    case Op::sourceOver: return CAIRO_OPERATOR_OVER;
    case Op::copy: return CAIRO_OPERATOR_SOURCE;
    case Op::clear: return CAIRO_OPERATOR_CLEAR;
    case Op::sourceIn: return CAIRO_OPERATOR_IN;
    case Op::sourceOut: return CAIRO_OPERATOR_OUT;
    case Op::sourceAtop: return CAIRO_OPERATOR_ATOP;
    case Op::destinationOver: return CAIRO_OPERATOR_DEST_OVER;
    case Op::destinationIn: return CAIRO_OPERATOR_DEST_IN;
    case Op::destinationOut: return CAIRO_OPERATOR_DEST_OUT;
    case Op::destinationAtop: return CAIRO_OPERATOR_DEST_ATOP;
    case Op::exclusiveOr: return CAIRO_OPERATOR_XOR;
    case Op::plusLighter: return CAIRO_OPERATOR_ADD;
    case Op::multiply: return CAIRO_OPERATOR_MULTIPLY;
    case Op::screen: return CAIRO_OPERATOR_SCREEN;
    case Op::overlay: return CAIRO_OPERATOR_OVERLAY;
    case Op::darken: return CAIRO_OPERATOR_DARKEN;
    case Op::lighten: return CAIRO_OPERATOR_LIGHTEN;
    case Op::colorDodge: return CAIRO_OPERATOR_COLOR_DODGE;
    case Op::colorBurn: return CAIRO_OPERATOR_COLOR_BURN;
    case Op::softLight: return CAIRO_OPERATOR_SOFT_LIGHT;
    case Op::hardLight: return CAIRO_OPERATOR_HARD_LIGHT;
    case Op::difference: return CAIRO_OPERATOR_DIFFERENCE;
    case Op::exclusion: return CAIRO_OPERATOR_EXCLUSION;
    case Op::hue: return CAIRO_OPERATOR_HSL_HUE;
    case Op::saturation: return CAIRO_OPERATOR_HSL_SATURATION;
    case Op::color: return CAIRO_OPERATOR_HSL_COLOR;
    case Op::luminosity: return CAIRO_OPERATOR_HSL_LUMINOSITY;
    }
    return CAIRO_OPERATOR_OVER;
}

// Cairo lets these operators change pixels outside the drawn shape. Drawing
// here only ever changes what the shape covers, so they take the long way.
bool isUnbounded(cairo_operator_t op)
{
    return op == CAIRO_OPERATOR_IN || op == CAIRO_OPERATOR_OUT || op == CAIRO_OPERATOR_DEST_IN || op == CAIRO_OPERATOR_DEST_ATOP;
}

cairo_matrix_t cairoMatrix(const AffineTransform& t)
{
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

bool finite(Point p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool isInvertible(const AffineTransform& t)
{
    const double det = t.a * t.d - t.b * t.c;
    return det != 0 && std::isfinite(det) && std::isfinite(t.tx) && std::isfinite(t.ty);
}

void appendPath(cairo_t* cr, const Path& path)
{
    cairo_new_path(cr);
    Point current;
    for (const PathElement& e : path.elements()) {
        const auto& p = e.points;
        bool ok = true;
        for (int i = 0; i < e.pointCount(); ++i)
            ok = ok && finite(p[static_cast<std::size_t>(i)]);
        if (!ok)
            continue; // a non-finite point would put cairo in an error state for good
        switch (e.kind) {
        case PathElement::Kind::moveTo:
            cairo_move_to(cr, p[0].x, p[0].y);
            current = p[0];
            break;
        case PathElement::Kind::lineTo:
            cairo_line_to(cr, p[0].x, p[0].y);
            current = p[0];
            break;
        case PathElement::Kind::quadCurveTo: {
            const Point c1 { current.x + 2.0 / 3 * (p[0].x - current.x), current.y + 2.0 / 3 * (p[0].y - current.y) };
            const Point c2 { p[1].x + 2.0 / 3 * (p[0].x - p[1].x), p[1].y + 2.0 / 3 * (p[0].y - p[1].y) };
            cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, p[1].x, p[1].y);
            current = p[1];
            break;
        }
        case PathElement::Kind::curveTo:
            cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            current = p[2];
            break;
        case PathElement::Kind::closePath: {
            cairo_close_path(cr);
            double x = 0, y = 0;
            cairo_get_current_point(cr, &x, &y);
            current = { x, y };
            break;
        }
        }
    }
}

void applyStrokeStyle(cairo_t* cr, const StrokeStyle& style)
{
    const double width = std::isfinite(style.lineWidth) ? std::max(style.lineWidth, 0.0) : 1.0;
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, style.cap == LineCap::round ? CAIRO_LINE_CAP_ROUND : style.cap == LineCap::square ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, style.join == LineJoin::round ? CAIRO_LINE_JOIN_ROUND : style.join == LineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL : CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr, std::isfinite(style.miterLimit) && style.miterLimit >= 1 ? style.miterLimit : 10.0);
    // Cairo refuses negative lengths and all-zero patterns; such a pattern draws solid.
    const bool valid = !style.dashes.empty()
        && std::all_of(style.dashes.begin(), style.dashes.end(), [](double d) { return std::isfinite(d) && d >= 0; })
        && std::any_of(style.dashes.begin(), style.dashes.end(), [](double d) { return d > 0; });
    const double phase = std::isfinite(style.dashPhase) ? style.dashPhase : 0.0;
    if (valid)
        cairo_set_dash(cr, style.dashes.data(), static_cast<int>(std::min<std::size_t>(style.dashes.size(), 1024)), phase);
    else
        cairo_set_dash(cr, nullptr, 0, 0);
}

cairo_filter_t cairoFilter(InterpolationQuality q)
{
    switch (q) {
    case InterpolationQuality::none: return CAIRO_FILTER_NEAREST;
    case InterpolationQuality::low: return CAIRO_FILTER_FAST;
    case InterpolationQuality::high: return CAIRO_FILTER_BEST;
    case InterpolationQuality::medium:
    case InterpolationQuality::automatic: return CAIRO_FILTER_GOOD;
    }
    return CAIRO_FILTER_GOOD;
}

void addColorStops(cairo_pattern_t* pattern, const Gradient& g)
{
    for (const Gradient::Stop& s : g.stops())
        cairo_pattern_add_color_stop_rgba(pattern, s.location, s.color.red(), s.color.green(), s.color.blue(), s.color.alpha());
}

// An image kept in the backend's own words, drawn straight from its pixels.
// The image keeps the surface with its pixels; when they go, the surface is
// finished first, so nothing can read them through it after.
CairoSurface surfaceOverImage(const Image& image)
{
    auto* pixels = const_cast<unsigned char*>(image.storedBytes()); // only ever read
    cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, image.pixelWidth(), image.pixelHeight(), image.bytesPerRow());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return CairoSurface(surface, [](cairo_surface_t* kept) {
        cairo_surface_finish(kept);
        cairo_surface_destroy(kept);
    });
}

CairoSurface surfaceFromImage(const Image& image)
{
    CairoSurface surface = adoptSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.pixelWidth(), image.pixelHeight()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_surface_flush(surface.get());
    unsigned char* base = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < image.pixelHeight(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * stride);
        const std::uint8_t* src = image.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.bytesPerRow());
        for (int x = 0; x < image.pixelWidth(); ++x, src += 4)
            row[x] = (std::uint32_t(src[3]) << 24) | (std::uint32_t(src[0]) << 16) | (std::uint32_t(src[1]) << 8) | src[2];
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}


// The surface an image is drawn from: its own pixels when it keeps the
// backend's words, otherwise its converted copy.
Image::BackendSurface drawableSurface(const Image& image)
{
    return image.backendSurface([](const Image& pixels) -> Image::BackendSurface {
        return pixels.pixelOrder() == Image::PixelOrder::native ? surfaceOverImage(pixels) : surfaceFromImage(pixels);
    });
}

// What a drawing call covers.
enum class ShapeKind { fill, stroke, paint };

// The value a fill with the state's colour gives every pixel it covers, when
// that does not depend on what was there.
std::optional<FlatFill> flatFill(const GraphicsState& state)
{
    const Color& color = state.fillColor;
    const double alpha = color.alpha() * state.alpha;
    switch (state.compositingOperation) {
    case CompositingOperation::clear:
        return FlatFill {};
    case CompositingOperation::copy:
        break;
    case CompositingOperation::sourceOver:
        if (!(alpha >= 1))
            return std::nullopt;
        break;
    default:
        return std::nullopt;
    }
    if (!(alpha > 0))
        return FlatFill {};
    return FlatFill { color.red(), color.green(), color.blue(), std::min(alpha, 1.0) };
}

// Whether the operation leaves the destination as it is where the source is
// transparent, so a layer changes only where something was drawn in it.
bool keepsDestinationUnderClearSource(CompositingOperation op)
{
    using Op = CompositingOperation;
    return op != Op::copy && op != Op::clear && op != Op::sourceIn && op != Op::sourceOut && op != Op::destinationIn && op != Op::destinationAtop;
}

} // namespace

struct BitmapContext::Impl {
    CairoSurface surface;
    cairo_t* cr = nullptr;
    int width = 0;
    int height = 0;
    double scale = 1;
    DamageTracker damage;
    CairoSurfaceAccess access;
    // The clip made by clipToStrokedPath, as an A8 mask in device pixels, with
    // one entry per save and per open transparency layer.
    CairoSurface strokeClip;
    std::vector<CairoSurface> strokeClipStack;
    std::vector<double> layerAlphas;

    Impl(CairoSurface target, int pixelWidth, int pixelHeight, double pixelScale)
        : surface(std::move(target))
        , width(pixelWidth)
        , height(pixelHeight)
        , scale(pixelScale)
        , damage(pixelWidth, pixelHeight)
    {
        if (cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS)
            cr = cairo_create(surface.get());
    }
    bool ready() const { return cr && cairo_status(cr) == CAIRO_STATUS_SUCCESS; }
    ~Impl()
    {
        if (cr)
            cairo_destroy(cr);
    }

    AffineTransform deviceTransform() const
    {
        // y-up points to top-down pixels: the one flip of the layer.
        return AffineTransform { scale, 0, 0, -scale, 0, double(height) };
    }
    AffineTransform userToDevice(const GraphicsState& state) const { return state.transform.concatenated(deviceTransform()); }

    // Paints a held-back fill of the whole bitmap where it still changes pixels.
    void settle();
    // Before an operation that changes pixels within `bounds`.
    void willDraw(const PixelRect& bounds)
    {
        settle();
        damage.drew(bounds);
    }
    // The pixels handed out for drawing straight into, until it ends.
    std::optional<PixelRect> directBounds;
    // Counts what such drawing changed (within the pixels handed out) as drawn.
    void endDirect(const DamageRegion& changed)
    {
        if (!directBounds)
            return;
        for (const PixelRect& rect : changed.rects())
            damage.drew(rect.intersection(*directBounds));
        directBounds.reset();
    }
    // Counts drawing straight into the pixels that has not ended as drawn
    // wherever it could, before anything else draws or asks what changed.
    void closeDirect()
    {
        if (directBounds)
            endDirect(DamageRegion(*directBounds));
    }
    // Holds back a fill of `rect` that gives every pixel one value: a later
    // such fill may make it redundant.
    bool heldBack(const GraphicsState& state, const Rect& rect, bool inLayer);
};

void BitmapContext::Impl::settle()
{
    closeDirect();
    const auto settlement = damage.settle();
    if (!settlement || settlement->where.isEmpty())
        return;
    // Whatever the clip and transform are now: the fill was made without them.
    cairo_save(cr);
    cairo_reset_clip(cr);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    for (const PixelRect& r : settlement->where.rects())
        cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    const FlatFill& fill = settlement->fill;
    cairo_set_source_rgba(cr, fill.red, fill.green, fill.blue, fill.alpha);
    cairo_fill(cr);
    cairo_restore(cr);
}

bool BitmapContext::Impl::heldBack(const GraphicsState& state, const Rect& rect, bool inLayer)
{
    if (inLayer || strokeClip || !damage.coversEverything(rect, userToDevice(state)))
        return false;
    const auto fill = flatFill(state);
    if (!fill)
        return false;
    damage.deferFlatFill(*fill);
    return true;
}

BitmapContext::BitmapContext(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl))
{
}

BitmapContext::~BitmapContext() = default;

namespace {

bool bitmapShapeIsAllowed(int pixelWidth, int pixelHeight, double scale)
{
    return Image::sizeIsAllowed(pixelWidth, pixelHeight) && std::isfinite(scale) && scale > 0;
}

// Rows of memory a context may draw into: whole words, at least a row's worth apart.
bool layoutIsAllowed(const std::uint32_t* rows, int pixelWidth, int pixelHeight, int bytesPerRow, double scale)
{
    return rows && bitmapShapeIsAllowed(pixelWidth, pixelHeight, scale) && bytesPerRow % 4 == 0 && bytesPerRow / 4 >= pixelWidth;
}

} // namespace

std::unique_ptr<BitmapContext> BitmapContext::make(int pixelWidth, int pixelHeight, double scale)
{
    if (!bitmapShapeIsAllowed(pixelWidth, pixelHeight, scale))
        return nullptr;
    auto impl = std::make_unique<Impl>(adoptSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight)), pixelWidth, pixelHeight, scale);
    return impl->ready() ? std::unique_ptr<BitmapContext>(new BitmapContext(std::move(impl))) : nullptr;
}

std::optional<Image> BitmapContext::drawnImage(int pixelWidth, int pixelHeight, double scale, const std::function<void(BitmapContext&)>& draw,
    std::optional<ZeroedPages::Rows> rowsDrawn)
{
    if (!bitmapShapeIsAllowed(pixelWidth, pixelHeight, scale))
        return std::nullopt;
    // Fresh pages, whole 32-bit words as the image keeps them: a picture
    // that inks only part of its bitmap (a wordmark between clear rows, a
    // copy of it) holds memory only for the pages it inks.
    auto pixels = ZeroedPages::make(std::size_t(pixelWidth) * std::size_t(pixelHeight) * 4);
    if (!pixels)
        return std::nullopt;
    if (rowsDrawn && rowsDrawn->end > rowsDrawn->first)
        pixels->prepare(rowsDrawn->first * std::size_t(pixelWidth) * 4, (rowsDrawn->end - rowsDrawn->first) * std::size_t(pixelWidth) * 4);
    Size points;
    {
        const auto context = drawingIntoClear(reinterpret_cast<std::uint32_t*>(pixels->data()), pixelWidth, pixelHeight, pixelWidth * 4, scale);
        if (!context)
            return std::nullopt;
        draw(*context);
        (void)context->premultipliedPixels(); // every deferred fill put down, the surface flushed
        points = context->size();
    }
    return Image::make(pixelWidth, pixelHeight, std::move(*pixels), points);
}

std::unique_ptr<BitmapContext> BitmapContext::makeDrawingInto(std::uint32_t* rows, int pixelWidth, int pixelHeight, int bytesPerRow, double scale)
{
    if (!layoutIsAllowed(rows, pixelWidth, pixelHeight, bytesPerRow, scale))
        return nullptr;
    auto* base = reinterpret_cast<unsigned char*>(rows);
    for (int y = 0; y < pixelHeight; ++y)
        std::memset(base + std::ptrdiff_t(y) * bytesPerRow, 0, std::size_t(pixelWidth) * 4);
    return drawingIntoClear(rows, pixelWidth, pixelHeight, bytesPerRow, scale);
}

std::unique_ptr<BitmapContext> BitmapContext::drawingIntoClear(std::uint32_t* rows, int pixelWidth, int pixelHeight, int bytesPerRow, double scale)
{
    if (!layoutIsAllowed(rows, pixelWidth, pixelHeight, bytesPerRow, scale))
        return nullptr;
    auto impl = std::make_unique<Impl>(adoptSurface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(rows), CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight, bytesPerRow)),
        pixelWidth, pixelHeight, scale);
    return impl->ready() ? std::unique_ptr<BitmapContext>(new BitmapContext(std::move(impl))) : nullptr;
}

int BitmapContext::pixelWidth() const { return m_impl->width; }
int BitmapContext::pixelHeight() const { return m_impl->height; }
double BitmapContext::backingScale() const { return m_impl->scale; }
Size BitmapContext::size() const { return { m_impl->width / m_impl->scale, m_impl->height / m_impl->scale }; }

PixelRGBA8 BitmapContext::pixelAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_impl->width || y >= m_impl->height)
        return {};
    m_impl->settle();
    cairo_surface_flush(m_impl->surface.get());
    const unsigned char* base = cairo_image_surface_get_data(m_impl->surface.get());
    const int stride = cairo_image_surface_get_stride(m_impl->surface.get());
    const std::uint32_t v = reinterpret_cast<const std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * stride)[x];
    const std::uint32_t a = v >> 24;
    return { unpremultipliedSample((v >> 16) & 0xff, a), unpremultipliedSample((v >> 8) & 0xff, a), unpremultipliedSample(v & 0xff, a), static_cast<std::uint8_t>(a) };
}

std::vector<std::uint8_t> BitmapContext::unpremultipliedRGBA() const
{
    const PremultipliedPixels pixels = premultipliedPixels();
    std::vector<std::uint8_t> out(static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height) * 4);
    for (int y = 0; y < pixels.height; ++y)
        unpremultiplyARGB32ToRGBA(pixels.row(y), out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.width) * 4, pixels.width);
    return out;
}

BitmapContext::PremultipliedPixels BitmapContext::premultipliedPixels() const
{
    m_impl->settle();
    cairo_surface_t* surface = m_impl->surface.get();
    cairo_surface_flush(surface);
    return { reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface)), m_impl->width, m_impl->height,
        cairo_image_surface_get_stride(surface) };
}

bool BitmapContext::replacePremultipliedPixels(const void* rows, std::size_t length, std::size_t bytesPerRow)
{
    const std::size_t rowBytes = std::size_t(m_impl->width) * 4;
    if (!rows || bytesPerRow < rowBytes || length < bytesPerRow * std::size_t(m_impl->height - 1) + rowBytes)
        return false;
    // Every pixel changes: a held-back fill is painted first so it cannot land on the new pixels later.
    m_impl->willDraw(m_impl->damage.whole());
    cairo_surface_t* surface = m_impl->surface.get();
    cairo_surface_flush(surface);
    unsigned char* base = cairo_image_surface_get_data(surface);
    const auto stride = std::size_t(cairo_image_surface_get_stride(surface));
    for (int y = 0; y < m_impl->height; ++y)
        std::memcpy(base + std::size_t(y) * stride, static_cast<const unsigned char*>(rows) + std::size_t(y) * bytesPerRow, rowBytes);
    cairo_surface_mark_dirty(surface);
    return true;
}

void BitmapContext::writePremultipliedPixels(const std::function<void(const WritablePixels&)>& write)
{
    // As a replacement: a held-back fill is painted before the pixels change.
    m_impl->willDraw(m_impl->damage.whole());
    cairo_surface_t* surface = m_impl->surface.get();
    cairo_surface_flush(surface);
    write({ reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface)), m_impl->width, m_impl->height,
        cairo_image_surface_get_stride(surface), m_impl->damage.whole() });
    cairo_surface_mark_dirty(surface);
}

Image BitmapContext::makeImage() const
{
    m_impl->settle();
    cairo_surface_flush(m_impl->surface.get());
    const int w = m_impl->width, h = m_impl->height;
    const unsigned char* base = cairo_image_surface_get_data(m_impl->surface.get());
    const int stride = cairo_image_surface_get_stride(m_impl->surface.get());
    // Kept in the surface's own words: drawn again, the image is its own
    // surface, with no conversion and no second copy.
    const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
    std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels.data() + rowBytes * static_cast<std::size_t>(y), base + static_cast<std::ptrdiff_t>(y) * stride, rowBytes);
    // The size was accepted when the context was made, so this cannot fail.
    return *Image::make(w, h, std::move(pixels), Image::PixelOrder::native, size());
}

std::optional<BitmapContext::WritablePixels> BitmapContext::beginDirectDrawing(const PixelRect& bounds)
{
    if (m_impl->strokeClip || transparencyLayerDepth() > 0 || !m_impl->damage.clipIsExact())
        return std::nullopt;
    const PixelRect within = bounds.intersection(m_impl->damage.clipBounds()).intersection(m_impl->damage.whole());
    // Counted as drawn when the drawing ends, which may tell where it drew.
    m_impl->settle();
    m_impl->directBounds = within;
    cairo_surface_t* surface = m_impl->surface.get();
    cairo_surface_flush(surface);
    return WritablePixels { reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface)), m_impl->width, m_impl->height,
        cairo_image_surface_get_stride(surface), within };
}

void BitmapContext::endDirectDrawing()
{
    m_impl->closeDirect();
    cairo_surface_mark_dirty(m_impl->surface.get());
}

void BitmapContext::endDirectDrawing(const DamageRegion& changed)
{
    m_impl->endDirect(changed);
    cairo_surface_mark_dirty(m_impl->surface.get());
}

AffineTransform BitmapContext::userToDeviceTransform() const
{
    return m_impl->userToDevice(state());
}

DamageMark BitmapContext::damageMark() const
{
    m_impl->settle();
    return m_impl->damage.mark();
}

DamageRegion BitmapContext::damageSince(const DamageMark& mark) const
{
    m_impl->settle();
    return m_impl->damage.since(mark);
}

bool BitmapContext::reachesEveryPixel() const
{
    const DamageTracker& damage = m_impl->damage;
    return !m_impl->strokeClip && transparencyLayerDepth() == 0 && damage.clipIsExact() && damage.clipBounds() == damage.whole();
}

bool BitmapContext::holdsPixelsOf(const DamageMark& mark)
{
    m_impl->closeDirect();
    if (!reachesEveryPixel() || !m_impl->damage.since(mark).isEmpty())
        return false;
    m_impl->damage.dropWaitingFill();
    return true;
}

std::optional<DamageRegion> BitmapContext::drawnOverSince(const DamageMark& mark)
{
    m_impl->closeDirect();
    // Another bitmap's mark says nothing of what this one holds.
    if (!reachesEveryPixel() || !m_impl->damage.madeMark(mark))
        return std::nullopt;
    DamageRegion drawn = m_impl->damage.since(mark);
    m_impl->damage.dropWaitingFill();
    return drawn;
}

// ---------------------------------------------------------------------------
// Drawing

namespace {

struct DrawSource {
    std::optional<Color> color;        // a flat colour, or
    cairo_pattern_t* pattern = nullptr; // a pattern in user space
};

} // namespace

// Sets cairo's matrix, operator and antialiasing from the state. False when the
// transform cannot be inverted: nothing would be visible then.
static bool prepare(cairo_t* cr, const GraphicsState& state, const AffineTransform& device)
{
    const AffineTransform full = state.transform.concatenated(device);
    if (!isInvertible(full))
        return false;
    const cairo_matrix_t m = cairoMatrix(full);
    cairo_set_matrix(cr, &m);
    cairo_set_antialias(cr, state.shouldAntialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_set_operator(cr, cairoOperator(state.compositingOperation));
    return true;
}

static void setSource(cairo_t* cr, const DrawSource& source, double alpha)
{
    if (source.color)
        cairo_set_source_rgba(cr, source.color->red(), source.color->green(), source.color->blue(), source.color->alpha() * alpha);
    else
        cairo_set_source(cr, source.pattern);
}

// Draws `source` where `shape` covers, with the state's operation, alpha,
// clip and stroke clip, changing nothing outside the shape.
static void drawCovered(cairo_t* cr, const GraphicsState& state, const AffineTransform& device, const DrawSource& source,
    ShapeKind kind, const std::function<void(cairo_t*)>& shape, const cairo_surface_t* strokeClipConst, double extraAlpha)
{
    if (!prepare(cr, state, device))
        return;
    auto* strokeClip = const_cast<cairo_surface_t*>(strokeClipConst);
    const double alpha = state.alpha * extraAlpha;
    const cairo_operator_t op = cairoOperator(state.compositingOperation);
    const bool colorSource = source.color.has_value();
    auto emitShape = [&] {
        shape(cr);
        if (kind == ShapeKind::fill)
            cairo_fill(cr);
        else if (kind == ShapeKind::stroke)
            cairo_stroke(cr);
        else
            cairo_paint(cr);
    };

    // The common case: cairo draws it directly. A painted shape limits the
    // paint with a clip of its own, which must not outlive this drawing.
    if (!isUnbounded(op) && !strokeClip && (colorSource || alpha >= 1)) {
        const bool clips = kind == ShapeKind::paint;
        if (clips)
            cairo_save(cr);
        setSource(cr, source, alpha);
        emitShape();
        if (clips)
            cairo_restore(cr);
        return;
    }

    // A translucent pattern filling a shape: clipping to the shape and painting
    // with alpha touches only the shape's pixels, where a coverage mask would
    // cost a pass over the whole clip.
    if (!isUnbounded(op) && !strokeClip && kind != ShapeKind::stroke) {
        cairo_save(cr);
        shape(cr);
        if (kind == ShapeKind::fill)
            cairo_clip(cr);
        setSource(cr, source, 1);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
        return;
    }

    // Otherwise: first the coverage (shape × stroke clip × alpha) as a mask.
    cairo_save(cr);
    cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    emitShape();
    if (strokeClip) {
        cairo_matrix_t keep;
        cairo_get_matrix(cr, &keep);
        cairo_identity_matrix(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
        cairo_mask_surface(cr, strokeClip, 0, 0);
        cairo_set_matrix(cr, &keep);
    }
    if (alpha < 1) {
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
        cairo_set_source_rgba(cr, 0, 0, 0, alpha);
        cairo_paint(cr);
    }
    CairoPattern coverage(cairo_pop_group(cr), cairo_pattern_destroy);

    if (!isUnbounded(op)) {
        cairo_set_operator(cr, op);
        setSource(cr, source, 1);
        cairo_mask(cr, coverage.get());
    } else {
        // result = lerp(destination, op(source, destination), coverage)
        cairo_surface_t* destination = cairo_get_group_target(cr);
        cairo_push_group(cr);
        cairo_matrix_t keep;
        cairo_get_matrix(cr, &keep);
        cairo_identity_matrix(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, destination, 0, 0);
        cairo_paint(cr);
        cairo_set_matrix(cr, &keep);
        cairo_set_operator(cr, op);
        setSource(cr, source, 1);
        cairo_paint(cr);
        CairoPattern composed(cairo_pop_group(cr), cairo_pattern_destroy);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source(cr, composed.get());
        cairo_mask(cr, coverage.get());
    }
    cairo_restore(cr);
}

void BitmapContext::fillRect(const Rect& r)
{
    if (!std::isfinite(r.minX()) || !std::isfinite(r.minY()) || !std::isfinite(r.width()) || !std::isfinite(r.height()))
        return;
    if (m_impl->heldBack(state(), r, transparencyLayerDepth() > 0))
        return;
    m_impl->willDraw(m_impl->damage.rectBounds(r, m_impl->userToDevice(state())));
    drawCovered(m_impl->cr, state(), m_impl->deviceTransform(), { fillColor() }, ShapeKind::fill,
        [&](cairo_t* cr) {
            cairo_new_path(cr);
            cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        },
        m_impl->strokeClip.get(), 1);
}

void BitmapContext::fillPath(const Path& path, FillRule rule)
{
    m_impl->willDraw(m_impl->damage.fillBounds(path, m_impl->userToDevice(state())));
    drawCovered(m_impl->cr, state(), m_impl->deviceTransform(), { fillColor() }, ShapeKind::fill,
        [&](cairo_t* cr) {
            appendPath(cr, path);
            cairo_set_fill_rule(cr, rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        },
        m_impl->strokeClip.get(), 1);
}

void BitmapContext::strokePath(const Path& path)
{
    m_impl->willDraw(m_impl->damage.strokeBounds(path, strokeStyle(), m_impl->userToDevice(state())));
    drawCovered(m_impl->cr, state(), m_impl->deviceTransform(), { strokeColor() }, ShapeKind::stroke,
        [&](cairo_t* cr) {
            appendPath(cr, path);
            applyStrokeStyle(cr, strokeStyle());
        },
        m_impl->strokeClip.get(), 1);
}

// Limits a gradient without extension to the band or circle it covers.
static void clipLinearBand(cairo_t* cr, Point start, Point end, GradientOptions options)
{
    if (options.extendBefore && options.extendAfter)
        return;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    const double dx = end.x - start.x, dy = end.y - start.y;
    const double length = std::hypot(dx, dy);
    double reach = 1;
    for (Point corner : { Point { x1, y1 }, Point { x2, y1 }, Point { x1, y2 }, Point { x2, y2 } })
        reach = std::max(reach, std::hypot(corner.x - start.x, corner.y - start.y) + length + 1);
    const double ux = dx / length, uy = dy / length; // along the axis
    const double before = options.extendBefore ? -reach : 0;
    const double after = options.extendAfter ? length + reach : length;
    auto at = [&](double along, double across) { return Point { start.x + ux * along - uy * across, start.y + uy * along + ux * across }; };
    const Point corners[4] = { at(before, -reach), at(after, -reach), at(after, reach), at(before, reach) };
    cairo_new_path(cr);
    cairo_move_to(cr, corners[0].x, corners[0].y);
    for (int i = 1; i < 4; ++i)
        cairo_line_to(cr, corners[i].x, corners[i].y);
    cairo_close_path(cr);
    cairo_clip(cr);
}

void BitmapContext::drawLinearGradient(const Gradient& g, Point start, Point end, GradientOptions options)
{
    if (g.isEmpty() || !finite(start) || !finite(end) || (start.x == end.x && start.y == end.y))
        return;
    m_impl->willDraw(m_impl->damage.whole());
    CairoPattern pattern(cairo_pattern_create_linear(start.x, start.y, end.x, end.y), cairo_pattern_destroy);
    addColorStops(pattern.get(), g);
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
    drawCovered(m_impl->cr, state(), m_impl->deviceTransform(), { std::nullopt, pattern.get() }, ShapeKind::paint,
        [&](cairo_t* cr) { clipLinearBand(cr, start, end, options); }, m_impl->strokeClip.get(), 1);
}

void BitmapContext::drawMeshGradient(const MeshGradient& mesh, const Rect& in)
{
    if (!mesh.isValid() || !finite(in.origin) || !std::isfinite(in.size.width) || !std::isfinite(in.size.height) || in.size.width <= 0
        || in.size.height <= 0)
        return;
    m_impl->willDraw(m_impl->damage.rectBounds(in, m_impl->userToDevice(state())));
    const auto inside = [&](cairo_t* cr) {
        cairo_new_path(cr);
        cairo_rectangle(cr, in.origin.x, in.origin.y, in.size.width, in.size.height);
        cairo_clip(cr);
    };
    if (mesh.background.alpha() > 0)
        drawCovered(m_impl->cr, state(), m_impl->deviceTransform(), { mesh.background, nullptr }, ShapeKind::paint, inside,
            m_impl->strokeClip.get(), 1);
    CairoPattern pattern(cairo_pattern_create_mesh(), cairo_pattern_destroy);
    for (const MeshGradient::Patch& patch : mesh.patches(in)) {
        cairo_mesh_pattern_begin_patch(pattern.get());
        cairo_mesh_pattern_move_to(pattern.get(), patch.corners[0].x, patch.corners[0].y);
        for (std::size_t side = 0; side < 4; ++side) {
            const Point& a = patch.controls[2 * side];
            const Point& b = patch.controls[2 * side + 1];
            const Point& to = patch.corners[(side + 1) % 4];
            cairo_mesh_pattern_curve_to(pattern.get(), a.x, a.y, b.x, b.y, to.x, to.y);
        }
        for (unsigned corner = 0; corner < 4; ++corner) {
            const Color& c = patch.colors[corner];
            cairo_mesh_pattern_set_corner_color_rgba(pattern.get(), corner, c.red(), c.green(), c.blue(), c.alpha());
        }
        cairo_mesh_pattern_end_patch(pattern.get());
    }
    drawCovered(m_impl->cr, state(), m_impl->deviceTransform(), { std::nullopt, pattern.get() }, ShapeKind::paint, inside,
        m_impl->strokeClip.get(), 1);
}

void BitmapContext::drawRadialGradient(const Gradient& g, Point startCenter, double startRadius, Point endCenter, double endRadius, GradientOptions options)
{
    if (g.isEmpty() || !finite(startCenter) || !finite(endCenter) || !std::isfinite(startRadius) || !std::isfinite(endRadius))
        return;
    startRadius = std::max(startRadius, 0.0);
    endRadius = std::max(endRadius, 0.0);
    // Without extension after the end circle nothing is painted outside it.
    const Rect endCircle { endCenter.x - endRadius, endCenter.y - endRadius, 2 * endRadius, 2 * endRadius };
    m_impl->willDraw(options.extendAfter ? m_impl->damage.whole() : m_impl->damage.rectBounds(endCircle, m_impl->userToDevice(state())));
    CairoPattern pattern(cairo_pattern_create_radial(startCenter.x, startCenter.y, startRadius, endCenter.x, endCenter.y, endRadius), cairo_pattern_destroy);
    addColorStops(pattern.get(), g);
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
    // Without extension only the area swept between the circles is painted;
    // for the usual nested circles that is the end circle minus the start one.
    auto shape = [&](cairo_t* cr) {
        if (!options.extendAfter) {
            cairo_new_path(cr);
            cairo_arc(cr, endCenter.x, endCenter.y, endRadius, 0, 2 * M_PI);
            cairo_clip(cr);
        }
        if (!options.extendBefore && startRadius > 0) {
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
            cairo_new_path(cr);
            cairo_rectangle(cr, x1 - 1, y1 - 1, x2 - x1 + 2, y2 - y1 + 2);
            cairo_new_sub_path(cr);
            cairo_arc(cr, startCenter.x, startCenter.y, startRadius, 0, 2 * M_PI);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_clip(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        }
    };
    drawCovered(m_impl->cr, state(), m_impl->deviceTransform(), { std::nullopt, pattern.get() }, ShapeKind::paint, shape, m_impl->strokeClip.get(), 1);
}

void BitmapContext::drawImage(const Image& image, const Rect& dest)
{
    drawImage(image, dest, Rect { { 0, 0 }, image.pointSize() });
}

// Draws the whole or a part (`source`, in the surface's y-up points) of a
// premultiplied ARGB32 surface upright into dest.
// The boxes of whole pixels, `band` rows high, that hold every pixel the
// convex quadrilateral `corners` (device pixels) touches within `within`: a
// turned rectangle's bounding box holds up to twice as many pixels as it.
static std::vector<PixelRect> bandsCovering(const std::array<Point, 4>& corners, const PixelRect& within, int band)
{
    std::vector<PixelRect> boxes;
    for (int top = within.top; top < within.bottom; top += band) {
        const int bottom = std::min(top + band, within.bottom);
        // The rows' span, a pixel more each way for the edges' antialiasing.
        const double y0 = top - 1.0, y1 = bottom + 1.0;
        double x0 = INFINITY, x1 = -INFINITY;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const Point p = corners[i], q = corners[(i + 1) % corners.size()];
            const double low = std::max(std::min(p.y, q.y), y0), high = std::min(std::max(p.y, q.y), y1);
            if (low > high)
                continue;
            // The edge's part within the rows: all of it when it runs along them.
            const double xLow = p.y == q.y ? p.x : p.x + (q.x - p.x) * (low - p.y) / (q.y - p.y);
            const double xHigh = p.y == q.y ? q.x : p.x + (q.x - p.x) * (high - p.y) / (q.y - p.y);
            x0 = std::min({ x0, xLow, xHigh });
            x1 = std::max({ x1, xLow, xHigh });
        }
        if (!(x0 <= x1))
            continue;
        const PixelRect box = PixelRect::covering(x0, top, x1, bottom, {}).intersection({ within.left, top, within.right, bottom });
        if (!box.isEmpty())
            boxes.push_back(box);
    }
    return boxes;
}

// User space (inside dest) → image points (y-up) → image pixels (top-down),
// for `source` (points) of an image of `points` and pixelWidth × pixelHeight.
static AffineTransform userToImagePixels(Size points, int pixelWidth, int pixelHeight, const Rect& dest, const Rect& source)
{
    const AffineTransform userToPoints = AffineTransform::makeTranslation(-dest.minX(), -dest.minY())
                                             .concatenated(AffineTransform::makeScale(source.width() / dest.width(), source.height() / dest.height()))
                                             .concatenated(AffineTransform::makeTranslation(source.minX(), source.minY()));
    const AffineTransform pointsToPixels { pixelWidth / points.width, 0, 0, -pixelHeight / points.height, 0, double(pixelHeight) };
    return userToPoints.concatenated(pointsToPixels);
}

// User space (inside dest) → pixels of a cut-out: the whole picture's very
// mapping, moved by whole pixels, so each of its pixels lands where it
// lands when the whole is drawn.
static AffineTransform userToCutoutPixels(const ImageCutout& cutout, const Rect& dest)
{
    const AffineTransform whole = userToImagePixels(cutout.wholePointSize, cutout.wholePixelWidth, cutout.wholePixelHeight, dest,
        Rect { { 0, 0 }, cutout.wholePointSize });
    return { whole.a, whole.b, whole.c, whole.d, whole.tx - cutout.left, whole.ty - cutout.top };
}

// Whether `cutout` describes a picture that holds an image of this many pixels.
static bool holds(const ImageCutout& cutout, int pixelWidth, int pixelHeight)
{
    const Size points = cutout.wholePointSize;
    return cutout.left >= 0 && cutout.top >= 0 && std::int64_t(cutout.left) + pixelWidth <= cutout.wholePixelWidth
        && std::int64_t(cutout.top) + pixelHeight <= cutout.wholePixelHeight && std::isfinite(points.width) && std::isfinite(points.height)
        && points.width > 0 && points.height > 0;
}

// With `paintedBoxes` (device pixels) the pattern is painted through those
// boxes and the clip alone, without the rectangle's antialiased edge;
// outside the image it shows nothing. With `cutout` the surface is drawn as
// the picture it was cut out of (`source` is then its own bounds), its
// edges repeated.
static void drawSurface(cairo_t* cr, const GraphicsState& state, const AffineTransform& device, const cairo_surface_t* strokeClip,
    cairo_surface_t* surface, Size points, const Rect& dest, const Rect& source, const std::vector<PixelRect>* paintedBoxes = nullptr,
    const ImageCutout* cutout = nullptr)
{
    if (dest.isEmpty() || source.isEmpty() || !std::isfinite(dest.width()) || !std::isfinite(dest.height()) || !std::isfinite(source.width()) || !std::isfinite(source.height()))
        return;
    const int pixelWidth = cairo_image_surface_get_width(surface);
    const int pixelHeight = cairo_image_surface_get_height(surface);
    if (cutout && !holds(*cutout, pixelWidth, pixelHeight))
        return;
    const AffineTransform userToPixels = cutout ? userToCutoutPixels(*cutout, dest) : userToImagePixels(points, pixelWidth, pixelHeight, dest, source);
    if (!isInvertible(userToPixels))
        return;
    CairoPattern pattern(cairo_pattern_create_for_surface(surface), cairo_pattern_destroy);
    const cairo_matrix_t m = cairoMatrix(userToPixels);
    cairo_pattern_set_matrix(pattern.get(), &m);
    cairo_pattern_set_filter(pattern.get(), cairoFilter(state.interpolationQuality));
    // Inside the image the edge pixels repeat so a drawn sub-rectangle keeps
    // crisp edges; a source reaching past the image shows nothing there. A
    // cut-out repeats its edges everywhere, as the whole picture would: its
    // clear cut sides stand for the clear rest of the picture.
    const bool inside = cutout || (source.minX() >= 0 && source.minY() >= 0 && source.maxX() <= points.width && source.maxY() <= points.height);
    cairo_pattern_set_extend(pattern.get(), inside && !paintedBoxes ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    if (paintedBoxes) {
        // One composite a box: a turned rectangle's edge would make the
        // drawing system composite each row of it on its own.
        cairo_save(cr);
        drawCovered(cr, state, device, { std::nullopt, pattern.get() }, ShapeKind::paint,
            [&](cairo_t* c) {
                cairo_matrix_t user;
                cairo_get_matrix(c, &user);
                cairo_identity_matrix(c);
                cairo_new_path(c);
                for (const PixelRect& box : *paintedBoxes)
                    cairo_rectangle(c, box.left, box.top, box.width(), box.height());
                cairo_clip(c);
                cairo_set_matrix(c, &user);
            },
            strokeClip, 1);
        cairo_restore(cr);
        return;
    }
    drawCovered(cr, state, device, { std::nullopt, pattern.get() }, ShapeKind::fill,
        [&](cairo_t* c) {
            cairo_new_path(c);
            cairo_rectangle(c, dest.minX(), dest.minY(), dest.width(), dest.height());
            cairo_set_fill_rule(c, CAIRO_FILL_RULE_WINDING);
        },
        strokeClip, 1);
    // The context lets the image go: it may be gone before the next drawing.
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
}

void BitmapContext::drawImage(const Image& image, const Rect& dest, const Rect& source)
{
    drawImageAs(image, dest, source, nullptr);
}

void BitmapContext::drawCutout(const Image& image, const Rect& dest, const ImageCutout& cutout)
{
    drawImageAs(image, dest, Rect { { 0, 0 }, image.pointSize() }, &cutout);
}

void BitmapContext::drawImageAs(const Image& image, const Rect& dest, const Rect& source, const ImageCutout* cutout)
{
    if (dest.isEmpty() || source.isEmpty())
        return;
    m_impl->willDraw(m_impl->damage.rectBounds(dest, m_impl->userToDevice(state())));
    const Image::BackendSurface surface = drawableSurface(image);
    if (!surface)
        return;
    drawSurface(m_impl->cr, state(), m_impl->deviceTransform(), m_impl->strokeClip.get(), static_cast<cairo_surface_t*>(surface.get()), image.pointSize(), dest, source,
        nullptr, cutout);
}

// The alpha byte the drawing system lays a translucent paint with.
static std::uint32_t solidMaskAlpha(double alpha)
{
    return std::isfinite(alpha) ? static_cast<std::uint32_t>(std::clamp(alpha, 0.0, 1.0) * 65535.0 + 0.5) >> 8 : 0;
}

// Whether the drawing system would sample an image bilinearly through
// `deviceToImage`: source-over straight into the bitmap (`plain`: no layer,
// no stroke clip), with the usual filter, the image shrunk by less than the
// third past which that filter widens. Only for a turned image: the drawing
// system's own route for an upright one is faster.
static bool laysBilinearly(const GraphicsState& state, bool plain, cairo_surface_t* image, const AffineTransform& deviceToImage)
{
    if (!plain || (deviceToImage.b == 0 && deviceToImage.c == 0) || state.compositingOperation != CompositingOperation::sourceOver
        || (state.interpolationQuality != InterpolationQuality::automatic && state.interpolationQuality != InterpolationQuality::medium)
        || cairo_image_surface_get_format(image) != CAIRO_FORMAT_ARGB32)
        return false;
    constexpr double widestBilinear = 1 / 0.75;
    const double alongX = std::hypot(deviceToImage.a, deviceToImage.b), alongY = std::hypot(deviceToImage.c, deviceToImage.d);
    return std::isfinite(alongX) && std::isfinite(alongY) && alongX < widestBilinear && alongY < widestBilinear && std::isfinite(deviceToImage.tx)
        && std::isfinite(deviceToImage.ty);
}

void BitmapContext::drawClearEdgedImage(const Image& image, const Rect& dest, const Rect& source)
{
    // A clip off the pixel grid would be laid over the box's pixels with
    // rounding of its own: such drawing keeps the rectangle's way.
    if (m_impl->strokeClip || !m_impl->damage.clipIsExact()) {
        drawImage(image, dest, source);
        return;
    }
    if (dest.isEmpty() || source.isEmpty())
        return;
    const AffineTransform toDevice = m_impl->userToDevice(state());
    const PixelRect box = m_impl->damage.rectBounds(dest, toDevice).intersection(m_impl->damage.clipBounds());
    if (box.isEmpty())
        return;
    constexpr int band = 8;
    const std::array<Point, 4> corners { toDevice.apply(Point { dest.minX(), dest.minY() }), toDevice.apply(Point { dest.maxX(), dest.minY() }),
        toDevice.apply(Point { dest.maxX(), dest.maxY() }), toDevice.apply(Point { dest.minX(), dest.maxY() }) };
    // An upright rectangle fills its box: one composite for all of it.
    const bool upright = toDevice.b == 0 && toDevice.c == 0;
    const std::vector<PixelRect> boxes = upright ? std::vector<PixelRect> { box } : bandsCovering(corners, box, band);
    if (boxes.empty())
        return;
    m_impl->willDraw(box);
    const Image::BackendSurface surface = drawableSurface(image);
    if (!surface)
        return;
    auto* imageSurface = static_cast<cairo_surface_t*>(surface.get());
    const auto fromDevice = toDevice.inverted();
    const AffineTransform deviceToImage = fromDevice
        ? fromDevice->concatenated(
              userToImagePixels(image.pointSize(), cairo_image_surface_get_width(imageSurface), cairo_image_surface_get_height(imageSurface), dest, source))
        : AffineTransform { NAN, NAN, NAN, NAN, NAN, NAN };
    if (laysBilinearly(state(), transparencyLayerDepth() == 0, imageSurface, deviceToImage)) {
        cairo_surface_t* target = m_impl->surface.get();
        cairo_surface_flush(target);
        cairo_surface_flush(imageSurface);
        const PixelWords targetPixels { reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(target)), m_impl->width, m_impl->height,
            cairo_image_surface_get_stride(target) };
        const PixelWords imagePixels { reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(imageSurface)), cairo_image_surface_get_width(imageSurface),
            cairo_image_surface_get_height(imageSurface), cairo_image_surface_get_stride(imageSurface) };
        layBilinearImageOver(targetPixels, boxes, imagePixels, deviceToImage, solidMaskAlpha(state().alpha));
        cairo_surface_mark_dirty(target);
        return;
    }
    drawSurface(m_impl->cr, state(), m_impl->deviceTransform(), m_impl->strokeClip.get(), imageSurface, image.pointSize(), dest, source, &boxes);
}

void BitmapContext::drawBitmap(const BitmapContext& source, const Rect& dest)
{
    // Cairo cannot read the surface it is drawing into.
    if (&source == this) {
        GraphicsContext::drawBitmap(source, dest);
        return;
    }
    drawBitmapAs(source, dest, nullptr);
}

void BitmapContext::drawCutout(const BitmapContext& source, const Rect& dest, const ImageCutout& cutout)
{
    if (&source == this) {
        GraphicsContext::drawCutout(source, dest, cutout);
        return;
    }
    drawBitmapAs(source, dest, &cutout);
}

void BitmapContext::drawBitmapAs(const BitmapContext& source, const Rect& dest, const ImageCutout* cutout)
{
    source.m_impl->settle();
    m_impl->willDraw(m_impl->damage.rectBounds(dest, m_impl->userToDevice(state())));
    cairo_surface_t* surface = source.m_impl->surface.get();
    cairo_surface_flush(surface);
    drawSurface(m_impl->cr, state(), m_impl->deviceTransform(), m_impl->strokeClip.get(), surface, source.size(), dest, source.bounds(), nullptr, cutout);
}

// ---------------------------------------------------------------------------
// Clipping, state and layers

void BitmapContext::clipToPath(const Path& path, FillRule rule)
{
    cairo_t* cr = m_impl->cr;
    if (!prepare(cr, state(), m_impl->deviceTransform())) {
        m_impl->damage.clipToNothing();
        cairo_reset_clip(cr); // an unusable transform leaves nothing visible
        cairo_identity_matrix(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 0, 0, 0);
        cairo_clip(cr);
        return;
    }
    m_impl->damage.clipTo(path, m_impl->userToDevice(state()));
    appendPath(cr, path);
    cairo_set_fill_rule(cr, rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
}

void BitmapContext::clipToStrokedPath(const Path& path, const StrokeStyle& style)
{
    CairoSurface mask = adoptSurface(cairo_image_surface_create(CAIRO_FORMAT_A8, m_impl->width, m_impl->height));
    if (cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS)
        return;
    cairo_t* mcr = cairo_create(mask.get());
    if (prepare(mcr, state(), m_impl->deviceTransform())) {
        cairo_set_operator(mcr, CAIRO_OPERATOR_OVER);
        cairo_set_source_rgba(mcr, 0, 0, 0, 1);
        appendPath(mcr, path);
        applyStrokeStyle(mcr, style);
        cairo_stroke(mcr);
    }
    if (m_impl->strokeClip) {
        cairo_identity_matrix(mcr);
        cairo_set_operator(mcr, CAIRO_OPERATOR_DEST_IN);
        cairo_set_source_surface(mcr, m_impl->strokeClip.get(), 0, 0);
        cairo_paint(mcr);
    }
    cairo_destroy(mcr);
    m_impl->strokeClip = std::move(mask);
}

void BitmapContext::didSave()
{
    cairo_save(m_impl->cr);
    m_impl->strokeClipStack.push_back(m_impl->strokeClip);
    m_impl->damage.pushClip();
}

void BitmapContext::didRestore()
{
    cairo_restore(m_impl->cr);
    m_impl->damage.popClip();
    if (!m_impl->strokeClipStack.empty()) {
        m_impl->strokeClip = m_impl->strokeClipStack.back();
        m_impl->strokeClipStack.pop_back();
    }
}

void BitmapContext::beginTransparencyLayer(double layerAlpha)
{
    m_impl->settle(); // the layer is composited over what the bitmap holds
    cairo_t* cr = m_impl->cr;
    cairo_identity_matrix(cr); // the group is positioned in device space
    cairo_push_group(cr);
    m_impl->strokeClipStack.push_back(m_impl->strokeClip);
    m_impl->damage.pushClip();
    m_impl->layerAlphas.push_back(std::isnan(layerAlpha) ? 1.0 : std::clamp(layerAlpha, 0.0, 1.0));
    pushLayerState();
}

void BitmapContext::endTransparencyLayer()
{
    if (!popLayerState())
        return;
    cairo_t* cr = m_impl->cr;
    cairo_identity_matrix(cr);
    CairoPattern layer(cairo_pop_group(cr), cairo_pattern_destroy);
    m_impl->strokeClip = m_impl->strokeClipStack.back();
    m_impl->strokeClipStack.pop_back();
    m_impl->damage.popClip();
    // What was drawn in the layer counted already; an operation that replaces
    // the destination under the layer's clear pixels changes the whole clip.
    if (!keepsDestinationUnderClearSource(compositingOperation()))
        m_impl->willDraw(m_impl->damage.whole());
    const double layerAlpha = m_impl->layerAlphas.back();
    m_impl->layerAlphas.pop_back();
    // The layer is in device space; composite it with an identity transform.
    GraphicsState composite = state();
    composite.transform = AffineTransform {};
    drawCovered(cr, composite, AffineTransform {}, { std::nullopt, layer.get() }, ShapeKind::paint, [](cairo_t*) { }, m_impl->strokeClip.get(), layerAlpha);
}

CairoSurfaceAccess* BitmapContext::backend(std::optional<Rect> reach)
{
    // Drawn directly with cairo: an operator that reaches past its mask
    // changes the whole clip.
    if (reach && !isUnbounded(cairoOperator(compositingOperation()))) {
        const PixelRect ink = m_impl->damage.rectBounds(*reach, m_impl->userToDevice(state()));
        m_impl->willDraw({ ink.left - 2, ink.top - 2, ink.right + 2, ink.bottom + 2 });
    } else {
        m_impl->willDraw(m_impl->damage.whole());
    }
    cairo_t* cr = m_impl->cr;
    if (!prepare(cr, state(), m_impl->deviceTransform()))
        cairo_identity_matrix(cr);
    m_impl->access.cairo = cr;
    m_impl->access.pixelScale = m_impl->scale;
    m_impl->access.alpha = alpha();
    return &m_impl->access;
}

} // namespace platform
