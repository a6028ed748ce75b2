/*
 * Reads artwork through an exchangeable reader, keeps the image and notifies its owner, skipping a
 * source it has just handled.
 */
#include "Frameworks/HVBrandingKit/Panels/BrandedPanel/HVBrandedPanelArtworkLoader.h"

namespace hv {

namespace {

// An image without pixels has no usable representation.
bool isUsable(const platform::Image& image) { return image.pixelWidth() > 0 && image.pixelHeight() > 0; }

} // namespace

HVBrandedPanelArtworkLoader::HVBrandedPanelArtworkLoader()
    : HVBrandedPanelArtworkLoader([](const HVBrandingImageSource& source) { return source.nsImage(); })
{
}

HVBrandedPanelArtworkLoader::HVBrandedPanelArtworkLoader(ImageReader reader)
    : m_reader(std::move(reader))
{
}

void HVBrandedPanelArtworkLoader::load(const std::optional<HVBrandingImageSource>& source, const Report& report)
{
    // The flag lets a first load without a source through. A failed source counts as loaded too,
    // so repeating it neither reads nor reports again.
    if (m_didLoad && m_source == source)
        return;
    m_didLoad = true;
    m_source = source;
    std::optional<platform::Image> image;
    if (source && m_reader)
        image = m_reader(*source);
    if (image && !isUsable(*image))
        image.reset();
    const bool unavailable = source && !image;
    // Published even on failure, and before the report, so the previous image is gone when the
    // diagnostic arrives.
    publish(std::move(image));
    if (unavailable && report)
        report(HVBrandedPanelDiagnostic::artworkUnavailable(*source));
}

void HVBrandedPanelArtworkLoader::publish(std::optional<platform::Image> image)
{
    m_image = std::move(image);
    if (onImageChange)
        onImageChange();
}

} // namespace hv
