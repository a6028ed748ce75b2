#pragma once

#include "HVCoreScreenSaver/Drawing/HVHeldFrame.h"
#include "HVCoreScreenSaver/Drawing/HVHeldPicture.h"
#include "HVCoreScreenSaver/Runtime/HVEffectRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVPreferences.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Platform/Graphics/DamageRegion.h"
#include "Platform/Graphics/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class BitmapContext;
class GraphicsContext;
class Bundle;
}

namespace hv {

// Coloured discs placed one per tick at random points, each as large as it
// can be without overlapping the discs already placed in its layer, so that
// every layer of 225 discs becomes a packing of touching circles. New layers
// are painted over the old ones; after a set number of layers the picture is
// cleared and a new cycle begins.
//
// Every frame is a function of the tick, the seed and the settings. The
// discs of the cycle so far are kept as a list, not as a picture. A frame
// bitmap whose pixels are the picture's one for one over the whole bitmap (a
// window drawing straight into its surface) gets the picture drawn into it
// directly; when it still holds the picture as drawn last frame, it gets
// only the discs that became due since, and the discs again, clipped, where
// anything else drew over it since (the entrance's wordmark). Any other
// frame (a recording, another scale, a clip, a part of a bitmap) is drawn
// from an offscreen bitmap of the picture, kept for the next such frame and
// dropped as soon as a frame holds the picture itself. Whenever the discs no
// longer lead to the frame asked for (another size, seed or cycle, or an
// earlier frame of the cycle), they are placed again from the cycle's start,
// so any frame can still be drawn again. Both the list and the bitmap are
// caches: reset() drops them. [main thread]
class KissringRenderer final : public HVEffectRenderer {
public:
    static constexpr std::int64_t discsPerLayer = 225;
    static constexpr int attemptsPerDisc = 64;
    // Neither side of a drawn rectangle may exceed this many points.
    static constexpr double largestSide = 8192;
    // Added per cycle to the frame seed, wrapping, to seed the cycle's generator.
    static constexpr std::uint64_t cycleStride = 0xD1B54A32D192ED03;

    // One disc of a layer, in bitmap coordinates.
    struct Circle {
        double x = 0;
        double y = 0;
        double radius = 0;
        friend bool operator==(const Circle&, const Circle&) = default;
    };

    // An accepted disc and the hue it is painted with.
    struct Disc {
        Circle circle;
        double hue = 0;
    };

    // Where a tick falls in the series of cycles.
    struct CyclePosition {
        std::uint64_t cycle = 0;
        std::int64_t disc = 0; // the last disc due at the tick, 0 ..< 225 × layers
        friend bool operator==(const CyclePosition&, const CyclePosition&) = default;
    };

    // Never fails: the effect loads nothing.
    static std::shared_ptr<KissringRenderer> make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read);
    KissringRenderer(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read);
    KissringRenderer(std::vector<HVControl>, std::string, const HVPreferences::Reader&) = delete;
    ~KissringRenderer() override;

    // The cycle and disc index of `tick` with `layers` layers per cycle (at least 1).
    static CyclePosition position(std::uint64_t tick, std::int64_t layers);
    // frame seed + cycle × cycleStride, wrapping.
    static std::uint64_t cycleSeed(std::uint64_t seed, std::uint64_t cycle);
    // A disc is accepted only when its radius exceeds max(0.25, shorter side / 1200).
    static double acceptanceThreshold(platform::Size size);
    // Up to 64 attempts at a disc in a `size` bitmap beside the discs of the
    // layer, drawing from `rng` in the effect's fixed order; the hue is drawn
    // only for an accepted disc. Empty when every attempt failed.
    static std::optional<Disc> placeDisc(HVRandom& rng, const std::vector<Circle>& layer, platform::Size size);

    void render(platform::Rect in, const HVFrame& frame) override;
    void reset() override;
    // A rectangle it can draw gets the whole picture, opaque: no black fill
    // is needed under it.
    bool paintsEveryPixel(platform::Rect in) const override;

    // The discs of the current layer, the index in the cycle of the last
    // disc processed (-1 when none), and whether an offscreen picture is kept.
    const std::vector<Circle>& circles() const { return m_circles; }
    std::int64_t drawn() const { return m_drawn; }
    bool hasBitmap() const { return m_bitmap != nullptr; }

private:
    bool followsCycle(platform::Size size, const HVFrame& frame, CyclePosition at) const;
    // Starts the cycle afresh: no discs and a new generator.
    void restart(platform::Size size, const HVFrame& frame, std::uint64_t cycle);
    // Places every disc after the last one processed, through `last`.
    void addDiscs(std::int64_t last);
    // Paints discs first..<end over what `context` holds, at one point per
    // point of the picture from `origin`; only those that may reach `within`
    // when given.
    void paintDiscs(platform::GraphicsContext& context, platform::Point origin, std::size_t first, std::size_t end,
        const std::optional<platform::Rect>& within) const;
    // Draws the picture straight into `rect` of a frame bitmap that is the
    // picture's one pixel per point over the whole bitmap; false, with
    // nothing drawn, for any other frame.
    bool drawInFrame(platform::GraphicsContext& context, platform::Rect rect);
    // Brings the offscreen picture up to every disc placed; false when no
    // bitmap can be made.
    bool updateBitmap();
    // Copies the offscreen picture into `rect` of the frame: only what
    // changed since the last copy and what was drawn over that copy when
    // the frame still holds it, else all of it (over black where the
    // frame's pixels are not the picture's one for one).
    void show(platform::GraphicsContext& context, platform::Rect rect);
    // The picture's pixels to copy into a frame holding its last copy:
    // those it changed since, and those under `drawnOver` (frame pixels,
    // the picture's top left at `origin`'s).
    platform::DamageRegion changedSinceShown(const platform::DamageRegion& drawnOver, platform::PixelRect origin) const;
    // Copies the pixels of the picture within `changed` straight into the
    // frame bitmap, the picture's top left at `origin`'s; false when the
    // frame's clip does not let every one through.
    bool copyPixels(platform::BitmapContext& frame, const platform::DamageRegion& changed, platform::PixelRect origin);

    platform::Size m_size;
    std::uint64_t m_seed = 0;
    std::uint64_t m_cycle = 0;
    std::int64_t m_drawn = -1;
    HVRandom m_rng { 0 };
    std::vector<Circle> m_circles;
    // Every disc accepted in the cycle so far, in the order painted.
    std::vector<Disc> m_discs;
    // The offscreen picture, for frames that cannot hold it, and how many
    // of the discs it holds.
    std::unique_ptr<platform::BitmapContext> m_bitmap;
    std::size_t m_discsInBitmap = 0;
    // The picture drawn straight into the frame. A clip that cuts a disc
    // lays its edge otherwise, except between two rows of pixels.
    HVHeldPicture m_picture { HVHeldPicture::Repaint::bands };
    // The offscreen picture's history at its last copy into a frame, when
    // it was copied, and that frame.
    std::optional<platform::DamageMark> m_shownPicture;
    HVHeldFrame m_heldFrame;
};

} // namespace hv
