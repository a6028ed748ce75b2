#pragma once

#include "HVCoreScreenSaver/Drawing/HVHeldFrame.h"
#include "HVCoreScreenSaver/Runtime/HVEffectRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVPreferences.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/DamageRegion.h"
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

// Five nearly coincident copies of one harmonic curve (three waves across,
// four up) plotted as rows of tiny squares on black, each copy a little later
// in phase, further along the colour circle and more opaque than the one
// before, so that the figure shows as a glowing band that slowly turns.
// Nothing is stored between frames. [main thread]
class DimscribeRenderer final : public HVEffectRenderer {
public:
    static constexpr int copyCount = 5;
    static constexpr int pointsPerCopy = 300;
    // The time starts over after this many ticks.
    static constexpr std::uint64_t tickPeriod = 200'000;
    // Radians of the horizontal wave per tick.
    static constexpr double timeStep = 0.008;

    // Never fails: the effect loads nothing and keeps nothing of the bundle.
    static std::shared_ptr<DimscribeRenderer> make(std::shared_ptr<platform::Bundle> bundle, const HVPreferences::Reader& read);
    DimscribeRenderer(const std::shared_ptr<platform::Bundle>& bundle, const HVPreferences::Reader& read);
    ~DimscribeRenderer() override;
    DimscribeRenderer(std::vector<HVControl>, std::string, const HVPreferences::Reader&) = delete;

    // The vertical phase of the seed's figure (one draw), radians.
    static double verticalPhase(std::uint64_t seed);
    // The wave time at `tick`.
    static double time(std::uint64_t tick);
    // Width and height of one plotted square in `rect`, at least 1.2 each.
    static platform::Size squareSize(platform::Rect rect);
    // Point `p` of copy `copy` at time `t`: the lower-left corner of its square.
    static platform::Point plotted(int copy, int p, double t, double verticalPhase, platform::Rect rect);

    // Fills each copy's squares as one path, in order; straight into the
    // pixels of a bitmap where its clip and transform allow, each pixel
    // covered by the share of its area under the copy's squares, and only
    // the squares' surroundings counted as changed. A frame that still
    // holds the last frame's drawing has only the last squares cleared.
    void render(platform::Rect in, const HVFrame& frame) override;

    // Working memory of laying squares into pixels, kept between frames.
    struct LayingScratch;

private:
    // One copy's squares (lower-left corners) and its colour.
    struct Copy {
        std::vector<platform::Point> corners;
        platform::Color color;
    };
    // Lays the copies drawn in `rect` into the pixels of the bitmap behind
    // `context`; false, with nothing drawn, when it is no bitmap, the
    // compositing is not source-over, antialiasing is off, the transform
    // turns or shears, or the clip is not a rectangle of whole pixels.
    bool fillIntoPixels(platform::GraphicsContext& context, platform::Rect rect, const std::array<Copy, copyCount>& copies, platform::Size square);

    // What the last frame laid into a bitmap that may still hold it (only
    // a cache: whether the bitmap holds it is asked every frame): the
    // pixels its squares covered (row in the high half, column in the low)
    // and the
    // rectangles counted as changed for them.
    HVHeldFrame m_heldFrame;
    std::vector<std::uint64_t> m_laidPixels;
    std::vector<platform::PixelRect> m_laidRuns;
    std::unique_ptr<LayingScratch> m_scratch;
};

} // namespace hv
