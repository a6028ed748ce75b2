#pragma once

#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassFinish.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Image.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hv {

// Composes the collection wordmark: the collection icon at the height of the
// text's glass letters, a gap of 0.24 of that height, then the letters cropped
// to their ink. Compositions are kept in a process-wide cache of at most 16
// bitmaps and 32 MiB (the oldest goes first), keyed by every input that
// changes the look. The renderer runs on the main thread; the cache may be
// used from any thread.
class HV_EXPORT HVCollectionWordmarkRenderer {
public:
    HVCollectionWordmarkRenderer() = delete;

    static constexpr std::size_t cacheCountLimit = 16;
    static constexpr std::int64_t cacheCostLimit = 33554432;

    // The composed bitmap; none when the icon is missing or unreadable, the
    // text has no glass image, or the crop or the bitmap fails. [main thread]
    static std::optional<platform::Image> image(std::string_view text, HVRainbowGlassFinish finish, bool dark, bool highContrast,
        bool opaque, bool enhancesLightContrast);

    // "text|finish|dark|highContrast|opaque|enhancesLightContrast", flags
    // written "true" or "false".
    static std::string cacheKey(std::string_view text, HVRainbowGlassFinish finish, bool dark, bool highContrast, bool opaque,
        bool enhancesLightContrast);

    // The part of a glass image to keep: the ink box (design units, y down)
    // times `pixelsPerUnit`, 2 pixels of margin around, widened to whole
    // pixels, then limited to an image of `imagePixels`. Empty when nothing
    // of it lies on the image.
    static platform::Rect cropRect(const platform::Rect& inkBox, double pixelsPerUnit, platform::Size imagePixels);

    static std::size_t cachedImageCount();
    static std::int64_t cachedCost();
    // Empties the cache. [tests only]
    static void resetCache();
};

} // namespace hv
