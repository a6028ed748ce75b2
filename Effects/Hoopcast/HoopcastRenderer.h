#pragma once

#include "HVCoreScreenSaver/Runtime/HVEffectRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVPreferences.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class BitmapContext;
class Bundle;
class GraphicsContext;
class Path;
}

namespace hv {

// Three to seven concentric rings on black: over each faint guide circle a
// bright gradient arc sweeps once around from the top, holds, and fades,
// cycle after cycle; the rings run slightly staggered and their centre drifts
// on a small ellipse. The animation runs on a 60 Hz clock whatever the frame
// rate. The picture is a function of the tick, the seed and the settings;
// only the count of arcs the latest frame drew is kept.
//
// Into a frame bitmap the rings are painted straight into its pixels, each
// pixel's coverage measured from its centre's distance to the ring, the arc's
// caps and its end: a gradient through a clip costs the drawing system several
// times the few pixels an arc covers. Elsewhere (a recording, an unusual
// transform or clip) they are stroked and filled as paths. [main thread]
class HoopcastRenderer final : public HVEffectRenderer {
public:
    static constexpr std::uint64_t ticksPerSecond = 60;

    // Where ring `ring` of `rings` stands in its cycle of `cycle` ticks at `tick`.
    struct RingPhase {
        double phase = 0; // 0 ..< 1
        double sweep = 0; // share of the circle the arc covers, 0...1
        double fade = 0;  // the arc's opacity, 0...1
    };

    // Never fails: the effect loads nothing and keeps nothing of the bundle.
    static std::shared_ptr<HoopcastRenderer> make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read);
    HoopcastRenderer(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read);
    HoopcastRenderer(std::vector<HVControl>, std::string, const HVPreferences::Reader&) = delete;

    // The rings' common centre: it turns once every 7200 ticks on an ellipse
    // of 6 % of the rectangle, from an angle drawn from the seed.
    static platform::Point center(platform::Rect rect, std::uint64_t seed, std::uint64_t tick);
    static RingPhase ringPhase(std::uint64_t tick, std::uint64_t cycle, std::int64_t ring, std::int64_t rings);
    // The outline of the arc's stroke: `width` wide with round caps, around
    // `center` at `radius`, from the top clockwise over `sweep` of the circle
    // (0...1). Filled with the non-zero rule it covers what the stroke covers.
    static platform::Path arcOutline(platform::Point center, double radius, double width, double sweep);
    // The colour of ring `ring`: pink, green and cyan in turn.
    static platform::Color ringColor(std::int64_t ring);

    // The number of gradient arcs the latest render drew.
    std::int64_t arcsDrawn() const { return m_arcsDrawn; }
    void setArcsDrawn(std::int64_t arcs) { m_arcsDrawn = arcs; }

    void render(platform::Rect in, const HVFrame& frame) override;

    // One ring as the frame paints it: its guide circle and, when shown, its arc.
    struct Ring {
        platform::Point center;
        double radius = 0;
        double width = 0;
        platform::Color color;
        RingPhase phase;
        bool arcShown() const { return phase.sweep > 0 && phase.fade > 0; }
    };

private:
    // Paints the rings, in order, straight into `frame`'s pixels, the arcs'
    // gradient across `rect`; false, with nothing drawn, when the frame's
    // transform or clip does not allow that.
    static bool paintRings(platform::BitmapContext& frame, platform::Rect rect, const std::vector<Ring>& rings);
    // Strokes and fills the rings as paths.
    static void drawRings(platform::GraphicsContext& context, platform::Rect rect, const std::vector<Ring>& rings);

    std::int64_t m_arcsDrawn = 0;
};

} // namespace hv
