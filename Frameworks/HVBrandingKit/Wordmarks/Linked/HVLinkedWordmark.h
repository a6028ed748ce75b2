#pragma once

#include "Frameworks/HVBrandingKit/Wordmarks/BrandLink/HVBrandLinkConfiguration.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Linked/HVLinkedWordmarkArtwork.h"
#include "Platform/Foundation/Export.h"

#include <memory>
#include <optional>

namespace platform {
class View;
}

namespace hv {

class HVBrandWebsiteButton;

// The maker's name drawn as a glass wordmark that links to the maker's
// website: a value its holder keeps, which makes the website button, brings
// it up to date with every change of the value, and releases its content
// when the button goes away. The button follows the environment of the
// place it is shown in (scheme, contrast, transparency, reduce motion,
// reading direction), there and on every later change, unless its holder
// forces values of its own. [main thread]
struct HV_EXPORT HVLinkedWordmark {
    HVBrandLinkConfiguration link;
    HVRainbowAuroraGlassConfiguration configuration;
    HVSkinMotion motion;
    bool enhancesLightContrast;
    platform::DirectionalEdgeInsets artworkInsets;
    // Whether the place it is shown in lets it be used.
    bool isEnabled = true;

    HVLinkedWordmark(HVBrandLinkConfiguration link, HVRainbowAuroraGlassConfiguration configuration, HVSkinMotion motion,
        bool enhancesLightContrast, platform::DirectionalEdgeInsets artworkInsets);

    // A website button with a zero frame, following the place it is shown
    // in, or showing the values `forced` by its holder.
    std::shared_ptr<HVBrandWebsiteButton> makeNSView() const;
    std::shared_ptr<HVBrandWebsiteButton> makeNSView(const HVLinkedWordmarkEnvironment& forced) const;
    // Updates `view` when it is a website button; any other view is left alone.
    void updateNSView(platform::View& view) const;
    void updateNSView(platform::View& view, const HVLinkedWordmarkEnvironment& forced) const;
    // Releases the content of `view` when it is a website button.
    static void dismantleNSView(platform::View& view);

    // The artwork value for an environment and enabled state.
    HVLinkedWordmarkArtwork artwork(const platform::ViewEnvironment& environment, bool enabled) const;

private:
    std::shared_ptr<HVBrandWebsiteButton> make(const std::optional<HVLinkedWordmarkEnvironment>& forced) const;
    void updateIfButton(platform::View& view, const std::optional<HVLinkedWordmarkEnvironment>& forced) const;
    void update(HVBrandWebsiteButton& button, const std::optional<HVLinkedWordmarkEnvironment>& forced) const;
};

} // namespace hv
