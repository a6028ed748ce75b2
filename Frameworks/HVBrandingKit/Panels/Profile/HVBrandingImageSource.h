#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/ImageSizeLimit.h"

#include <optional>
#include <string>
#include <variant>

namespace hv {

// Names one picture of the branding framework and where it comes from; it is
// turned into an image only when a view asks, and nothing is cached. A plain
// value: copies own their texts and are independent. URLs are file paths.
class HV_EXPORT HVBrandingImageSource {
public:
    // An image the host application registers under `name`.
    struct AssetName {
        std::string name;
    };
    // The file `name` with `extension` (absent or empty: `name` is the whole
    // file name) in the bundle at `bundleURL` (absent: the host application's
    // main bundle), restricted to `localization` when one is given.
    struct BundleResource {
        std::string name;
        std::optional<std::string> extension;
        std::optional<std::string> bundleURL;
        std::optional<std::string> localization;
    };
    // The icon the workspace shows for the running application.
    struct SystemApplicationIcon { };

    using Payload = std::variant<AssetName, BundleResource, SystemApplicationIcon>;
    enum class Case { assetName, bundleResource, systemApplicationIcon };

    static HVBrandingImageSource assetName(std::string name);
    static HVBrandingImageSource bundleResource(std::string name, std::optional<std::string> extension,
                                                std::optional<std::string> bundleURL,
                                                std::optional<std::string> localization);
    static HVBrandingImageSource systemApplicationIcon();

    // The largest picture read for a source: panel artwork and icons are at
    // most a few thousand pixels a side, so a file declaring more is refused
    // before its pixels are allocated.
    static constexpr platform::ImageSizeLimit maximumImageSize { 4096, 4096 };

    // The framework's own artwork. Each call builds a new source that carries
    // the framework bundle's location as it is found at that moment.
    static HVBrandingImageSource orrelanBlackInk2026();
    static HVBrandingImageSource orrelanWhiteInk2026();
    static HVBrandingImageSource halvornGlass();
    static HVBrandingImageSource orrelanDark();
    static HVBrandingImageSource orrelanLight();

    Case kind() const { return static_cast<Case>(m_payload.index()); }
    const Payload& payload() const { return m_payload; }
    template<typename T>
    const T* as() const { return std::get_if<T>(&m_payload); }

    // Used inside the framework, never cached, each call reads again:
    // the image the source names, or none when it cannot be found or read
    // (the application icon is always there). [main thread]
    std::optional<platform::Image> nsImage() const;
    // The file of a bundle resource, or none for another case, a bundle that
    // cannot be opened or a resource that is not there. [any thread]
    std::optional<std::string> resourceURL() const;

    // Same case and the same names: texts equal up to canonical equivalence,
    // optionals absent in both or equal in both.
    friend HV_EXPORT bool operator==(const HVBrandingImageSource&, const HVBrandingImageSource&);

private:
    explicit HVBrandingImageSource(Payload payload) : m_payload(std::move(payload)) { }
    static HVBrandingImageSource frameworkResource(std::string name, std::string extension);

    Payload m_payload;
};

} // namespace hv
