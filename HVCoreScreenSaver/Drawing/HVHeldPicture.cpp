#include "HVCoreScreenSaver/Drawing/HVHeldPicture.h"

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hv {

namespace {

// Pixels kept about what was drawn over the picture, for marks that grow or move.
constexpr int keptMargin = 32;

// The frame's pixels that `area` (user space) touches.
platform::PixelRect devicePixels(const platform::BitmapContext& frame, platform::Rect area)
{
    const platform::AffineTransform t = frame.userToDeviceTransform();
    const platform::PixelRect whole { 0, 0, frame.pixelWidth(), frame.pixelHeight() };
    const platform::Point a = t.apply(platform::Point { area.minX(), area.minY() });
    const platform::Point b = t.apply(platform::Point { area.maxX(), area.maxY() });
    return platform::PixelRect::covering(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y), whole)
        .intersection(whole);
}

// Whether the frame's clip lets drawing reach every pixel of `target`.
bool reachesAll(platform::BitmapContext& frame, platform::PixelRect target)
{
    const auto pixels = frame.beginDirectDrawing(target);
    if (!pixels)
        return false;
    frame.endDirectDrawing(platform::DamageRegion());
    return pixels->bounds == target;
}

// Whether what was drawn over covers a third of the frame or more: the
// whole picture costs no more to paint again then than clipped to it.
// (Rows painted in bands are copied from kept pixels mostly, which costs
// far less than painting the picture whole.)
bool coversMuch(const platform::DamageRegion& drawnOver, const platform::BitmapContext& frame)
{
    std::int64_t area = 0;
    for (const platform::PixelRect& part : drawnOver.rects())
        area += part.area();
    return area * 3 > std::int64_t(frame.pixelWidth()) * frame.pixelHeight();
}

// Pixels to copy from: `stride` words a row, the first at `where`'s top left.
struct Source {
    const std::uint32_t* words = nullptr;
    std::ptrdiff_t stride = 0;
    platform::PixelRect where;
};

// Copies `source` into `pixels` of the frame; false, with nothing copied,
// when the frame's clip does not let every one through.
bool copyInto(platform::BitmapContext& frame, platform::PixelRect pixels, const Source& source)
{
    const auto target = frame.beginDirectDrawing(pixels);
    if (!target)
        return false;
    const bool all = target->bounds == pixels;
    if (all) {
        for (int y = pixels.top; y < pixels.bottom; ++y) {
            const std::uint32_t* row = source.words + std::ptrdiff_t(y - source.where.top) * source.stride;
            std::memcpy(target->row(y) + pixels.left, row + (pixels.left - source.where.left), std::size_t(pixels.width()) * 4);
        }
    }
    frame.endDirectDrawing(all ? platform::DamageRegion(pixels) : platform::DamageRegion());
    return all;
}

} // namespace

bool HVHeldPicture::draw(platform::GraphicsContext& context, platform::Rect rect, bool follows, std::size_t count, const Painter& paint)
{
    auto* bitmap = dynamic_cast<platform::BitmapContext*>(&context);
    const bool lead = bitmap && m_held && follows && m_count <= count && context.alpha() == 1;
    auto drawnOver = lead ? m_frame.drawnOverPixels(*bitmap, rect) : std::nullopt;
    if (drawnOver && !drawnOver->isEmpty()
        && (m_repaint == Repaint::whole || (m_repaint == Repaint::clipped && coversMuch(*drawnOver, *bitmap))))
        drawnOver.reset();
    if (!drawnOver && m_repaint == Repaint::bands && bitmap && !reachesAll(*bitmap, devicePixels(*bitmap, rect)))
        return false;
    if (drawnOver && !putBack(context))
        drawnOver.reset();
    m_kept.clear();
    platform::GraphicsStateSaver saved(context);
    context.setFillColor(platform::Color::black());
    if (!drawnOver || !repaint(*bitmap, rect, *drawnOver, paint)) {
        m_under.reset();
        if (m_repaint == Repaint::bands && bitmap && !reachesAll(*bitmap, devicePixels(*bitmap, rect)))
            return false;
        context.fillRect(rect);
        paint(context, 0, count, std::nullopt);
        m_count = count;
        return true;
    }
    const platform::DamageMark beforeNewItems = bitmap->damageMark();
    paint(context, m_count, count, std::nullopt);
    m_count = count;
    if (m_repaint == Repaint::bands)
        keepUnder(*bitmap, *drawnOver, bitmap->damageSince(beforeNewItems));
    return true;
}

bool HVHeldPicture::repaint(platform::BitmapContext& frame, platform::Rect rect, const platform::DamageRegion& drawnOver, const Painter& paint)
{
    const platform::AffineTransform t = frame.userToDeviceTransform();
    for (const platform::PixelRect& over : drawnOver.rects()) {
        if (m_repaint == Repaint::bands) {
            if (!repaintRows(frame, rect, over, paint))
                return false;
            continue;
        }
        const platform::Rect within = HVHeldFrame::userRect(over, t).intersection(rect);
        if (within.isEmpty())
            continue;
        platform::GraphicsStateSaver clipped(frame);
        frame.clipToRect(within);
        frame.fillRect(within);
        paint(frame, 0, m_count, within);
    }
    return true;
}

bool HVHeldPicture::repaintRows(platform::BitmapContext& frame, platform::Rect rect, platform::PixelRect pixels, const Painter& paint) const
{
    if (m_under && m_under->where.contains(pixels))
        return copyInto(frame, pixels, { m_under->words.data(), m_under->where.width(), m_under->where });
    // A clip that cuts a shape's edge can lay the edge's pixels otherwise
    // than the whole drawing did; rows across the whole frame are cut only
    // where a row ends. So the rows are painted apart, as in the frame, and
    // only the pixels drawn over are copied back.
    const platform::AffineTransform t = frame.userToDeviceTransform();
    if (t.a != 1 || t.b != 0 || t.c != 0 || t.d != -1)
        return false;
    const platform::PixelRect rows { 0, pixels.top, frame.pixelWidth(), pixels.bottom };
    auto band = platform::BitmapContext::make(rows.width(), rows.height());
    if (!band)
        return false;
    {
        platform::GraphicsStateSaver saver(*band);
        band->setFillColor(platform::Color::black());
        band->fillRect(band->bounds());
        // Frame points to the band's: the rows below it lie under the band's bottom.
        band->translate(t.tx, rows.bottom - t.ty);
        paint(*band, 0, m_count, HVHeldFrame::userRect(rows, t));
    }
    const auto from = band->premultipliedPixels();
    return copyInto(frame, pixels, { from.rows, from.bytesPerRow / 4, rows });
}

void HVHeldPicture::keepUnder(const platform::BitmapContext& frame, const platform::DamageRegion& drawnOver, const platform::DamageRegion& changed)
{
    if (drawnOver.isEmpty()) {
        m_under.reset();
        return;
    }
    const platform::PixelRect over = drawnOver.bounds();
    const auto pixels = frame.premultipliedPixels();
    const int half = keptMargin / 2;
    if (m_under && m_under->where.contains({ over.left - half, over.top - half, over.right + half, over.bottom + half })) {
        const platform::PixelRect where = m_under->where;
        const platform::DamageRegion within = changed.intersection(where);
        for (const platform::PixelRect& part : within.rects()) {
            for (int y = part.top; y < part.bottom; ++y) {
                std::uint32_t* to = m_under->words.data() + std::ptrdiff_t(y - where.top) * where.width() + (part.left - where.left);
                std::memcpy(to, pixels.row(y) + part.left, std::size_t(part.width()) * 4);
            }
        }
        return;
    }
    const platform::PixelRect where = platform::PixelRect { over.left - keptMargin, over.top - keptMargin, over.right + keptMargin,
        over.bottom + keptMargin }.intersection({ 0, 0, pixels.width, pixels.height });
    if (!pixels.rows || where.isEmpty()) {
        m_under.reset();
        return;
    }
    // The words of the last frame's kept pixels are reused: their size
    // hardly changes from frame to frame.
    if (!m_under)
        m_under.emplace();
    m_under->where = where;
    m_under->words.resize(static_cast<std::size_t>(where.area()));
    std::uint32_t* to = m_under->words.data();
    for (int y = where.top; y < where.bottom; ++y, to += where.width())
        std::memcpy(to, pixels.row(y) + where.left, std::size_t(where.width()) * 4);
}

void HVHeldPicture::keepPixelsUnder(platform::GraphicsContext& context, const std::vector<platform::Rect>& areas)
{
    m_kept.clear();
    auto* bitmap = dynamic_cast<platform::BitmapContext*>(&context);
    if (!bitmap)
        return;
    const auto pixels = bitmap->premultipliedPixels();
    for (const platform::Rect& area : areas) {
        const platform::PixelRect where = devicePixels(*bitmap, area);
        if (where.isEmpty())
            continue;
        Kept kept { where, {} };
        kept.words.reserve(static_cast<std::size_t>(where.area()));
        for (int y = where.top; y < where.bottom; ++y)
            kept.words.insert(kept.words.end(), pixels.row(y) + where.left, pixels.row(y) + where.right);
        m_kept.push_back(std::move(kept));
    }
}

bool HVHeldPicture::putBack(platform::GraphicsContext& context)
{
    if (m_kept.empty())
        return true;
    auto* bitmap = dynamic_cast<platform::BitmapContext*>(&context);
    platform::PixelRect all;
    for (const Kept& kept : m_kept)
        all = all.united(kept.where);
    const auto pixels = bitmap ? bitmap->beginDirectDrawing(all) : std::nullopt;
    if (!pixels || !pixels->bounds.contains(all)) {
        if (pixels)
            bitmap->endDirectDrawing(platform::DamageRegion());
        return false;
    }
    platform::DamageRegion changed;
    for (const Kept& kept : m_kept) {
        const auto width = static_cast<std::size_t>(kept.where.width());
        for (int y = kept.where.top; y < kept.where.bottom; ++y) {
            const std::uint32_t* from = kept.words.data() + static_cast<std::size_t>(y - kept.where.top) * width;
            std::memcpy(pixels->row(y) + kept.where.left, from, width * sizeof(std::uint32_t));
        }
        changed.add(kept.where);
    }
    bitmap->endDirectDrawing(changed);
    return true;
}

void HVHeldPicture::remember(platform::GraphicsContext& context, platform::Rect rect)
{
    auto* bitmap = dynamic_cast<platform::BitmapContext*>(&context);
    m_held = bitmap != nullptr;
    if (bitmap)
        m_frame.remember(*bitmap, rect);
    else
        forget();
}

void HVHeldPicture::forget()
{
    m_frame.forget();
    m_held = false;
    m_count = 0;
    m_kept.clear();
    m_under.reset();
}

bool HVHeldPicture::mayReach(platform::Rect bounds, double spread, platform::Rect within, double scale)
{
    // A pixel more for the edge's antialiasing, and one for rounding.
    const double margin = spread + 2 / std::max(scale, 1e-3);
    return !std::isfinite(margin) || !bounds.insetBy(-margin, -margin).intersection(within).isEmpty();
}

} // namespace hv
