#pragma once

#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVGlassBubble.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassFinish.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmarkGeometry.h"
#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/Path.h"

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hv {

// Renders texts as glass letters and keeps the results: an image cache keyed
// by text, finish, appearance flags and pixel width (least recently used
// entries go first, at most 32 images and 16 MiB), and a cache of fitted
// geometries (emptied when it reaches 32 texts). [main thread] No locks.
class HV_EXPORT HVRainbowWordmarkRenderer {
public:
    static HVRainbowWordmarkRenderer& shared();

    // The glass image of `text`, `width` points wide at `scale` pixels per
    // point (the pixel width rounded up to a multiple of 32 within
    // 320...1536). None when width or scale is not finite, the text has no
    // visible glyph, or the bitmap cannot be made.
    std::optional<platform::Image> image(std::string_view text, HVRainbowGlassFinish finish, bool dark, bool highContrast,
        bool opaque, bool enhancesLightContrast, double width, double scale);

    // Lets go of the kept image that image() gives for these arguments, for
    // a caller done with a picture nothing else draws (the next request
    // renders it again).
    void forgetImage(std::string_view text, HVRainbowGlassFinish finish, bool dark, bool highContrast, bool opaque, bool enhancesLightContrast,
        double width, double scale);

    // The fitted outlines of a text, through the geometry cache.
    HVRainbowWordmarkGeometry geometry(std::string_view text);

    // The pixel width an image request uses; none when an argument is not finite.
    static std::optional<std::int64_t> pixelWidth(double width, double scale);

    // The bubbles of one glyph: a pure function of the outline and the key.
    static std::vector<HVGlassBubble> bubbles(const platform::Path& glyph, std::string_view key, double bevel);

    std::uint64_t tick() const { return m_tick; }
    std::int64_t byteCount() const { return m_byteCount; }
    std::int64_t generationCount() const { return m_generationCount; }
    std::size_t cachedImageCount() const { return m_images.size(); }
    std::size_t cachedGeometryCount() const { return m_geometries.size(); }

    // Drops both caches and zeroes the counters. [tests only]
    void reset();

private:
    HVRainbowWordmarkRenderer() = default;

    struct Key {
        std::string text;
        HVRainbowGlassFinish finish;
        bool dark;
        bool highContrast;
        bool opaque;
        bool enhancesLightContrast;
        std::int64_t pixels;
        friend auto operator<=>(const Key&, const Key&) = default;
    };
    struct Entry {
        platform::Image image;
        std::uint64_t used;
        std::int64_t cost;
    };

    static std::optional<Key> keyFor(std::string_view text, HVRainbowGlassFinish finish, bool dark, bool highContrast, bool opaque,
        bool enhancesLightContrast, double width, double scale);
    void evictFor(std::int64_t cost);

    std::map<Key, Entry> m_images;
    std::map<std::string, HVRainbowWordmarkGeometry, std::less<>> m_geometries;
    std::uint64_t m_tick = 0;
    std::int64_t m_byteCount = 0;
    std::int64_t m_generationCount = 0;
};

} // namespace hv
