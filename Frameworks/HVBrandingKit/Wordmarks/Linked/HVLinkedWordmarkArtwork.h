#pragma once

#include "Frameworks/HVBrandingKit/Skins/HVSkinMotion.h"
#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassConfiguration.h"
#include "Frameworks/HVBrandingKit/Wordmarks/HVWordmarkAppearance.h"
#include "Platform/UI/ColorScheme.h"

namespace hv {

// Space around a wordmark, in points.
struct HVEdgeInsets {
    double top = 0;
    double leading = 0;
    double bottom = 0;
    double trailing = 0;
    friend bool operator==(const HVEdgeInsets&, const HVEdgeInsets&) = default;
};

// What a linked wordmark reads from where it is placed: the colour scheme,
// the display's pixels per point, whether it is enabled, and the
// accommodations a glass wordmark follows. Its holder sets it.
struct HVLinkedWordmarkEnvironment {
    platform::ColorScheme colorScheme = platform::ColorScheme::light;
    double displayScale = 1;
    bool isEnabled = true;
    bool increasedContrast = false;
    bool reduceTransparency = false;
    bool reduceMotion = false;
    friend bool operator==(const HVLinkedWordmarkEnvironment&, const HVLinkedWordmarkEnvironment&) = default;

    // The wordmark appearance this environment asks for.
    HVWordmarkAppearance wordmarkAppearance() const
    {
        return { .dark = colorScheme == platform::ColorScheme::dark, .highContrast = increasedContrast, .opaque = reduceTransparency };
    }
};

// The picture inside the website link: the maker's name as a glass wordmark
// with its insets, in the stored environment's colour scheme and scale, at
// half opacity when disabled, never hit and hidden from accessibility.
struct HVLinkedWordmarkArtwork {
    static constexpr const char* text = "Halvorn";
    static constexpr double disabledOpacity = 0.5;

    HVRainbowAuroraGlassConfiguration configuration;
    HVSkinMotion motion;
    bool enhancesLightContrast;
    HVEdgeInsets insets;
    HVLinkedWordmarkEnvironment environment;
    bool isEnabled;

    double opacity() const { return isEnabled ? 1 : disabledOpacity; }
};

} // namespace hv
