#pragma once

#include "HVCoreScreenSaver/Drawing/HVHeldPicture.h"
#include "HVCoreScreenSaver/Runtime/HVEffectRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVPreferences.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Platform/Graphics/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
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
// Every frame is a function of the tick, the seed and the settings. A frame
// bitmap that still holds the pile this renderer drew into it last frame (a
// window drawing straight into its surface) gets only the balls that became
// due since, which gives the same pixels as drawing the whole pile; any
// other frame gets the whole pile on black. No copy of the picture is kept
// beside the frame. [main thread]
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

    // The balls of the pile the last frame drawn holds, and how many of
    // them that frame drew whole (the others it held already).
    std::uint64_t ballsInFrame() const { return m_painted; }
    std::uint64_t ballsDrawnWhole() const { return m_drawnWhole; }

private:
    struct PileKey {
        std::uint64_t seed = 0;
        std::uint64_t cycle = 0;
        std::int64_t length = 0;
        platform::Size size;
        friend bool operator==(const PileKey&, const PileKey&) = default;
    };

    // Paints balls first..<end of the pile into `rect` of `context`.
    void paintBalls(platform::GraphicsContext& context, platform::Rect rect, std::uint64_t first, std::uint64_t end);

    PileKey m_key;
    std::uint64_t m_painted = 0;
    std::uint64_t m_drawnWhole = 0;
    // The pile's generator, and how many balls it has given.
    HVRandom m_rng { 0 };
    std::uint64_t m_generated = 0;
    // What was drawn over the pile is painted again with the whole pile: a
    // clip that cuts a ball starts its gradient's walk along a row elsewhere,
    // which moves some of its pixels by a level.
    HVHeldPicture m_picture { HVHeldPicture::Repaint::whole };
};

} // namespace hv
