/*
 * Turns a description of a picture into a file path or a decoded image, and compares such
 * descriptions. nsImage picks the route by the source's case: an asset name is tried in the host
 * bundle under several extensions, a bundle resource goes through resourceURL to one path, and the
 * application icon falls back to a drawn tile. File reads on all three routes pass through
 * readImage, which applies the size limit. No result is kept, so a changed file shows at the next
 * call.
 */
#include "Frameworks/HVBrandingKit/Panels/Profile/HVBrandingImageSource.h"

#include "Frameworks/HVBrandingKit/Panels/Profile/HVHostBundle.h"
#include "Frameworks/HVBrandingKit/Shared/HVBrandingResources.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/TextUtilities.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/ImageIO.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace hv {

namespace {

std::optional<platform::Image> readImage(const std::optional<std::string>& path)
{
    if (!path)
        return std::nullopt;
    auto image = platform::ImageIO::readFile(*path, HVBrandingImageSource::maximumImageSize);
    if (!image)
        return std::nullopt;
    return std::move(image).value();
}

// Image files a bundle may hold under a bare image name, in the order tried.
constexpr std::array<const char*, 4> imageExtensions { "", "png", "tiff", "tif" };

// A file that is found but cannot be read does not end the search. For the name logo, logo itself
// is tried first, then logo.png, logo.tiff and logo.tif; the empty extension also lets a name that
// already carries its extension match.
std::optional<platform::Image> imageNamed(const platform::Bundle& bundle, const std::string& name)
{
    for (const char* extension : imageExtensions) {
        if (auto image = readImage(bundle.pathForResource(name, extension)))
            return image;
    }
    return std::nullopt;
}

// What the workspace shows for a program without an icon of its own: a plain
// grey tile, 32 points at four pixels per point.
platform::Image genericApplicationIcon()
{
    constexpr int side = 128;
    auto context = platform::BitmapContext::make(side, side, 4);
    if (!context) {
        std::vector<std::uint8_t> grey(static_cast<std::size_t>(side) * side * 4, 0x80);
        return *platform::Image::make(side, side, std::move(grey), { 32, 32 });
    }
    platform::Path tile;
    // Coordinates are in points on the 32-point canvas: 2 + 28 = 30 leaves a margin of 2 on each
    // side, and the frame below, from 5 to 27, sits 3 points inside the tile.
    tile.addRoundedRect({ 2, 2, 28, 28 }, 6, 6);
    context->setFillColor(platform::Color::grey(0.55));
    context->fillPath(tile);
    platform::Path frame;
    frame.addRoundedRect({ 5, 5, 22, 22 }, 4, 4);
    context->setStrokeColor(platform::Color::white(0.8));
    context->setLineWidth(1.5);
    context->strokePath(frame);
    return context->makeImage();
}

platform::Image applicationIcon()
{
    const auto bundle = HVHostBundle::main();
    if (!bundle)
        return genericApplicationIcon();
    // A missing entry, one that is not text, an empty name and an unreadable file all lead to the
    // drawn tile, so the caller gets an image in each case.
    const platform::Value* iconFile = bundle->infoDictionary().find("CFBundleIconFile");
    const std::string* iconName = iconFile ? iconFile->text() : nullptr;
    if (iconName && !iconName->empty()) {
        if (auto icon = imageNamed(*bundle, *iconName))
            return *std::move(icon);
    }
    return genericApplicationIcon();
}

bool sameText(const std::string& a, const std::string& b)
{
    // Equal bytes skip the normalization; otherwise an é stored as one code point matches an e
    // followed by a combining accent.
    return a == b || platform::normalizeNFC(a) == platform::normalizeNFC(b);
}

bool sameOptionalText(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    if (!a || !b)
        return !a && !b;
    return sameText(*a, *b);
}

bool sameOptionalURL(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    // Paths are compared byte for byte, since two normal forms of one text can name two different
    // files.
    return a == b;
}

// std::visit calls this with the types held on both sides. For equal types the plain overload wins
// over the template, which is left to answer false for mixed pairs; a new payload type without its
// own overload would never equal itself.
struct PayloadEquality {
    bool operator()(const HVBrandingImageSource::AssetName& a, const HVBrandingImageSource::AssetName& b) const
    {
        return sameText(a.name, b.name);
    }
    bool operator()(const HVBrandingImageSource::BundleResource& a, const HVBrandingImageSource::BundleResource& b) const
    {
        return sameText(a.name, b.name) && sameOptionalText(a.extension, b.extension)
            && sameOptionalURL(a.bundleURL, b.bundleURL) && sameOptionalText(a.localization, b.localization);
    }
    bool operator()(const HVBrandingImageSource::SystemApplicationIcon&, const HVBrandingImageSource::SystemApplicationIcon&) const
    {
        return true;
    }
    template<typename A, typename B>
    bool operator()(const A&, const B&) const { return false; }
};

} // namespace

HVBrandingImageSource HVBrandingImageSource::assetName(std::string name)
{
    return HVBrandingImageSource(AssetName { std::move(name) });
}

HVBrandingImageSource HVBrandingImageSource::bundleResource(std::string name, std::optional<std::string> extension,
                                                            std::optional<std::string> bundleURL,
                                                            std::optional<std::string> localization)
{
    return HVBrandingImageSource(BundleResource { std::move(name), std::move(extension), std::move(bundleURL), std::move(localization) });
}

HVBrandingImageSource HVBrandingImageSource::systemApplicationIcon()
{
    return HVBrandingImageSource(SystemApplicationIcon {});
}

HVBrandingImageSource HVBrandingImageSource::frameworkResource(std::string name, std::string extension)
{
    // The location is fixed here, so a later override leaves existing sources alone. Even an empty
    // one is stored as present, which keeps resourceURL from turning to the host bundle.
    return bundleResource(std::move(name), std::move(extension), HVBrandingResources::frameworkBundleURL(), std::nullopt);
}

HVBrandingImageSource HVBrandingImageSource::orrelanBlackInk2026() { return frameworkResource("Orrelan-2026-black-ink", "png"); }
HVBrandingImageSource HVBrandingImageSource::orrelanWhiteInk2026() { return frameworkResource("Orrelan-2026-white-ink", "png"); }
HVBrandingImageSource HVBrandingImageSource::halvornGlass() { return frameworkResource("Halvorn_130x39", "png"); }
HVBrandingImageSource HVBrandingImageSource::orrelanDark() { return frameworkResource("Orrelan-alpha-bg", "png"); }
HVBrandingImageSource HVBrandingImageSource::orrelanLight() { return frameworkResource("orrelan", "tiff"); }

std::optional<std::string> HVBrandingImageSource::resourceURL() const
{
    const auto* resource = as<BundleResource>();
    if (!resource)
        return std::nullopt;
    const auto bundle = resource->bundleURL ? platform::Bundle::open(*resource->bundleURL) : HVHostBundle::main();
    if (!bundle)
        return std::nullopt;
    return bundle->pathForResource(resource->name, resource->extension.value_or(""), {}, resource->localization);
}

std::optional<platform::Image> HVBrandingImageSource::nsImage() const
{
    // kind() casts the variant's index, so Case and Payload must list their alternatives in the
    // same order; the unchecked dereference below relies on it.
    switch (kind()) {
    case Case::assetName: {
        const auto& name = as<AssetName>()->name;
        const auto bundle = name.empty() ? nullptr : HVHostBundle::main();
        return bundle ? imageNamed(*bundle, name) : std::nullopt;
    }
    case Case::bundleResource:
        return readImage(resourceURL());
    case Case::systemApplicationIcon:
        return applicationIcon();
    }
    return std::nullopt;
}

bool operator==(const HVBrandingImageSource& a, const HVBrandingImageSource& b)
{
    return std::visit(PayloadEquality {}, a.m_payload, b.m_payload);
}

} // namespace hv
