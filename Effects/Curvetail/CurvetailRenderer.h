#pragma once

#include "HVCoreScreenSaver/Runtime/HVEffectRenderer.h"
#include "HVCoreScreenSaver/Drawing/HVRasterLayer.h"
#include "HVCoreScreenSaver/Runtime/HVPreferences.h"
#include "Platform/Graphics/Geometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Bundle;
}

namespace hv {

// A cubic Bezier curve whose end points and control points drift across the
// screen on paths of their own, bouncing off the edges, trailed by its
// earlier shapes fading out in slowly turning colours on black. The trail is
// not stored: each frame redraws the last positions from the tick and the
// seed, so any frame can be drawn again, in any order. [main thread]
class CurvetailRenderer final : public HVEffectRenderer {
public:
    // The tick used for positions and hue starts over after this many.
    static constexpr std::uint64_t tickPeriod = 1'000'000;
    // No trail is longer than this many curves, whatever the setting.
    static constexpr std::uint64_t longestTrail = 100;

    // Phases of the eight bouncing coordinates (x and y of each point), in crossings.
    using Phases = std::array<double, 8>;
    // The end point, the two control points and the other end point.
    using Curve = std::array<platform::Point, 4>;

    // Never fails: the effect loads nothing and keeps nothing of the bundle.
    static std::shared_ptr<CurvetailRenderer> make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read);
    CurvetailRenderer(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read);
    CurvetailRenderer(std::vector<HVControl>, std::string, const HVPreferences::Reader&) = delete;

    // Eight draws of a generator seeded with the frame's seed: the same for
    // the whole life of a saver view.
    static Phases phases(std::uint64_t seed);
    // Point `i` (0...3) at tick `m` in `rect`.
    static platform::Point point(int i, std::uint64_t m, const Phases& phases, platform::Rect rect);
    // The curve at tick `m` in `rect`.
    static Curve curve(std::uint64_t m, const Phases& phases, platform::Rect rect);
    // Curves drawn at `tick` for a trail length of `length`: one at tick 0,
    // one more per tick up to the length (and never more than 100).
    static std::uint64_t curveCount(std::uint64_t tick, std::int64_t length);
    // Line width: one point per 500 of the shorter side, at least 0.6.
    static double lineWidth(platform::Rect rect);

    // The curves of the trail at `tick` in `rect` for a trail length of
    // `length`, oldest first, each with its colour.
    static std::vector<HVRasterLayer::Curve> trail(platform::Rect rect, std::uint64_t seed, std::uint64_t tick, std::int64_t length);

    // Strokes the trail through a pixel layer (HVRasterLayer): a path per
    // curve would cost several times more.
    void render(platform::Rect in, const HVFrame& frame) override;

private:
    // Scratch of the layer; holds nothing between frames.
    HVRasterLayer m_layer;
};

} // namespace hv
