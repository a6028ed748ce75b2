#pragma once

#include "Frameworks/HVBrandingKit/Panels/BrandedPanel/HVBrandedPanelDiagnostic.h"
#include "Frameworks/HVBrandingKit/Panels/Profile/HVBrandingImageSource.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Image.h"

#include <functional>
#include <optional>

namespace hv {

// Loads the branded panel's logo artwork once per change of source and
// reports a source that gives no usable image. One loader per panel on
// screen; it keeps the image it published. [main thread]
class HV_EXPORT HVBrandedPanelArtworkLoader {
public:
    // Turns a source into its image; the source's own nsImage() unless a
    // test counts the reads.
    using ImageReader = std::function<std::optional<platform::Image>(const HVBrandingImageSource&)>;
    using Report = std::function<void(const HVBrandedPanelDiagnostic&)>;

    HVBrandedPanelArtworkLoader();
    explicit HVBrandedPanelArtworkLoader(ImageReader reader);

    const std::optional<platform::Image>& image() const { return m_image; }
    const std::optional<HVBrandingImageSource>& source() const { return m_source; }
    bool didLoad() const { return m_didLoad; }

    // Called after every publication of `image`, even an unchanged one.
    std::function<void()> onImageChange;

    // Loads `source` unless it equals the last one loaded; `report` is
    // called at most once, before the call returns, and not kept.
    void load(const std::optional<HVBrandingImageSource>& source, const Report& report);

private:
    void publish(std::optional<platform::Image> image);

    ImageReader m_reader;
    std::optional<platform::Image> m_image;
    std::optional<HVBrandingImageSource> m_source;
    bool m_didLoad = false;
};

} // namespace hv
