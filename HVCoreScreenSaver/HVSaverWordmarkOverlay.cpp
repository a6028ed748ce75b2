#include "HVCoreScreenSaver/HVSaverWordmarkOverlay.h"

#include "HVCoreScreenSaver/HVSaverWordmarkRun.h"
#include "Platform/Graphics/GraphicsContext.h"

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
    m_root = std::make_unique<HVAnimatedIceWordmark>(animation, progress, HVSaverWordmarkRun::widthFraction, false, bounds());
    setNeedsDisplay(true);
}

void HVSaverWordmarkOverlay::drawRect(platform::Rect)
{
    if (auto* context = platform::GraphicsContext::current())
        m_root->draw(*context, bounds().size);
}

} // namespace hv
