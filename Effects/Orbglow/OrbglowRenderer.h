#pragma once

#include "HVCoreScreenSaver/Drawing/HVCyclePicture.h"
#include "HVCoreScreenSaver/Runtime/HVEffectRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVPreferences.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Platform/Graphics/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Bundle;
class GraphicsContext;
}

namespace hv {

// Shaded balls of random size, place and hue, one more per tick on black,
// piling up until a set number has been drawn; then the screen clears and a
// new pile begins. Each ball is a radial gradient from a pale highlight at its
// upper left through its full colour to a dark rim.
//
// Every frame is a function of the tick, the seed and the settings. The pile
// so far is kept in a picture at the context's pixel density, keyed by
// everything it was drawn from (seed, cycle, size, scale, pile length); a
// frame of the same pile adds only the balls that became due, any other
// frame redraws the pile from scratch into a fresh picture, which gives the
// same pixels as drawing the balls straight into the frame. The picture is
// a cache: reset() drops it. [main thread]
class OrbglowRenderer final : public HVEffectRenderer {
public:
    // Where a tick falls in the series of piles.
    struct CyclePosition {
        std::uint64_t cycle = 0;
        std::uint64_t ball = 0; // the newest ball, 0 ..< pile length
        friend bool operator==(const CyclePosition&, const CyclePosition&) = default;
    };

    // One ball: its square, relative to the rectangle's lower-left corner, and hue.
    struct Ball {
        platform::Rect square;
        double hue = 0;
        friend bool operator==(const Ball&, const Ball&) = default;
    };

    // Never fails: the effect loads nothing and keeps nothing of the bundle.
    static std::shared_ptr<OrbglowRenderer> make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read);
    OrbglowRenderer(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read);
    OrbglowRenderer(std::vector<HVControl>, std::string, const HVPreferences::Reader&) = delete;
    ~OrbglowRenderer() override;

    // The pile of `tick` with `length` balls per pile (at least 1).
    static CyclePosition position(std::uint64_t tick, std::int64_t length);
    // The next ball of a pile in a rectangle of `size`, four draws from `g`.
    static Ball nextBall(HVRandom& g, platform::Size size);
    // Paints one ball, offset by `origin`, into `context`.
    static void drawBall(platform::GraphicsContext& context, const Ball& ball, platform::Point origin);

    void render(platform::Rect in, const HVFrame& frame) override;
    void reset() override;

    // What the cache holds: whether there is a bitmap, and the number of
    // balls painted into it.
    bool hasBitmap() const { return m_picture.exists(); }
    std::uint64_t ballsInBitmap() const { return m_painted; }

private:
    struct PileKey {
        std::uint64_t seed = 0;
        std::uint64_t cycle = 0;
        std::int64_t length = 0;
        platform::Size size;
        double scale = 1;
        friend bool operator==(const PileKey&, const PileKey&) = default;
    };

    // Starts the pile of `key` afresh: a black picture and a new generator.
    // Leaves no picture when one cannot be kept (a side beyond
    // HVCyclePicture::largestSide pixels): the pile is then drawn ball by ball.
    void startPile(const PileKey& key);
    // Paints balls into the bitmap until it holds `count`.
    void paintThrough(std::uint64_t count);
    // Without a bitmap: every ball of the pile straight into the frame.
    static void drawPile(platform::GraphicsContext& context, platform::Rect rect, const PileKey& key, std::uint64_t count);

    HVCyclePicture m_picture;
    PileKey m_key;
    std::uint64_t m_painted = 0;
    HVRandom m_rng { 0 };
};

} // namespace hv
