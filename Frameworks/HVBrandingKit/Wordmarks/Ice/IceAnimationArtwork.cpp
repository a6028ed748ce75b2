/*
 * Holds the one shared rendering of the wordmark and the smaller pictures its frames are drawn
 * from: letter slices, resampled copies, ink bounds and the last blur. The mutex guards the shared
 * pointer alone; the caches change inside const methods without a lock, which is why callers must
 * stay on one thread. While drawing, each request for a copy or an ink bound advances a use count.
 * Ending a moment compares those counts with marks taken at earlier moments and drops what has
 * gone unused.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/Ice/IceAnimationArtwork.h"

#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmarkGeometry.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmarkRenderer.h"
#include "Platform/Graphics/GaussianBlur.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace hv {

namespace {

constexpr const char* makerName = "Halvorn";
constexpr double artworkWidth = 1536;

struct SharedArtwork {
    std::mutex mutex;
    std::shared_ptr<const IceAnimationArtwork> artwork;
};

SharedArtwork& sharedArtwork()
{
    static SharedArtwork holder;
    return holder;
}

} // namespace

std::shared_ptr<const IceAnimationArtwork> IceAnimationArtwork::shared()
{
    auto& holder = sharedArtwork();
    std::lock_guard lock(holder.mutex);
    // Rendering happens while the lock is held, so a second caller waits and gets the same artwork
    // instead of rendering another. An artwork without an image is kept as well, and rendering is
    // not tried again until the shared one is reset.
    if (!holder.artwork)
        holder.artwork = std::make_shared<const IceAnimationArtwork>();
    return holder.artwork;
}

std::shared_ptr<const IceAnimationArtwork> IceAnimationArtwork::existing()
{
    auto& holder = sharedArtwork();
    std::lock_guard lock(holder.mutex);
    return holder.artwork;
}

void IceAnimationArtwork::resetShared()
{
    auto& holder = sharedArtwork();
    std::lock_guard lock(holder.mutex);
    // Drops this reference alone: a caller still holding the artwork keeps it alive, and the next
    // shared() makes a separate one.
    holder.artwork.reset();
}

void IceAnimationArtwork::forgetShared()
{
    resetShared();
    // The arguments must stay equal to those the constructor renders with, as they name the image
    // to let go of.
    HVRainbowWordmarkRenderer::shared().forgetImage(makerName, HVRainbowGlassFinish::ice, true, false, false, false, artworkWidth, 1);
}

std::vector<std::int64_t> IceAnimationArtwork::letterCuts(const std::vector<platform::Rect>& letterBoxes, std::int64_t pixelWidth)
{
    const double width = static_cast<double>(std::max<std::int64_t>(pixelWidth, 0));
    std::vector<std::int64_t> cuts { 0 };
    // Written as i + 1 < size because size − 1 would wrap around for an empty list. No boxes or a
    // single box gives just 0 and the width.
    for (std::size_t i = 0; i + 1 < letterBoxes.size(); ++i) {
        // Boxes ending at 20 and starting at 24 meet at 22 units; in an image 1536 pixels wide
        // that is 337.92, so the cut falls at 338.
        const double middle = (letterBoxes[i].maxX() + letterBoxes[i + 1].minX()) * 0.5 / 100 * width;
        const double previous = static_cast<double>(cuts.back());
        // Limited in floating point first; a gap that cannot be placed keeps
        // the previous cut, giving an empty slice rather than a backward one.
        const double placed = std::isfinite(middle) ? std::clamp(std::round(middle), previous, width) : previous;
        cuts.push_back(static_cast<std::int64_t>(placed));
    }
    // Closes the last slice, so a list of n boxes (n at least 1) gives n + 1 cuts and slices() can
    // read cuts[letter + 1] for every letter. A negative width ends at 0.
    cuts.push_back(std::max<std::int64_t>(pixelWidth, cuts.back()));
    return cuts;
}

IceAnimationArtwork::IceAnimationArtwork()
{
    m_image = HVRainbowWordmarkRenderer::shared().image(makerName, HVRainbowGlassFinish::ice, true, false, false, false, artworkWidth, 1);
}

const std::vector<IceAnimationArtwork::Slice>& IceAnimationArtwork::slices() const
{
    // Runs once per artwork. Without an image the list stays empty for good, since the flag is set
    // by the early return too.
    std::call_once(m_slicesCut, [this] {
        if (!m_image)
            return;
        const HVRainbowWordmarkGeometry geometry(makerName);
        std::vector<platform::Rect> boxes;
        for (const auto& glyph : geometry.glyphs)
            boxes.push_back(glyph.boundingBox());
        const auto cuts = letterCuts(boxes, m_image->pixelWidth());
        const double height = m_image->pixelHeight();
        for (std::size_t letter = 0; letter < boxes.size(); ++letter) {
            const platform::Rect rect(static_cast<double>(cuts[letter]), 0, static_cast<double>(cuts[letter + 1] - cuts[letter]), height);
            // Letters whose cuts coincide have no pixels to draw. The stored index is the letter's
            // own, so the poses of later letters do not shift.
            if (rect.isEmpty())
                continue;
            m_slices.push_back({ rect, static_cast<long>(letter) });
        }
    });
    return m_slices;
}

std::optional<platform::Image> IceAnimationArtwork::blurredCopy(const platform::Image& source, const platform::Rect& part, double sigma, int padding) const
{
    // Pixels never change, so the same pixel buffer is the same picture.
    if (m_lastBlurred && m_lastBlurred->source.storedBytes() == source.storedBytes() && m_lastBlurred->source.pointSize() == source.pointSize()
        && m_lastBlurred->part == part && m_lastBlurred->sigma == sigma && m_lastBlurred->padding == padding)
        return m_lastBlurred->image;
    // The last blur is not asked for again: it goes before the next is made
    // rather than beside it.
    m_lastBlurred.reset();
    auto blurred = platform::gaussianBlurred(source, part, sigma, padding);
    // A failed blur is not remembered, so the same request tries again.
    if (blurred)
        m_lastBlurred = Blurred { source, part, sigma, padding, *blurred };
    return blurred;
}

IceAnimationArtwork::Ink& IceAnimationArtwork::keptInk(const platform::Image& image) const
{
    const auto kept = std::find_if(m_inks.begin(), m_inks.end(), [&](const Ink& ink) {
        return ink.image.storedBytes() == image.storedBytes() && ink.image.pixelWidth() == image.pixelWidth() && ink.image.pixelHeight() == image.pixelHeight();
    });
    // Counted for hits and new entries alike; lastUse holds the count before this use, so a mark
    // taken from m_inkUses lies above every earlier use.
    const std::uint64_t use = m_inkUses++;
    if (kept != m_inks.end()) {
        kept->lastUse = use;
        return *kept;
    }
    // The ink grown by the margin, within the image; empty without ink.
    const platform::Rect pixels(0, 0, image.pixelWidth(), image.pixelHeight());
    const platform::Rect ink = image.inkedBounds();
    const platform::Rect bounds = ink.isEmpty() ? platform::Rect {} : ink.insetBy(-inkMargin, -inkMargin).intersection(pixels);
    // Each image drawn in a frame is asked about; as many are kept as copies.
    if (m_inks.size() >= drawnCopiesCapacity)
        m_inks.erase(m_inks.begin());
    // Adding or erasing can move the other entries, so a reference returned from here holds just
    // until the next call.
    m_inks.push_back({ image, bounds, std::nullopt, use });
    return m_inks.back();
}

platform::Rect IceAnimationArtwork::inkBounds(const platform::Image& image) const
{
    return keptInk(image).bounds;
}

std::optional<platform::Image> IceAnimationArtwork::ringedInkedPart(const platform::Image& image) const
{
    Ink& ink = keptInk(image);
    // Returns the ring made earlier, or none when there is no ink. If making the image fails,
    // nothing is stored and the next call tries again.
    if (ink.ringed || ink.bounds.isEmpty())
        return ink.ringed;
    const int partWidth = static_cast<int>(ink.bounds.width());
    const int partHeight = static_cast<int>(ink.bounds.height());
    // The ring lies on both sides: bounds of 100 × 40 give an image of 104 × 44, zero-filled so
    // that what is not copied over stays clear.
    const int width = partWidth + 2 * inkMargin;
    const int height = partHeight + 2 * inkMargin;
    // Copied straight from the image: the inked part is not made on its own.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    const std::size_t rowBytes = static_cast<std::size_t>(partWidth) * 4;
    for (int y = 0; y < partHeight; ++y) {
        const std::uint8_t* from = image.storedBytes()
            + (static_cast<std::size_t>(static_cast<int>(ink.bounds.minY()) + y) * static_cast<std::size_t>(image.pixelWidth())
                  + static_cast<std::size_t>(ink.bounds.minX()))
                * 4;
        // Each row lands inkMargin down and inkMargin in, at four bytes a pixel: with a width of
        // 104 the first row starts at byte (2 × 104 + 2) × 4 = 840.
        std::copy(from, from + rowBytes, pixels.begin() + static_cast<std::ptrdiff_t>((static_cast<std::size_t>(y + inkMargin) * width + inkMargin) * 4));
    }
    // The bytes were copied unchanged, so the new image must keep the source's pixel order.
    ink.ringed = platform::Image::make(width, height, std::move(pixels), image.pixelOrder());
    return ink.ringed;
}

void IceAnimationArtwork::forgetKeptCopies() const
{
    // The rendered image and its slices stay, so the next draw filters again but renders nothing.
    m_drawnCopies.clear();
    m_inks.clear();
    m_lastBlurred.reset();
}

std::optional<platform::Image> IceAnimationArtwork::drawnCopy(const platform::Image& source, const platform::Rect& part, int pixelWidth,
    int pixelHeight, platform::InterpolationQuality quality) const
{
    // Asked before resampling, because afterwards the new copy would already sit beside the old
    // ones. A copy that is already kept pushes nothing out.
    if (!m_drawnCopies.holdsCopyOf(source, part, pixelWidth, pixelHeight, quality))
        forgetUnusedSince(m_thisMomentBegan.copies, m_thisMomentBegan.inks);
    return m_drawnCopies.resampled(source, part, pixelWidth, pixelHeight, quality);
}

void IceAnimationArtwork::forgetUnusedSince(std::uint64_t copies, std::uint64_t inks) const
{
    // Copies go first: an ink is kept as long as the cache holds its image, so the test below must
    // see the cache after it has shrunk.
    m_drawnCopies.forgetUnusedSince(copies, spareCopyBytes);
    // An ink keeps its image: only once both go are the copy's pixels freed.
    std::erase_if(m_inks, [&](const Ink& ink) { return ink.lastUse < inks && !m_drawnCopies.holds(ink.image); });
}

void IceAnimationArtwork::endMoment() const
{
    // Forgetting uses the older mark before the marks move on. After moments A, B and C, ending C
    // drops what was last asked for in A, because the older mark then stands at the start of B.
    forgetUnusedSince(m_lastMomentBegan.copies, m_lastMomentBegan.inks);
    m_lastMomentBegan = m_thisMomentBegan;
    m_thisMomentBegan = { m_drawnCopies.lookupCount(), m_inkUses };
}

} // namespace hv
