/*
 * Fills the panel's background, draws one piece of artwork over it and carries a water surface as
 * a subview on top. The artwork for the current scheme is picked and its pixels prepared in
 * loadArtwork, so drawRect only has to choose how to blend the kept result. The scheme it was
 * loaded for is remembered, so other environment changes do not ask the image sources again.
 */
#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutPanelDefaultBackground.h"

#include "Frameworks/HVBrandingKit/Water/HVWaterSurface.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace hv {

HVAboutPanelDefaultBackground::HVAboutPanelDefaultBackground(HVBrandingProfile profile, platform::Rect frame)
    : View(frame)
    , m_profile(std::move(profile))
{
    // Built from m_profile, since the parameter was moved from in the initialiser list.
    m_water = std::make_shared<HVWaterSurface>(m_profile.waterConfiguration, m_profile.isWaterMouseDropEnabled, bounds());
    m_water->setAutoresizingMask(platform::AutoresizingMask::widthSizable | platform::AutoresizingMask::heightSizable);
    m_water->setHitTestingDisabled(true);
    addSubview(m_water);
    loadArtwork();
}

void HVAboutPanelDefaultBackground::loadArtwork()
{
    m_shownScheme = environment().colorScheme;
    m_shown = artwork(m_shownScheme);
    // Inverted once here, not at each draw. The artwork method returns this layer only together
    // with an image, so the dereference holds.
    if (m_shown.layer == ArtworkLayer::lightInvertedScreen)
        m_shown.image = inverted(*m_shown.image);
}

void HVAboutPanelDefaultBackground::viewEnvironmentDidChange()
{
    View::viewEnvironmentDidChange();
    if (environment().colorScheme != m_shownScheme)
        loadArtwork();
}

HVAboutPanelDefaultBackground::Artwork HVAboutPanelDefaultBackground::artwork(platform::ColorScheme scheme) const
{
    const bool dark = scheme == platform::ColorScheme::dark;
    // When the dark artwork's source yields no image, control falls through to the shared artwork,
    // which the dark scheme then shows inverted.
    if (dark && m_profile.darkBackgroundArtwork) {
        if (auto image = m_profile.darkBackgroundArtwork->nsImage()) {
            // Clamped where it is drawn; a value that is not a number shows
            // the artwork whole.
            const double opacity = std::isnan(m_profile.darkBackgroundOpacity) ? 1 : std::clamp(m_profile.darkBackgroundOpacity, 0.0, 1.0);
            return { ArtworkLayer::dark, std::move(image), opacity };
        }
    }
    if (m_profile.backgroundArtwork) {
        if (auto image = m_profile.backgroundArtwork->nsImage())
            return { dark ? ArtworkLayer::lightInvertedScreen : ArtworkLayer::lightMultiplied, std::move(image), 1 };
    }
    return {};
}

platform::Image HVAboutPanelDefaultBackground::inverted(const platform::Image& image)
{
    auto pixels = image.pixels();
    // Premultiplied: the inverse of a colour c at alpha a is a - c.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const std::uint8_t alpha = pixels[i + 3];
        // At alpha 200 a channel of 50 becomes 150. The minimum turns a channel above its alpha
        // into 0, where a plain subtraction would wrap round the byte.
        for (std::size_t channel = 0; channel < 3; ++channel)
            pixels[i + channel] = static_cast<std::uint8_t>(alpha - std::min(pixels[i + channel], alpha));
    }
    return *platform::Image::make(image.pixelWidth(), image.pixelHeight(), std::move(pixels), image.pointSize());
}

void HVAboutPanelDefaultBackground::drawRect(platform::Rect)
{
    auto* context = platform::GraphicsContext::current();
    if (!context)
        return;
    const auto area = bounds();
    context->setFillColor(environment().colorScheme == platform::ColorScheme::dark ? platform::Color::black() : platform::Color::white());
    context->fillRect(area);
    if (!m_shown.image)
        return;
    // Centred across, with y growing upwards, so the height is taken off as well as the gap at the
    // top. In bounds 600 high starting at 0, the slot's y is 600 - 100 - 395 = 105.
    const platform::Rect slot { area.midX() - artworkSize.width / 2, area.maxY() - artworkTop - artworkSize.height, artworkSize.width, artworkSize.height };
    platform::GraphicsStateSaver saver(*context);
    switch (m_shown.layer) {
    case ArtworkLayer::dark:
        context->setAlpha(m_shown.opacity);
        break;
    case ArtworkLayer::lightMultiplied:
        // Over the white fill, multiplying keeps white as white, so the artwork's white parts
        // merge into the background.
        context->setCompositingOperation(platform::CompositingOperation::multiply);
        break;
    case ArtworkLayer::lightInvertedScreen:
        // Over the black fill, screening with black changes nothing. Parts that were white in the
        // source are black after the inversion, so they vanish into the background.
        context->setCompositingOperation(platform::CompositingOperation::screen);
        break;
    case ArtworkLayer::none:
        return;
    }
    // The water over the background redraws it with every frame: the
    // artwork is drawn from a copy made at the size it is shown at.
    m_drawing.draw(*context, *m_shown.image, slot);
}

} // namespace hv
