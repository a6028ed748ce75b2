#include "Frameworks/HVBrandingKit/Wordmarks/Collection/HVCollectionBrand.h"

#include "Frameworks/HVBrandingKit/Shared/HVBrandingResources.h"
#include "Platform/Graphics/ImageIO.h"

namespace hv {

namespace {

// The icon is drawn at 512 pixels; a larger file is no icon of ours.
constexpr platform::ImageSizeLimit maximumIconSize { 4096, 4096 };

} // namespace

std::optional<platform::Image> HVCollectionBrand::prismloop()
{
    const auto path = HVBrandingResources::resourcePath("Prismloop", "png");
    if (!path)
        return std::nullopt;
    auto image = platform::ImageIO::readFile(*path, maximumIconSize);
    if (!image)
        return std::nullopt;
    return std::move(image).value();
}

} // namespace hv
