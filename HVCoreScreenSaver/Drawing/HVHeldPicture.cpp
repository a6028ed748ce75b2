#include "HVCoreScreenSaver/Drawing/HVHeldPicture.h"

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hv {

void HVHeldPicture::draw(platform::GraphicsContext& context, platform::Rect rect, bool follows, std::size_t count, const Painter& paint)
{
    auto* bitmap = dynamic_cast<platform::BitmapContext*>(&context);
    const bool lead = bitmap && m_held && follows && m_count <= count;
    auto drawnOver = lead ? m_frame.drawnOver(*bitmap, rect) : std::nullopt;
    if (drawnOver && !drawnOver->empty() && m_repaint == Repaint::whole)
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
    for (const platform::Rect& over : *drawnOver) {
        const platform::Rect within = over.intersection(rect);
        if (within.isEmpty())
            continue;
        platform::GraphicsStateSaver clipped(context);
        context.clipToRect(within);
        context.fillRect(within);
        paint(context, 0, m_count, within);
    }
    paint(context, m_count, count, std::nullopt);
    m_count = count;
}

void HVHeldPicture::keepPixelsUnder(platform::GraphicsContext& context, const std::vector<platform::Rect>& areas)
{
    m_kept.clear();
    auto* bitmap = dynamic_cast<platform::BitmapContext*>(&context);
    if (!bitmap)
        return;
    const platform::AffineTransform t = bitmap->userToDeviceTransform();
    const platform::PixelRect whole { 0, 0, bitmap->pixelWidth(), bitmap->pixelHeight() };
    const auto pixels = bitmap->premultipliedPixels();
    for (const platform::Rect& area : areas) {
        const platform::Point a = t.apply(platform::Point { area.minX(), area.minY() });
        const platform::Point b = t.apply(platform::Point { area.maxX(), area.maxY() });
        const platform::PixelRect where = platform::PixelRect::covering(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
            std::max(a.y, b.y), whole).intersection(whole);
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
