#pragma once

#include "HVCoreScreenSaver/Drawing/HVRasterLayer.h"
#include "HVCoreScreenSaver/Runtime/HVEffectRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVPreferences.h"
#include "Platform/Graphics/Geometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Bundle;
class GraphicsContext;
class Path;
}

namespace hv {

// A triangle whose three corners glide on sine paths of their own across the
// screen, trailed by its earlier positions on black. Every trail triangle is
// outlined, every fourth one also filled; the hue drifts and the trail fades
// toward its old end. Nothing is stored: each frame redraws the trail from
// the tick and the seed, so any frame can be drawn again, in any order.
// [main thread]
class WedgetrailRenderer final : public HVEffectRenderer {
public:
    // The phases of the six sine paths (x and y of each corner), in radians.
    using Phases = std::array<double, 6>;
    using Triangle = std::array<platform::Point, 3>;

    // The earlier positions one frame draws.
    struct Trail {
        std::uint64_t step = 1;           // ticks between two triangles of the trail
        std::vector<std::uint64_t> ages;  // ticks behind now, oldest first; the last is 0
        double fillStrength = 0;          // fill alpha of the newest triangle once ramped up
    };

    // Never fails: the effect loads nothing and keeps nothing of the bundle.
    static std::shared_ptr<WedgetrailRenderer> make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read);
    WedgetrailRenderer(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read);
    WedgetrailRenderer(std::vector<HVControl>, std::string, const HVPreferences::Reader&) = delete;

    // Six draws of a generator seeded with the frame's seed: the same for the
    // whole life of a saver view.
    static Phases phases(std::uint64_t seed);
    // The trail at `tick` for a trail length of `length` ticks: one triangle
    // every (length + 31) / 32 ticks, no older than the length, the tick
    // itself or 400 ticks.
    static Trail trail(std::uint64_t tick, std::int64_t length);
    // Whether the triangle of `age` is one of the filled ones (every fourth,
    // counted from the newest).
    static bool filled(std::uint64_t age, std::uint64_t step);
    // The phase time of the position `age` ticks before `tick`; it starts over
    // every million ticks so the sines keep their precision.
    static double time(std::uint64_t tick, std::uint64_t age);
    // The corners at phase time `tau`, within 0.46 of the width and height on
    // each side of the centre.
    static Triangle corners(platform::Rect rect, const Phases& phases, double tau);
    // Outline width: one point per 1600 of width, at least half a point.
    static double lineWidth(platform::Rect rect);

    void render(platform::Rect in, const HVFrame& frame) override;

private:
    // What every triangle of one frame is drawn with.
    struct TrailFrame {
        std::uint64_t tick = 0;
        std::int64_t length = 1;
        Trail trail;
        double lineWidth = 0;
    };
    // The triangle of `age` as the raster layer draws it: its fill (none
    // but for every fourth) and its outline.
    static HVRasterLayer::Polygon shape(const Triangle& corner, const TrailFrame& now, std::uint64_t age);

    // Scratch for filling and outlining the triangles; nothing of a frame is kept in them.
    std::vector<HVRasterLayer::Polygon> m_triangles;
    HVRasterLayer m_raster;
};

} // namespace hv
