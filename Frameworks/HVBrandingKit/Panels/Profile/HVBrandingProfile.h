#pragma once

#include "Frameworks/HVBrandingKit/Panels/IconBurst/HVAboutAnimationConfiguration.h"
#include "Frameworks/HVBrandingKit/Panels/Profile/HVBrandingImageSource.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterConfiguration.h"
#include "Platform/Foundation/Export.h"

#include <optional>
#include <string>

namespace hv {

// Everything a host application hands its about panel and window to brand
// them. Stored unchanged: the panel limits what it draws (an opacity outside
// 0...1 stays here). URLs are texts.
struct HV_EXPORT HVBrandingProfile {
    std::string productName;
    std::string versionText;
    std::string copyrightText;
    std::string noticeText;
    std::optional<std::string> supportEmail;
    std::optional<std::string> websiteURL;
    std::optional<HVBrandingImageSource> appIcon;
    std::optional<HVBrandingImageSource> logo;
    std::optional<HVBrandingImageSource> productWordmark;
    bool usesIceTypeWordmark;
    bool usesRainbowWordmark;
    std::string developerName;
    std::optional<HVBrandingImageSource> backgroundArtwork;
    std::optional<HVBrandingImageSource> darkBackgroundArtwork;
    double darkBackgroundOpacity;
    HVWaterConfiguration waterConfiguration;
    bool isWaterMouseDropEnabled;
    HVAboutAnimationConfiguration iconAnimation;

    // "mailto:" and the address with what a URL path may not hold
    // percent-encoded; none for an absent or empty address.
    std::optional<std::string> supportEmailURL() const;

    // A neutral example naming only the maker, and the full branding of the
    // maker's marble game. Built once; each call returns a copy.
    static HVBrandingProfile demo();
    static HVBrandingProfile pebblerunFixture();

    // Every field in order; texts up to canonical equivalence; an opacity
    // that is not a number is never equal.
    friend HV_EXPORT bool operator==(const HVBrandingProfile&, const HVBrandingProfile&);
};

} // namespace hv
