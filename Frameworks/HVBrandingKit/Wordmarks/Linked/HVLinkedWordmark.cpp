#include "Frameworks/HVBrandingKit/Wordmarks/Linked/HVLinkedWordmark.h"

#include "Frameworks/HVBrandingKit/Wordmarks/BrandLink/HVBrandWebsiteButton.h"

namespace hv {

HVLinkedWordmark::HVLinkedWordmark(HVBrandLinkConfiguration link, HVRainbowAuroraGlassConfiguration configuration, HVSkinMotion motion,
    bool enhancesLightContrast, HVEdgeInsets artworkInsets)
    : link(std::move(link))
    , configuration(configuration)
    , motion(motion)
    , enhancesLightContrast(enhancesLightContrast)
    , artworkInsets(artworkInsets)
{
}

HVLinkedWordmarkArtwork HVLinkedWordmark::artwork(const HVLinkedWordmarkEnvironment& environment) const
{
    return { configuration, motion, enhancesLightContrast, artworkInsets, environment, environment.isEnabled };
}

std::shared_ptr<HVBrandWebsiteButton> HVLinkedWordmark::makeNSView(const HVLinkedWordmarkEnvironment& environment) const
{
    auto button = std::make_shared<HVBrandWebsiteButton>(platform::Rect {});
    button->update(link, artwork(environment));
    return button;
}

void HVLinkedWordmark::updateNSView(platform::View& view, const HVLinkedWordmarkEnvironment& environment) const
{
    if (auto* button = dynamic_cast<HVBrandWebsiteButton*>(&view))
        button->update(link, artwork(environment));
}

void HVLinkedWordmark::dismantleNSView(platform::View& view)
{
    if (auto* button = dynamic_cast<HVBrandWebsiteButton*>(&view))
        button->releaseContent();
}

} // namespace hv
