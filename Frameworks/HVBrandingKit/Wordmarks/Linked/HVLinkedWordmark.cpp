/*
 * Keeps a website button in step with one wordmark value. Making and updating both end in the same
 * private update, so a new button and one already shown are set up by the same steps, and the
 * calls with and without forced values differ only in an optional. The value holds no reference to
 * the button: its holder passes the view in again for an update and for the final release.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/Linked/HVLinkedWordmark.h"

#include "Frameworks/HVBrandingKit/Wordmarks/BrandLink/HVBrandWebsiteButton.h"

namespace hv {

HVLinkedWordmark::HVLinkedWordmark(HVBrandLinkConfiguration link, HVRainbowAuroraGlassConfiguration configuration, HVSkinMotion motion,
    bool enhancesLightContrast, platform::DirectionalEdgeInsets artworkInsets)
    : link(std::move(link))
    , configuration(configuration)
    , motion(motion)
    , enhancesLightContrast(enhancesLightContrast)
    , artworkInsets(artworkInsets)
{
}

HVLinkedWordmarkArtwork HVLinkedWordmark::artwork(const platform::ViewEnvironment& environment, bool enabled) const
{
    return { configuration, motion, enhancesLightContrast, artworkInsets, environment, enabled };
}

std::shared_ptr<HVBrandWebsiteButton> HVLinkedWordmark::makeNSView() const
{
    return make(std::nullopt);
}

std::shared_ptr<HVBrandWebsiteButton> HVLinkedWordmark::makeNSView(const HVLinkedWordmarkEnvironment& forced) const
{
    return make(forced);
}

void HVLinkedWordmark::updateNSView(platform::View& view) const
{
    updateIfButton(view, std::nullopt);
}

void HVLinkedWordmark::updateNSView(platform::View& view, const HVLinkedWordmarkEnvironment& forced) const
{
    updateIfButton(view, forced);
}

std::shared_ptr<HVBrandWebsiteButton> HVLinkedWordmark::make(const std::optional<HVLinkedWordmarkEnvironment>& forced) const
{
    auto button = std::make_shared<HVBrandWebsiteButton>(platform::Rect {});
    update(*button, forced);
    return button;
}

void HVLinkedWordmark::updateIfButton(platform::View& view, const std::optional<HVLinkedWordmarkEnvironment>& forced) const
{
    if (auto* button = dynamic_cast<HVBrandWebsiteButton*>(&view))
        update(*button, forced);
}

void HVLinkedWordmark::update(HVBrandWebsiteButton& button, const std::optional<HVLinkedWordmarkEnvironment>& forced) const
{
    // The forced values first, so that the artwork is made for the
    // environment the button then has.
    const auto released = HVLinkedWordmarkEnvironment::releasedFrom(button.environmentOverrides());
    button.setEnvironmentOverrides(forced ? forced->forcedIn(released) : released);
    // With forced values the enabled state comes from them alone, and this value's own isEnabled
    // is not consulted.
    button.update(link, artwork(button.environment(), forced ? forced->isEnabled : isEnabled));
}

void HVLinkedWordmark::dismantleNSView(platform::View& view)
{
    if (auto* button = dynamic_cast<HVBrandWebsiteButton*>(&view))
        button->releaseContent();
}

} // namespace hv
