/*
 * Makes the slab's rounded shape a handle for the window: hitTest decides which presses the layer
 * claims, and mouseDown adds the double-click action to the drag.
 */
#include "Frameworks/HVBrandingKit/Skins/HVSkinWindowDragLayer.h"

#include "Platform/UI/MouseEvent.h"

#include <algorithm>
#include <cmath>

namespace hv {

HVSkinWindowDragLayer::HVSkinWindowDragLayer(platform::Rect frame, double cornerRadius, std::function<void()> doubleClick)
    : View(frame)
    , m_cornerRadius(std::isfinite(cornerRadius) ? std::max(cornerRadius, 0.0) : 0)
    , m_doubleClick(std::move(doubleClick))
{
    setAccessibilityElement(false);
}

platform::View* HVSkinWindowDragLayer::hitTest(platform::Point point)
{
    if (isHidden() || !frame().contains(point))
        return nullptr;
    // Outside the rounded corners the pointer belongs to what lies behind.
    const auto f = frame();
    // The radius is capped at half of each side, which keeps the clamp ranges below in order. A
    // point is hit within r of its clamped twin: in a 100 × 40 frame at the origin with r = 10,
    // (2, 2) clamps to (10, 10) and misses, as 64 + 64 > 100.
    const double r = std::min({ m_cornerRadius, f.width() / 2, f.height() / 2 });
    const double cx = std::clamp(point.x, f.minX() + r, f.maxX() - r);
    const double cy = std::clamp(point.y, f.minY() + r, f.maxY() - r);
    const double dx = point.x - cx, dy = point.y - cy;
    return dx * dx + dy * dy <= r * r ? this : nullptr;
}

bool HVSkinWindowDragLayer::mouseDown(const platform::MouseEvent& event)
{
    // Equality, so the third press of a triple click does not run the action again.
    if (event.clickCount == 2 && m_doubleClick)
        m_doubleClick();
    return true;
}

} // namespace hv
