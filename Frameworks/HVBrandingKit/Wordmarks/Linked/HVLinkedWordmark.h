#pragma once

#include "Frameworks/HVBrandingKit/Wordmarks/BrandLink/HVBrandLinkConfiguration.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Linked/HVLinkedWordmarkArtwork.h"
#include "Platform/Foundation/Export.h"

#include <memory>

namespace platform {
class View;
}

namespace hv {

class HVBrandWebsiteButton;

// The maker's name drawn as a glass wordmark that links to the maker's
// website: a value its holder keeps, which makes the website button, brings
// it up to date with every change of the value or of the environment, and
// releases its content when the button goes away. [main thread]
struct HV_EXPORT HVLinkedWordmark {
    HVBrandLinkConfiguration link;
    HVRainbowAuroraGlassConfiguration configuration;
    HVSkinMotion motion;
    bool enhancesLightContrast;
    HVEdgeInsets artworkInsets;

    HVLinkedWordmark(HVBrandLinkConfiguration link, HVRainbowAuroraGlassConfiguration configuration, HVSkinMotion motion,
        bool enhancesLightContrast, HVEdgeInsets artworkInsets);

    // A website button with a zero frame, updated for `environment`.
    std::shared_ptr<HVBrandWebsiteButton> makeNSView(const HVLinkedWordmarkEnvironment& environment) const;
    // Updates `view` when it is a website button; any other view is left alone.
    void updateNSView(platform::View& view, const HVLinkedWordmarkEnvironment& environment) const;
    // Releases the content of `view` when it is a website button.
    static void dismantleNSView(platform::View& view);

    // The artwork value for `environment`.
    HVLinkedWordmarkArtwork artwork(const HVLinkedWordmarkEnvironment& environment) const;
};

} // namespace hv
