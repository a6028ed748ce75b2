/*
 * Builds a control that paints a glass wordmark itself and, when given a link, works as a
 * clickable link. The constructor settles that choice: with a link the action leads to activate,
 * without one hit testing is turned off. Appearance changes go to the wordmark, which drawRect
 * sizes and then paints.
 */
#include "Frameworks/HVBrandingKit/HVBrandingKit/HVBrandedPanelFooter.h"

#include "HVBuildSettings.h"
#include "Platform/Graphics/GraphicsContext.h"

namespace hv {

HVBrandedPanelFooter::HVBrandedPanelFooter(std::optional<HVBrandLinkConfiguration> link, HVSkinMotion motion, bool enhancesLightContrast,
    platform::Rect frame)
    : Control(frame)
    , m_link(std::move(link))
    , m_motion(motion)
    , m_wordmark(std::make_unique<HVRainbowWordmark>(text, HVRainbowGlassFinish::ice, enhancesLightContrast, platform::Rect { {}, frame.size }))
{
    setIdentifier(identifier);
    setAccessibilityElement(true);
    setAccessibilityLabel(text);
    if (m_link) {
        setAccessibilityRole("link");
        setAccessibilityValue(build::MakerWebsiteURL);
        // The control passed in is this footer, so the cast holds. The handler's answer is
        // dropped, as the action has nobody to give it to.
        setAction([](platform::Control& control) { (void)static_cast<HVBrandedPanelFooter&>(control).activate(); });
    } else {
        setHitTestingDisabled(true);
    }
}

void HVBrandedPanelFooter::setAppearance(const HVWordmarkAppearance& appearance)
{
    m_wordmark->setAppearance(appearance);
    setNeedsDisplay(true);
}

bool HVBrandedPanelFooter::activate()
{
    if (!m_link || !m_link->onActivate)
        return false;
    return m_link->onActivate(build::MakerWebsiteURL);
}

void HVBrandedPanelFooter::drawRect(platform::Rect)
{
    auto* context = platform::GraphicsContext::current();
    if (!context)
        return;
    m_wordmark->setFrame(bounds());
    m_wordmark->drawRect(bounds());
}

} // namespace hv
