#pragma once

#include "HVCoreScreenSaver/Drawing/HVRasterLayer.h"
#include "HVCoreScreenSaver/Runtime/HVEffectRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVPreferences.h"
#include "Platform/Graphics/Geometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Bundle;
}

namespace hv {

// A straight line whose two end points bounce independently between the
// edges, trailed by its earlier positions with a drifting hue, on black. The
// normal style scales speed and width with the screen and fades the trail;
// the classic style draws thin, hard-edged, opaque lines at a fixed speed.
// Nothing is stored: every frame redraws the trail from the tick and the
// seed, so any frame can be drawn again, in any order. [main thread]
class ZaplineRenderer final : public HVEffectRenderer {
public:
    // Four draws of a generator seeded with the frame's seed: the phases of
    // the end points' paths, fixed for the life of a saver view.
    using Phases = std::array<double, 4>;

    // The line of one tick.
    struct Segment {
        platform::Point from;
        platform::Point to;
        friend bool operator==(const Segment&, const Segment&) = default;
    };

    // Never fails: the effect loads nothing and keeps nothing of the bundle.
    static std::shared_ptr<ZaplineRenderer> make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read);
    ZaplineRenderer(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read);
    ZaplineRenderer(std::vector<HVControl>, std::string, const HVPreferences::Reader&) = delete;

    static Phases phases(std::uint64_t seed);
    // Speed scale: 1 in the classic style, else one per 800 points of the
    // shorter side, at least 0.1.
    static double scale(platform::Rect rect, bool classic);
    // Lines drawn at `tick` with a trail of `length`: one at tick 0, one more
    // per tick, at most the length (and never more than 100).
    static std::uint64_t lineCount(std::uint64_t tick, std::int64_t length);
    // The line's position at `tick` (taken modulo ten million).
    static Segment segment(platform::Rect rect, const Phases& phases, double scale, std::uint64_t tick);
    // Classic lines are half a point wide but never thinner than one device
    // pixel of a context with `backingScale` pixels per point: drawn without
    // antialiasing, a thinner line would lose most of its pixels.
    static double lineWidth(double scale, bool classic, double backingScale);

    void render(platform::Rect in, const HVFrame& frame) override;

private:
    // Scratch for drawing the lines; nothing of a frame is kept in it.
    HVRasterLayer m_raster;
};

} // namespace hv
