#pragma once

#include "Frameworks/HVBrandingKit/Skins/HVSkinMotion.h"
#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassConfiguration.h"
#include "Frameworks/HVBrandingKit/Wordmarks/HVWordmarkAppearance.h"
#include "Platform/UI/DirectionalEdgeInsets.h"
#include "Platform/UI/ViewEnvironment.h"

namespace hv {

// Values a holder forces on a linked wordmark in place of those of the place
// it is shown in (a panel that decides its own look and follows the desktop
// itself): the colour scheme, the display's pixels per point, whether it is
// enabled, and the accommodations a glass wordmark follows.
struct HVLinkedWordmarkEnvironment {
    platform::ColorScheme colorScheme = platform::ColorScheme::light;
    double displayScale = 1;
    bool isEnabled = true;
    bool increasedContrast = false;
    bool reduceTransparency = false;
    bool reduceMotion = false;
    friend bool operator==(const HVLinkedWordmarkEnvironment&, const HVLinkedWordmarkEnvironment&) = default;

    // The wordmark look these values ask for.
    HVWordmarkAppearance wordmarkAppearance() const
    {
        return { .dark = colorScheme == platform::ColorScheme::dark, .highContrast = increasedContrast, .opaque = reduceTransparency };
    }

    // `overrides` with these values forced.
    platform::EnvironmentOverrides forcedIn(platform::EnvironmentOverrides overrides) const
    {
        overrides.colorScheme = colorScheme;
        overrides.displayScale = displayScale;
        overrides.increaseContrast = increasedContrast;
        overrides.reduceTransparency = reduceTransparency;
        overrides.reduceMotion = reduceMotion;
        return overrides;
    }
    // `overrides` without the values a holder may force: the place's show through.
    static platform::EnvironmentOverrides releasedFrom(platform::EnvironmentOverrides overrides)
    {
        overrides.colorScheme.reset();
        overrides.displayScale.reset();
        overrides.increaseContrast.reset();
        overrides.reduceTransparency.reset();
        overrides.reduceMotion.reset();
        return overrides;
    }
};

// The picture inside the website link: the maker's name as a glass wordmark
// with its insets (leading and trailing in the reading direction), in the
// environment of the button that shows it, at half opacity when disabled,
// never hit and hidden from accessibility.
struct HVLinkedWordmarkArtwork {
    static constexpr const char* text = "Halvorn";
    static constexpr double disabledOpacity = 0.5;

    HVRainbowAuroraGlassConfiguration configuration;
    HVSkinMotion motion;
    bool enhancesLightContrast;
    platform::DirectionalEdgeInsets insets;
    // The button's environment at the last update.
    platform::ViewEnvironment environment;
    bool isEnabled;

    double opacity() const { return isEnabled ? 1 : disabledOpacity; }

    friend bool operator==(const HVLinkedWordmarkArtwork&, const HVLinkedWordmarkArtwork&) = default;
};

} // namespace hv
