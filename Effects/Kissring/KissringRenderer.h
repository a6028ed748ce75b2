#pragma once

#include "HVCoreScreenSaver/Drawing/HVHeldFrame.h"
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
// The picture accumulates in an offscreen bitmap and each frame adds only the
// discs that became due since the previous one. Whenever the bitmap no longer
// matches the frame asked for (another size, seed or cycle, or an earlier
// frame of the cycle), it is rebuilt by replaying the cycle from its start,
// so any frame can still be drawn again. The bitmap is a cache: reset() drops
// it. A frame that still holds the previous copy of the picture (the same
// bitmap, one pixel per point) gets only the part that changed since and
// the part anything else drew over since (the entrance's wordmark); any
// other gets the whole picture. [main thread]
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

    // What the bitmap holds: the discs of its current layer, and the index in
    // the cycle of the last disc processed (-1 when none).
    const std::vector<Circle>& circles() const { return m_circles; }
    std::int64_t drawn() const { return m_drawn; }
    bool hasBitmap() const { return m_bitmap != nullptr; }

private:
    bool bitmapMatches(platform::Size size, const HVFrame& frame, CyclePosition at) const;
    // Starts the cycle's picture afresh: a black bitmap of the size and a new
    // generator. Leaves no bitmap when one cannot be made.
    void rebuild(platform::Size size, const HVFrame& frame, std::uint64_t cycle);
    // Places and paints every disc after the last one drawn, through `last`.
    void addDiscs(std::int64_t last);
    // Copies the picture into `rect` of the frame: only what changed since
    // the last copy and what was drawn over that copy when the frame still
    // holds it, else all of it (over
    // black where the frame's pixels are not the picture's one for one).
    void show(platform::GraphicsContext& context, platform::Rect rect);
    // The picture's pixels to copy into a frame holding its last copy:
    // those it changed since, and those under `drawnOver` (frame pixels,
    // the picture's top left at `origin`'s).
    platform::DamageRegion changedSinceShown(const platform::DamageRegion& drawnOver, platform::PixelRect origin) const;
    // Copies the pixels of the picture within `changed` straight into the
    // frame bitmap, the picture's top left at `origin`'s; false when the
    // frame's clip does not let every one through.
    bool copyPixels(platform::BitmapContext& frame, const platform::DamageRegion& changed, platform::PixelRect origin);

    std::unique_ptr<platform::BitmapContext> m_bitmap;
    platform::Size m_size;
    std::uint64_t m_seed = 0;
    std::uint64_t m_cycle = 0;
    std::int64_t m_drawn = -1;
    HVRandom m_rng { 0 };
    std::vector<Circle> m_circles;
    // The picture's history at its last copy into a frame, and the frame
    // that copy went into.
    std::optional<platform::DamageMark> m_shownPicture;
    HVHeldFrame m_heldFrame;
};

} // namespace hv
