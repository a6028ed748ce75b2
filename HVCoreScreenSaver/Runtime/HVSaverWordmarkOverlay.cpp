#include "HVCoreScreenSaver/Runtime/HVSaverWordmarkOverlay.h"

#include "HVCoreScreenSaver/Runtime/HVSaverWordmarkRun.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/DirtyRects.h"
#include "Platform/UI/Window.h"

namespace hv {

HVSaverWordmarkOverlay::HVSaverWordmarkOverlay(HVIceWordmarkAnimation animation, double progress, platform::Rect frame)
    : platform::View(frame)
{
    update(animation, progress);
    setAutoresizingMask(platform::AutoresizingMask::widthSizable | platform::AutoresizingMask::heightSizable);
    setHitTestingDisabled(true);
    setAccessibilityElement(false);
}

void HVSaverWordmarkOverlay::update(HVIceWordmarkAnimation animation, double progress)
{
    auto next = std::make_unique<HVAnimatedIceWordmark>(animation, progress, HVSaverWordmarkRun::widthFraction, false, bounds());
    // What the last moment covered was measured on a canvas of this size;
    // after a resize it was drawn on another, so all of it is redrawn.
    const bool sameCanvas = m_root && m_reachCanvas == bounds().size;
    // A resting mark shows the same picture callback after callback.
    const bool unchanged = sameCanvas && next->drawsTheSameAs(*m_root);
    m_root = std::move(next);
    if (unchanged)
        return;
    // Only where the last moment was drawn and where the next one reaches:
    // the picture under the rest of the overlay stays as it is.
    const platform::Rect reach = m_root->drawnBounds(bounds().size, window() ? window()->backingScale() : 1);
    if (sameCanvas)
        setNeedsDisplayInRect(platform::uniteRects(m_reach, reach));
    else
        setNeedsDisplay(true);
    m_reach = reach;
    m_reachCanvas = bounds().size;
}

void HVSaverWordmarkOverlay::drawRect(platform::Rect)
{
    if (auto* context = platform::GraphicsContext::current())
        m_root->draw(*context, bounds().size);
}

} // namespace hv
