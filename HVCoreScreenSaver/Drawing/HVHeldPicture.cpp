#include "HVCoreScreenSaver/Drawing/HVHeldPicture.h"

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hv {

namespace {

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

// Whether what was drawn over covers a third of the frame or more: the
// whole picture costs no more to paint again then.
bool coversMuch(const platform::DamageRegion& drawnOver, const platform::BitmapContext& frame)
{
    std::int64_t area = 0;
    for (const platform::PixelRect& part : drawnOver.rects())
        area += part.area();
    return area * 3 > std::int64_t(frame.pixelWidth()) * frame.pixelHeight();
}

} // namespace

void HVHeldPicture::draw(platform::GraphicsContext& context, platform::Rect rect, bool follows, std::size_t count, const Painter& paint)
{
    auto* bitmap = dynamic_cast<platform::BitmapContext*>(&context);
    const bool lead = bitmap && m_held && follows && m_count <= count && context.alpha() == 1;
    auto drawnOver = lead ? m_frame.drawnOverPixels(*bitmap, rect) : std::nullopt;
    if (drawnOver && !drawnOver->isEmpty() && (m_repaint == Repaint::whole || coversMuch(*drawnOver, *bitmap)))
        drawnOver.reset();
    if (drawnOver && !putBack(context))
        drawnOver.reset();
    m_kept.clear();
    platform::GraphicsStateSaver saved(context);
    context.setFillColor(platform::Color::black());
    if (!drawnOver) {
        context.fillRect(rect);
        paint(context, 0, count, std::nullopt);
        m_count = count;
        return;
    }
    repaint(*bitmap, rect, *drawnOver, paint);
    paint(context, m_count, count, std::nullopt);
    m_count = count;
}

void HVHeldPicture::repaint(platform::BitmapContext& frame, platform::Rect rect, const platform::DamageRegion& drawnOver, const Painter& paint)
{
    const platform::AffineTransform t = frame.userToDeviceTransform();
    for (const platform::PixelRect& over : drawnOver.rects()) {
        const platform::Rect within = HVHeldFrame::userRect(over, t).intersection(rect);
        if (within.isEmpty())
            continue;
        platform::GraphicsStateSaver clipped(frame);
        frame.clipToRect(within);
        frame.fillRect(within);
        paint(frame, 0, m_count, within);
    }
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
}

bool HVHeldPicture::mayReach(platform::Rect bounds, double spread, platform::Rect within, double scale)
{
    // A pixel more for the edge's antialiasing, and one for rounding.
    const double margin = spread + 2 / std::max(scale, 1e-3);
    return !std::isfinite(margin) || !bounds.insetBy(-margin, -margin).intersection(within).isEmpty();
}

} // namespace hv
