#include "Frameworks/HVBrandingKit/Wordmarks/BrandLink/HVPassiveWordmarkHost.h"

#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassWordmark.h"

#include <algorithm>

namespace hv {

HVPassiveWordmarkHost::HVPassiveWordmarkHost(const HVLinkedWordmarkArtwork& artwork, platform::Rect frame)
    : View(frame)
{
    setAccessibilityElement(false);
    setHitTestingDisabled(true);
    setRootView(artwork);
}

void HVPassiveWordmarkHost::setRootView(const HVLinkedWordmarkArtwork& artwork)
{
    if (!m_wordmark) {
        m_wordmark = std::make_shared<HVRainbowAuroraGlassWordmark>(HVLinkedWordmarkArtwork::text, artwork.configuration, artwork.motion,
            artwork.enhancesLightContrast);
        m_wordmark->setAccessibilityElement(false);
        m_wordmark->setHitTestingDisabled(true);
        addSubview(m_wordmark);
    }
    m_wordmark->update(artwork.configuration, artwork.motion, artwork.enhancesLightContrast, artwork.environment.reduceMotion,
        artwork.environment.wordmarkAppearance());
    m_artwork = artwork;
    m_wordmark->setAlphaValue(artwork.opacity());
    layoutWordmark();
    setNeedsDisplay(true);
}

void HVPassiveWordmarkHost::resizeSubviewsWithOldSize(platform::Size oldSize)
{
    View::resizeSubviewsWithOldSize(oldSize);
    layoutWordmark();
}

void HVPassiveWordmarkHost::layoutWordmark()
{
    if (!m_wordmark || !m_artwork)
        return;
    const auto& insets = m_artwork->insets;
    const platform::Rect area = bounds();
    // Leading and trailing follow a left-to-right layout.
    m_wordmark->setFrame({ area.minX() + insets.leading, area.minY() + insets.bottom,
        std::max(area.width() - insets.leading - insets.trailing, 0.0), std::max(area.height() - insets.top - insets.bottom, 0.0) });
}

} // namespace hv
