#include "HVCoreScreenSaver/HVSaverWordmarkOverlay.h"

#include "HVCoreScreenSaver/HVSaverWordmarkRun.h"

namespace hv {

HVSaverWordmarkOverlay::HVSaverWordmarkOverlay(HVIceWordmarkAnimation animation, double progress, platform::Rect frame)
    : platform::View(frame)
    , m_animation(animation)
    , m_progress(progress)
{
    setAutoresizingMask(platform::AutoresizingMask::widthSizable | platform::AutoresizingMask::heightSizable);
    setHitTestingDisabled(true);
    setAccessibilityElement(false);
}

void HVSaverWordmarkOverlay::update(HVIceWordmarkAnimation animation, double progress)
{
    m_animation = animation;
    m_progress = progress;
    setNeedsDisplay(true);
}

void HVSaverWordmarkOverlay::drawRect(platform::Rect)
{
    // The ice wordmark itself is drawn by the branding framework's animated
    // wordmark once it is available.
}

} // namespace hv
