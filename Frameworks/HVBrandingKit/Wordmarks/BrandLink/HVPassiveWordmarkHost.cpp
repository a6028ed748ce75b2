/*
 * Keeps one wordmark view in step with the latest artwork value and places it inside the artwork's
 * insets. The constructor goes through setRootView(), so rootView() has a value to return from
 * then on. Resizing and environment changes only repeat the layout.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/BrandLink/HVPassiveWordmarkHost.h"

#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassWordmark.h"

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
    // On the first call the stored value is still empty and equals no artwork, so the wordmark is
    // made; later an equal value costs nothing.
    if (m_artwork == artwork)
        return;
    if (!m_wordmark) {
        m_wordmark = std::make_shared<HVRainbowAuroraGlassWordmark>(HVLinkedWordmarkArtwork::text, artwork.configuration, artwork.motion,
            artwork.enhancesLightContrast);
        m_wordmark->setAccessibilityElement(false);
        m_wordmark->setHitTestingDisabled(true);
        addSubview(m_wordmark);
    }
    m_wordmark->setEnhancesLightContrast(artwork.enhancesLightContrast);
    m_wordmark->setConfiguration(artwork.configuration);
    m_wordmark->setMotion(artwork.motion);
    // Stored before the layout below, which reads the insets from the stored value and not from
    // the argument.
    m_artwork = artwork;
    m_wordmark->setAlphaValue(artwork.opacity());
    layoutWordmark();
}

void HVPassiveWordmarkHost::resizeSubviewsWithOldSize(platform::Size oldSize)
{
    View::resizeSubviewsWithOldSize(oldSize);
    layoutWordmark();
}

void HVPassiveWordmarkHost::viewEnvironmentDidChange()
{
    View::viewEnvironmentDidChange();
    layoutWordmark();
}

void HVPassiveWordmarkHost::layoutWordmark()
{
    // The frame depends on the bounds, the insets and the reading direction, so a change to one of
    // them must lead back here.
    if (m_wordmark && m_artwork)
        m_wordmark->setFrame(m_artwork->insets.inset(bounds(), environment().isRightToLeft()));
}

} // namespace hv
