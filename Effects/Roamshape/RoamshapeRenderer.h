#pragma once

#include "HVCoreScreenSaver/Drawing/HVRasterLayer.h"
#include "HVCoreScreenSaver/Runtime/HVEffectRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVPreferences.h"
#include "Platform/Graphics/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Bundle;
}

namespace hv {

// The outline of a closed polygon whose corners wander on sine and cosine
// paths of their own, with a fading trail of its earlier outlines on black.
// After a set number of ticks the picture clears and a new polygon (a new
// corner count too, when the count is random) starts from its cycle's start
// shape. Nothing is stored: every frame redraws the trail from the tick and
// the seed, so any frame can be drawn again, in any order. [main thread]
class RoamshapeRenderer final : public HVEffectRenderer {
public:
    // The corner count that stands for "a random count per cycle".
    static constexpr std::int64_t randomVertices = 10;

    // One cycle's polygon: its corner count and the phases of the corners'
    // paths (x of corner j at 2j, y at 2j + 1), in radians.
    struct Shape {
        std::int64_t vertices = 3;
        std::vector<double> phases;
    };

    // Where a tick falls in the series of cycles.
    struct CyclePosition {
        std::uint64_t cycle = 0;
        std::uint64_t tick = 0; // ticks since the cycle began
        friend bool operator==(const CyclePosition&, const CyclePosition&) = default;
    };

    // Never fails: the effect loads nothing and keeps nothing of the bundle.
    static std::shared_ptr<RoamshapeRenderer> make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read);
    RoamshapeRenderer(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read);
    RoamshapeRenderer(std::vector<HVControl>, std::string, const HVPreferences::Reader&) = delete;

    // The cycle of `tick` with cycles of `length` ticks (at least 1).
    static CyclePosition position(std::uint64_t tick, std::int64_t length);
    // The polygon of a cycle: drawn from a generator seeded with seed + cycle;
    // `vertices` 3...9 as it stands, 10 a count of 3...9 drawn first.
    static Shape shape(std::uint64_t seed, std::uint64_t cycle, std::int64_t vertices);
    // The trail at `tick` ticks into a cycle: every fourth age below
    // min(tick + 1, 160), oldest first; the last is 0.
    static std::vector<std::uint64_t> ages(std::uint64_t tick);
    // The corners at phase time `tau`, within 0.45 of the width and height on
    // each side of the centre.
    static std::vector<platform::Point> corners(platform::Rect rect, const Shape& shape, double tau);
    // One point per 600 of the shorter side, at least half a point.
    static double lineWidth(platform::Rect rect);

    void render(platform::Rect in, const HVFrame& frame) override;

private:
    // Scratch for drawing the outlines; nothing of a frame is kept in it.
    HVRasterLayer m_raster;
};

} // namespace hv
