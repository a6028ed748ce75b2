/*
 * Decides how much of the last drawing a frame bitmap still carries. A renderer calls remember()
 * after drawing; next frame the queries first compare rectangle, transform and coverage with that
 * record, and only then ask the bitmap what happened since its damage mark.
 */
#include "HVCoreScreenSaver/Drawing/HVHeldFrame.h"

#include "Platform/Graphics/BitmapContext.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// Whether `rect` lands exactly on every pixel of `frame` under its transform.
bool coversWholeFrame(const platform::BitmapContext& frame, platform::Rect rect, const platform::AffineTransform& t)
{
    if (t.b != 0 || t.c != 0)
        return false;
    // A flip swaps the ends, hence min and max: with d = -1 and ty = 600, y from 0 to 600 maps to
    // 600 and 0.
    const double x0 = t.a * rect.minX() + t.tx, x1 = t.a * rect.maxX() + t.tx;
    const double y0 = t.d * rect.minY() + t.ty, y1 = t.d * rect.maxY() + t.ty;
    return std::min(x0, x1) == 0 && std::max(x0, x1) == frame.pixelWidth() && std::min(y0, y1) == 0
        && std::max(y0, y1) == frame.pixelHeight();
}

} // namespace

bool HVHeldFrame::drawsAsLastTime(const platform::BitmapContext& frame, platform::Rect rect) const
{
    if (!m_last || !(m_last->rect == rect))
        return false;
    const platform::AffineTransform t = frame.userToDeviceTransform();
    // Coverage is tested again because a bitmap of another size can have the same transform.
    return t == m_last->transform && coversWholeFrame(frame, rect, t);
}

bool HVHeldFrame::holds(platform::BitmapContext& frame, platform::Rect rect) const
{
    // The geometry test goes first, so a frame that fails it keeps its held-back clear.
    return drawsAsLastTime(frame, rect) && frame.holdsPixelsOf(m_last->mark);
}

std::optional<platform::DamageRegion> HVHeldFrame::drawnOverPixels(platform::BitmapContext& frame, platform::Rect rect) const
{
    if (!drawsAsLastTime(frame, rect))
        return std::nullopt;
    return frame.drawnOverSince(m_last->mark);
}

std::optional<std::vector<platform::Rect>> HVHeldFrame::drawnOver(platform::BitmapContext& frame, platform::Rect rect) const
{
    const auto drawn = drawnOverPixels(frame, rect);
    if (!drawn)
        return std::nullopt;
    std::vector<platform::Rect> over;
    for (const platform::PixelRect& part : drawn->rects())
        over.push_back(userRect(part, m_last->transform));
    return over;
}

platform::Rect HVHeldFrame::userRect(const platform::PixelRect& pixels, const platform::AffineTransform& t)
{
    // Needs nonzero a and d. With d = -1 and ty = 600, rows 0 to 10 become y 590, height 10.
    const double x0 = (pixels.left - t.tx) / t.a, x1 = (pixels.right - t.tx) / t.a;
    const double y0 = (pixels.top - t.ty) / t.d, y1 = (pixels.bottom - t.ty) / t.d;
    return { std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0) };
}

void HVHeldFrame::remember(const platform::BitmapContext& frame, platform::Rect rect)
{
    // Call after all drawing is done, since anything painted after the mark counts as drawn over.
    m_last = Last { frame.damageMark(), frame.userToDeviceTransform(), rect };
}

} // namespace hv
