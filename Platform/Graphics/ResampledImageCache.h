#pragma once

#include "Platform/Graphics/ClearRunPixels.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Image.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {

class BitmapContext;

// Copies of images resampled to a pixel size, kept so that an image drawn
// smaller than its pixels every frame is filtered down once, not per frame.
// A copy is exactly what resampling the source anew would give. Holds at most
// `capacity` copies and forgets the least recently used first. Each entry
// keeps its source alive, so a source is never mistaken for a later image
// that happens to reuse its memory. [any thread]
class ResampledImageCache {
public:
    explicit ResampledImageCache(std::size_t capacity);

    // `source` drawn into a bitmap of pixelWidth × pixelHeight with the given
    // quality, with the same point size as the source. The source itself when
    // the size is its own or cannot be made.
    Image resampled(const Image& source, int pixelWidth, int pixelHeight, InterpolationQuality quality);
    // The same of `part` of `source` (pixels, y 0 the top row; the whole
    // image when empty) as an image of its own: the part is cut out only to
    // make the copy, so a caller drawing the parts of one image holds that
    // image once, not again as its parts. The part itself, kept, at its own
    // size. Nothing when the part holds no pixel of the source.
    std::optional<Image> resampled(const Image& source, const Rect& part, int pixelWidth, int pixelHeight, InterpolationQuality quality);
    // Whether resampled() would answer with a kept copy, without asking.
    bool holdsCopyOf(const Image& source, const Rect& part, int pixelWidth, int pixelHeight, InterpolationQuality quality) const;

    // The uncached resampling the cache answers with.
    static Image resample(const Image& source, int pixelWidth, int pixelHeight, InterpolationQuality quality);
    // resample()'s pixels as a bitmap of the source's point size (drawn with
    // drawBitmap it gives the image's bytes): a copy kept this way is held
    // once, where an image keeps its pixels and, once drawn again, their
    // converted surface. Null for the source's own pixel size, and when the
    // pixel size scales the point size unevenly or cannot be made.
    static std::unique_ptr<BitmapContext> resampleToBitmap(const Image& source, int pixelWidth, int pixelHeight, InterpolationQuality quality);

    std::size_t size() const;
    std::size_t capacity() const { return m_capacity; }
    void clear();

    // How many times resampled() has been asked so far: a mark to forget the
    // copies not asked for since, once a caller knows it is done with them.
    std::uint64_t lookupCount() const;
    // Forgets the copies last asked for before lookup number `mark`, but for
    // the smallest of them, kept while together they take at most
    // `spareBytes` (as images): a copy costs about as much to make whatever
    // its size, so the small ones are the cheapest to keep. The spares wait
    // packed, without their clear runs (ClearRunPixels), and are unpacked
    // when asked for again: the same pixels, as a new image.
    void forgetUnusedSince(std::uint64_t mark, std::size_t spareBytes = 0);
    // Whether `copy` is one of the copies kept as images (not packed).
    bool holds(const Image& copy) const;
    // The bytes the kept copies take, the packed ones as packed.
    std::size_t byteCount() const;

private:
    struct Entry {
        Image source;
        Rect part; // empty for the whole source
        int pixelWidth;
        int pixelHeight;
        InterpolationQuality quality;
        std::optional<Image> copy; // none while the copy waits packed
        std::optional<ClearRunPixels> packed;
        std::size_t copyBytes; // the copy's, as an image
        std::uint64_t lastLookup;
    };
    static std::size_t heldBytes(const Entry& entry);
    static bool matches(const Entry& entry, const Image& source, const Rect& part, int pixelWidth, int pixelHeight, InterpolationQuality quality);
    std::optional<Image> lookUp(const Image& source, const Rect& part, int pixelWidth, int pixelHeight, InterpolationQuality quality);

    std::size_t m_capacity;
    mutable std::mutex m_mutex;
    std::list<Entry> m_entries; // most recently used first
    std::uint64_t m_lookups = 0;
};

} // namespace platform
