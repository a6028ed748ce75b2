#include "HVCoreScreenSaver/HVSaverWordmarkOverlay.h"

#include "HVCoreScreenSaver/HVSaverWordmarkRun.h"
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
    const bool first = !m_root;
    m_root = std::make_unique<HVAnimatedIceWordmark>(animation, progress, HVSaverWordmarkRun::widthFraction, false, bounds());
    // Only where the last moment was drawn and where the next one reaches:
    // the picture under the rest of the overlay stays as it is.
    const platform::Rect reach = m_root->drawnBounds(bounds().size, window() ? window()->backingScale() : 1);
    if (first)
        setNeedsDisplay(true);
    else
        setNeedsDisplayInRect(platform::uniteRects(m_reach, reach));
    m_reach = reach;
}

void HVSaverWordmarkOverlay::drawRect(platform::Rect)
{
    if (auto* context = platform::GraphicsContext::current())
        m_root->draw(*context, bounds().size);
}

} // namespace hv
