#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/ResampledImageCache.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace hv {

// The ice wordmark of the entrance, rendered once per process and cut into
// one slice per letter: a slice names its part of the image, cut out only to
// make the copy a moment draws, so the image is held once, not again as its
// letters. Internal to the framework; exported for its tests.
// [main thread]
class HV_EXPORT IceAnimationArtwork {
public:
    struct Slice {
        platform::Rect rect; // in the full image's pixels, y 0, full height
        long letter;         // the letter's index, kept when a neighbour is left out
    };

    // Created on first use; an artwork without image when the renderer gave none.
    static std::shared_ptr<const IceAnimationArtwork> shared();
    // The shared artwork when it has been made, without making it.
    static std::shared_ptr<const IceAnimationArtwork> existing();
    // Forgets the shared artwork so the next use renders it again. [tests only]
    static void resetShared();
    // Lets go of the shared artwork and of the rendered image it was made
    // from, once the entrance that drew it is over: a saver runs for hours
    // after its entrance, and the next entrance renders them again.
    static void forgetShared();

    const std::optional<platform::Image>& image() const { return m_image; }
    // Measured on first use: only the styles that move the letters apart draw them.
    const std::vector<Slice>& slices() const;

    // Smaller copies of the image, its slices and their blur reductions, made
    // at the size they are drawn at and kept for the life of the artwork,
    // so a frame of the entrance filters no large image.
    platform::ResampledImageCache& drawnCopies() const { return m_drawnCopies; }
    // Enough for every slice, the whole image and the reductions of one blur.
    static constexpr std::size_t drawnCopiesCapacity = 32;
    // `part` of `source` (the image, or a copy of it to reduce; pixels, the
    // whole source when empty) at a pixel size, through the drawn copies. A
    // copy not kept yet first makes room: the copies this moment has not
    // asked for go, but for the spare ones, so a copy of a new size is not
    // made beside the one it takes over from. Nothing when the part holds
    // none of the source.
    std::optional<platform::Image> drawnCopy(const platform::Image& source, const platform::Rect& part, int pixelWidth, int pixelHeight,
        platform::InterpolationQuality quality) const;

    // `part` of `source` blurred as platform::gaussianBlurred(source, part,
    // sigma, padding) would, remembering the last one: frames that repeat a
    // pose (redraws between two steps of the entrance) blur nothing again.
    std::optional<platform::Image> blurredCopy(const platform::Image& source, const platform::Rect& part, double sigma, int padding) const;

    // The pixels of `image` (y 0 the top row) that hold any ink, grown by
    // `inkMargin` transparent pixels where the image has them, so filtering at
    // the edge reads what it read over the whole image. Most of the artwork is
    // clear: drawing only this part moves far fewer pixels. Remembered for each
    // image asked about; empty for an image with no ink.
    platform::Rect inkBounds(const platform::Image& image) const;
    static constexpr int inkMargin = 2;
    // The pixels inside inkBounds(image) as an image of their own, inside a
    // ring of inkMargin clear pixels, for an image whose ink reaches its edge
    // (a letter cut where its glow meets the next): drawn over inkBounds
    // grown by the ring, its edge shows nothing. Made once per image; none
    // for an image with no ink.
    std::optional<platform::Image> ringedInkedPart(const platform::Image& image) const;

    // Drops every kept copy, ink bound and blur, once the entrance is over.
    void forgetKeptCopies() const;
    // Ends one drawn moment of the entrance: the copies, ink bounds and inked
    // parts that neither this moment nor the one before it asked for are let
    // go of, but for the smallest copies, up to spareCopyBytes. A pose moves
    // from one copy's size to the next, so the copies of every size it passed
    // through would otherwise all be held until the entrance ends, several
    // times what one moment draws; the small ones are kept because the
    // leaving half of an entrance asks for the sizes its entering half did,
    // and a small copy costs about as much to make again as a large one.
    // The spares wait packed (the copies' clear runs left out): they are
    // held beside the largest copy, at the entrance's peak.
    void endMoment() const;
    static constexpr std::size_t spareCopyBytes = 1024 * 1024;

    // Pixel columns where the letters are cut apart: 0, the nearest pixel to
    // the middle of each gap between neighbouring letter boxes (design units
    // of a 100-unit box), then the image width. Never decreasing, so no slice
    // has a negative width, even where letters overlap.
    static std::vector<std::int64_t> letterCuts(const std::vector<platform::Rect>& letterBoxes, std::int64_t pixelWidth);

    IceAnimationArtwork(); // renders; use shared()

private:
    std::optional<platform::Image> m_image;
    mutable std::once_flag m_slicesCut;
    mutable std::vector<Slice> m_slices;
    mutable platform::ResampledImageCache m_drawnCopies { drawnCopiesCapacity };
    struct Blurred {
        platform::Image source;
        platform::Rect part;
        double sigma;
        int padding;
        platform::Image image;
    };
    mutable std::optional<Blurred> m_lastBlurred;
    struct Ink {
        platform::Image image; // kept so its pixels are never taken for another image's
        platform::Rect bounds;
        std::optional<platform::Image> ringed; // made when first asked for
        std::uint64_t lastUse;
    };
    Ink& keptInk(const platform::Image& image) const;
    // Forgets the copies not asked for since lookup `copies`, but for the
    // spare ones, and the inks of the images no longer kept and not asked
    // about since ink use `inks`.
    void forgetUnusedSince(std::uint64_t copies, std::uint64_t inks) const;
    mutable std::vector<Ink> m_inks;
    mutable std::uint64_t m_inkUses = 0;
    // Where the last two moments began, counted in lookups of the drawn
    // copies and of the inks.
    struct MomentMark {
        std::uint64_t copies = 0;
        std::uint64_t inks = 0;
    };
    mutable MomentMark m_lastMomentBegan;
    mutable MomentMark m_thisMomentBegan;
};

} // namespace hv
