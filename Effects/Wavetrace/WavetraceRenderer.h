#pragma once

#include "HVCoreScreenSaver/Drawing/HVRasterLayer.h"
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

// Three coloured dots trace harmonic figures (each axis a sine of its own
// frequency) across a black screen, each followed by a fading tail of its 89
// earlier positions. Every 2,400 ticks the three figures are chosen anew.
// Nothing is stored: each frame comes from the tick and the seed alone.
// [main thread]
class WavetraceRenderer final : public HVEffectRenderer {
public:
    static constexpr int figureCount = 3;
    // Dots per figure: the head and its tail.
    static constexpr int dotsPerFigure = 90;
    static constexpr std::uint64_t cycleLength = 2400;
    // Radians of the figures' parameter per tick.
    static constexpr double timeStep = 0.018;

    // Where a tick falls in the series of cycles.
    struct CyclePosition {
        std::uint64_t cycle = 0;
        std::uint64_t tick = 0; // into the cycle, 0 ..< 2400
    };

    // One figure of a cycle: four draws of the cycle's generator.
    struct Figure {
        double phase = 0;      // of the horizontal sine, radians
        double horizontal = 0; // frequencies, 1 ..< 3
        double vertical = 0;
        double sizeFactor = 0; // dot radius per point of the shorter side
    };

    // Never fails: the effect loads nothing and keeps nothing of the bundle.
    static std::shared_ptr<WavetraceRenderer> make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read);
    WavetraceRenderer(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read);
    WavetraceRenderer(std::vector<HVControl>, std::string, const HVPreferences::Reader&) = delete;

    static CyclePosition position(std::uint64_t tick);
    // The next figure of `g`.
    static Figure figure(HVRandom& g);
    // Centre of `figure`'s dot at parameter `s` in `rect`.
    static platform::Point centre(const Figure& figure, double s, platform::Rect rect);

    // The 270 dots of the frame at `tick` in `rect`, in drawing order.
    static std::vector<HVRasterLayer::Disc> dots(platform::Rect rect, std::uint64_t seed, std::uint64_t tick);

    // Fills the dots through a pixel layer (HVRasterLayer): a path per dot
    // would cost several times more.
    void render(platform::Rect in, const HVFrame& frame) override;

private:
    // Scratch of the disc layer; holds nothing between frames.
    HVRasterLayer m_raster;
};

} // namespace hv
