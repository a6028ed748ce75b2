/*
 * Builds two ready-made brandings, turns the support address into a mail link and compares
 * profiles. demo() and pebblerunFixture() each build their profile once, on first call, from fixed
 * texts, build settings and image sources, and hand out copies. Image sources are only named here
 * and load nothing. Equality goes through sameText for the texts and through the image sources'
 * own operator for pictures, while the website link is compared exactly.
 */
#include "Frameworks/HVBrandingKit/Panels/Profile/HVBrandingProfile.h"

#include "HVBuildSettings.h"
#include "Platform/Foundation/TextUtilities.h"

#include <cstdio>
#include <string_view>

namespace hv {

namespace {

bool sameText(const std::string& a, const std::string& b)
{
    return a == b || platform::normalizeNFC(a) == platform::normalizeNFC(b);
}

// equal is called only when both values are present; two absent ones match, and an absent one
// never matches an empty text.
template<typename T, typename Equal>
bool sameOptional(const std::optional<T>& a, const std::optional<T>& b, Equal equal)
{
    if (!a || !b)
        return !a && !b;
    return equal(*a, *b);
}

// What a URL path keeps as it stands: unreserved characters, sub-delimiters,
// ":", "@" and "/".
bool allowedInPath(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("-._~!$&'()*+,;=:@/").find(static_cast<char>(c)) != std::string_view::npos;
}

// Works on bytes, so a space becomes %20 and a UTF-8 é becomes %C3%A9. A percent sign is escaped
// too: text that is already encoded is encoded again, %20 giving %2520.
std::string percentEncodedPath(const std::string& path)
{
    std::string encoded;
    // The byte must be unsigned: a negative char would be widened with its sign and print more
    // than two digits.
    for (const unsigned char c : path) {
        if (allowedInPath(c)) {
            encoded += static_cast<char>(c);
            continue;
        }
        char escape[4];
        std::snprintf(escape, sizeof escape, "%%%02X", c);
        encoded += escape;
    }
    return encoded;
}

// The maker's website from the build setting; absent unless it is an http or
// https link with a host (the build refuses anything else anyway).
std::optional<std::string> makerWebsite()
{
    const std::string_view url = build::MakerWebsiteURL;
    for (const std::string_view scheme : { "https://", "http://" }) {
        if (url.starts_with(scheme) && url.size() > scheme.size() && url[scheme.size()] != '/')
            return std::string(url);
    }
    return std::nullopt;
}

HVBrandingProfile makeDemo()
{
    return {
        .productName = "HVBrandingKit Demo",
        .versionText = "Version 1.0",
        .copyrightText = "Copyright © 2026 Halvorn. All rights reserved.",
        .noticeText = "Reusable Halvorn branding for product info panels.",
        .supportEmail = std::string(build::MakerSupportEmail),
        .websiteURL = makerWebsite(),
        .appIcon = HVBrandingImageSource::systemApplicationIcon(),
        .logo = std::nullopt,
        .productWordmark = std::nullopt,
        .usesIceTypeWordmark = false,
        .usesRainbowWordmark = false,
        .developerName = "Halvorn",
        .backgroundArtwork = std::nullopt,
        .darkBackgroundArtwork = std::nullopt,
        .darkBackgroundOpacity = 1.0,
        .waterConfiguration = HVWaterConfiguration {},
        .isWaterMouseDropEnabled = false,
        .iconAnimation = HVAboutAnimationConfiguration::standard(),
    };
}

// The wordmark and the background name no bundle and are looked up in the host application, while
// the logo and the dark background carry the framework's location. The background therefore
// differs from orrelanLight(), though both name orrelan.tiff.
HVBrandingProfile makePebblerunFixture()
{
    return {
        .productName = "Pebblerun",
        .versionText = "Version 3.2 (63)",
        .copyrightText = "Copyright © 2002–2026 Halvorn. All rights reserved.",
        .noticeText = "A falling marbles puzzle game from Halvorn.",
        .supportEmail = std::string(build::MakerSupportEmail),
        .websiteURL = makerWebsite(),
        .appIcon = HVBrandingImageSource::systemApplicationIcon(),
        .logo = HVBrandingImageSource::halvornGlass(),
        .productWordmark = HVBrandingImageSource::bundleResource("Logo_Ice", "tiff", std::nullopt, std::nullopt),
        .usesIceTypeWordmark = false,
        .usesRainbowWordmark = false,
        .developerName = "Halvorn",
        .backgroundArtwork = HVBrandingImageSource::bundleResource("orrelan", "tiff", std::nullopt, std::nullopt),
        .darkBackgroundArtwork = HVBrandingImageSource::orrelanDark(),
        .darkBackgroundOpacity = 0.4,
        .waterConfiguration = HVWaterConfiguration::pebblerun(),
        .isWaterMouseDropEnabled = false,
        .iconAnimation = HVAboutAnimationConfiguration::standard(),
    };
}

} // namespace

std::optional<std::string> HVBrandingProfile::supportEmailURL() const
{
    if (!supportEmail || supportEmail->empty())
        return std::nullopt;
    return "mailto:" + percentEncodedPath(*supportEmail);
}

HVBrandingProfile HVBrandingProfile::demo()
{
    static const HVBrandingProfile profile = makeDemo();
    return profile;
}

HVBrandingProfile HVBrandingProfile::pebblerunFixture()
{
    // The framework's location is captured in this one build, so a resource directory override has
    // to be set before the first call to have an effect here.
    static const HVBrandingProfile profile = makePebblerunFixture();
    return profile;
}

bool operator==(const HVBrandingProfile& a, const HVBrandingProfile& b)
{
    const auto sameSource = [](const HVBrandingImageSource& x, const HVBrandingImageSource& y) { return x == y; };
    // A field added to the struct has to be added here by hand, or profiles that differ in it
    // still compare equal.
    return sameText(a.productName, b.productName) && sameText(a.versionText, b.versionText)
        && sameText(a.copyrightText, b.copyrightText) && sameText(a.noticeText, b.noticeText)
        && sameOptional(a.supportEmail, b.supportEmail, sameText) && a.websiteURL == b.websiteURL
        && sameOptional(a.appIcon, b.appIcon, sameSource) && sameOptional(a.logo, b.logo, sameSource)
        && sameOptional(a.productWordmark, b.productWordmark, sameSource)
        && a.usesIceTypeWordmark == b.usesIceTypeWordmark && a.usesRainbowWordmark == b.usesRainbowWordmark
        && sameText(a.developerName, b.developerName)
        && sameOptional(a.backgroundArtwork, b.backgroundArtwork, sameSource)
        && sameOptional(a.darkBackgroundArtwork, b.darkBackgroundArtwork, sameSource)
        && a.darkBackgroundOpacity == b.darkBackgroundOpacity && a.waterConfiguration == b.waterConfiguration
        && a.isWaterMouseDropEnabled == b.isWaterMouseDropEnabled && a.iconAnimation == b.iconAnimation;
}

} // namespace hv
