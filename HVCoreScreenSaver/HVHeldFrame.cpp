/*
 * Tells whether a bitmap still shows what was last noted for a rectangle. remember() replaces the
 * single record of damage mark, transform and rectangle, and holds() compares the frame with it,
 * answering false before any record exists.
 */
#include "HVCoreScreenSaver/HVHeldFrame.h"

#include "Platform/Graphics/BitmapContext.h"

#include <algorithm>

namespace hv {

namespace {

// Whether `rect` lands exactly on every pixel of `frame` under its transform.
bool coversWholeFrame(const platform::BitmapContext& frame, platform::Rect rect, const platform::AffineTransform& t)
{
    if (t.b != 0 || t.c != 0)
        return false;
    // A negative scale swaps the ends, so they are sorted before the exact comparison: d = -2, ty
    // = 200 maps y 0 to 100 onto 200 to 0.
    const double x0 = t.a * rect.minX() + t.tx, x1 = t.a * rect.maxX() + t.tx;
    const double y0 = t.d * rect.minY() + t.ty, y1 = t.d * rect.maxY() + t.ty;
    return std::min(x0, x1) == 0 && std::max(x0, x1) == frame.pixelWidth() && std::min(y0, y1) == 0
        && std::max(y0, y1) == frame.pixelHeight();
}

} // namespace

bool HVHeldFrame::holds(platform::BitmapContext& frame, platform::Rect rect) const
{
    if (!m_last || !(m_last->rect == rect))
        return false;
    const platform::AffineTransform t = frame.userToDeviceTransform();
    return t == m_last->transform && coversWholeFrame(frame, rect, t) && frame.holdsPixelsOf(m_last->mark);
}

void HVHeldFrame::remember(const platform::BitmapContext& frame, platform::Rect rect)
{
    m_last = Last { frame.damageMark(), frame.userToDeviceTransform(), rect };
}

} // namespace hv
