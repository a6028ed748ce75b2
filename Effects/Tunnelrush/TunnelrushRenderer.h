#pragma once

#include "HVCoreScreenSaver/Runtime/HVEffectRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVPreferences.h"
#include "HVCoreScreenSaver/Runtime/HVRandom.h"
#include "Platform/Graphics/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Bundle;
}

namespace hv {

// Flight through a tunnel of points of light: two hundred points stream out
// from the centre of the screen, speeding up and brightening toward the
// edges, the whole field turning one way or the other when asked. The classic
// style draws hard-edged square pixels in place of soft dots with short
// streaks. Every frame is computed from the tick and the seed alone.
// [main thread]
class TunnelrushRenderer final : public HVEffectRenderer {
public:
    static constexpr int pointCount = 200;
    // The tick starts over after this many, keeping phases precise.
    static constexpr std::uint64_t tickPeriod = 10'000'000;
    // Radians the field turns per tick when rotating.
    static constexpr double turnPerTick = 0.012;

    // One point of the field at one tick.
    struct Star {
        double direction = 0; // radians from the centre, field rotation included
        double phase = 0;     // 0 ..< 1 of its flight from the centre outward
        double distance = 0;  // from the centre
        platform::Point position;
    };

    // Never fails: the effect loads nothing and keeps nothing of the bundle.
    static std::shared_ptr<TunnelrushRenderer> make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read);
    TunnelrushRenderer(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read);
    TunnelrushRenderer(std::vector<HVControl>, std::string, const HVPreferences::Reader&) = delete;

    // The next point of `g` (three draws) at tick time `w` with the field
    // turned by `rotation`, in `rect` whose centre-to-corner distance is `reach`.
    static Star star(HVRandom& g, double w, double rotation, platform::Rect rect, double reach);
    // Side of a classic pixel (1 to 4) or diameter of a soft dot at `phase`.
    static double classicSize(double phase);
    static double softSize(double phase, platform::Rect rect);

    void render(platform::Rect in, const HVFrame& frame) override;
};

} // namespace hv
