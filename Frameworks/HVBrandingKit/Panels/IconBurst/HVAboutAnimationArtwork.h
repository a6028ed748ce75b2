#pragma once

#include "Frameworks/HVBrandingKit/Panels/Profile/HVBrandingImageSource.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Image.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace hv {

// What the icons of an about-icon burst show. A plain value.
class HV_EXPORT HVAboutAnimationArtwork {
public:
    // Every icon shows this one image.
    struct Image {
        HVBrandingImageSource source;
    };
    // One image holding frames stacked upwards, each `frameHeight` points
    // tall; the frames [lowerFrame, upperFrame) are used, bottom band first.
    struct VerticalStrip {
        HVBrandingImageSource source;
        double frameHeight = 0;
        std::int64_t lowerFrame = 0;
        std::int64_t upperFrame = 0;
    };
    // A folder (a bundle resource) holding `<prefix>.<n>.tiff` for n = 1 to
    // `frameCount`.
    struct Animation {
        HVBrandingImageSource directory;
        std::string prefix;
        std::int64_t frameCount = 0;
    };
    // Every icon shows the pressed icon.
    struct AppIcon { };

    using Payload = std::variant<Image, VerticalStrip, Animation, AppIcon>;
    enum class Case { image, verticalStrip, animation, appIcon };

    static HVAboutAnimationArtwork image(HVBrandingImageSource source);
    // `frames` is the half-open range [lowerFrame, upperFrame); a range whose
    // upper bound lies below its lower bound counts as empty.
    static HVAboutAnimationArtwork verticalStrip(HVBrandingImageSource source, double frameHeight, std::int64_t lowerFrame, std::int64_t upperFrame);
    static HVAboutAnimationArtwork animation(HVBrandingImageSource directory, std::string prefix, std::int64_t frameCount);
    static HVAboutAnimationArtwork appIcon();

    Case kind() const { return static_cast<Case>(m_payload.index()); }
    const Payload& payload() const { return m_payload; }
    template<typename T>
    const T* as() const { return std::get_if<T>(&m_payload); }

    // The largest number of frames a strip or a folder gives.
    static constexpr std::int64_t maximumFrames = 512;

    // The frames the icons cycle through, in order; never empty of reason:
    // every path that gives up yields the fallback alone (a strip whose frames
    // all fail to draw yields an empty list). Nothing is logged.
    // [main thread]
    std::vector<platform::Image> images(const platform::Image& fallback) const;

    // Same case with equal payloads; a frame height that is not a number is
    // never equal.
    friend HV_EXPORT bool operator==(const HVAboutAnimationArtwork&, const HVAboutAnimationArtwork&);

private:
    explicit HVAboutAnimationArtwork(Payload payload) : m_payload(std::move(payload)) { }

    Payload m_payload;
};

} // namespace hv
