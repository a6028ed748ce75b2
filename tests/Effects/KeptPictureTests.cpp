#include "tests/Effects/EffectTestSupport.h"

#include "Creeperline/CreeperlineRenderer.h"
#include "HVCoreScreenSaver/Runtime/HVSaverRenderer.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Reefgrow/ReefgrowRenderer.h"
#include "Smudgefold/SmudgefoldRenderer.h"

#include <gtest/gtest.h>

#include <functional>

namespace hv::KeptPictureTests {
namespace {

using effects::test::drawnPixels;
using effects::test::framePixels;
using effects::test::hasColour;
using effects::test::storedNumbers;

constexpr std::uint64_t seed = 42;
constexpr std::int64_t rate = 35;
constexpr platform::Size size { 160, 100 };

// Effects that grow a picture over a cycle keep it at the pixel density of
// the context they draw into: a frame built up on the kept picture is, pixel
// for pixel, the frame drawn straight into the context, at two pixels per
// point as at one, and after a change of density.
TEST(KeptPictures, AKeptFrameIsTheFrameDrawnDirectlyAtEveryDensity)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<HVSaverRenderer>()> make;
        std::uint64_t last; // frames 0...last are drawn in turn
        // The frame at `tick`, drawn from the effect's own drawing functions.
        std::function<void(platform::GraphicsContext&, platform::Rect, std::uint64_t tick)> direct;
    };
    const Case cases[] = {
        { "Creeperline", [] { return CreeperlineRenderer::make(nullptr, storedNumbers()); }, 100,
            [](platform::GraphicsContext& context, platform::Rect rect, std::uint64_t tick) {
                const auto at = CreeperlineRenderer::position(tick, 20);
                const auto stems = CreeperlineRenderer::growStems(seed + at.cycle, 20);
                platform::GraphicsStateSaver saved(context);
                for (std::size_t i = 0; i < stems.size(); ++i) {
                    const int visible = CreeperlineRenderer::visibleSegments(at.tick, static_cast<std::int64_t>(i));
                    if (visible == 0)
                        break;
                    CreeperlineRenderer::drawStem(context, rect, stems[i], static_cast<std::int64_t>(i), visible);
                }
            } },
        { "Reefgrow", [] { return ReefgrowRenderer::make(nullptr, storedNumbers()); }, 30,
            [](platform::GraphicsContext& context, platform::Rect rect, std::uint64_t tick) {
                const auto reef = ReefgrowRenderer::growReef(seed + tick / ReefgrowRenderer::cycleLength);
                ReefgrowRenderer::paintSegments(context, rect, reef, 0, ReefgrowRenderer::shownSegments(tick % ReefgrowRenderer::cycleLength));
            } },
        { "Smudgefold", [] { return SmudgefoldRenderer::make(nullptr, storedNumbers({ { "SmudgefoldVerticalSymmetry", 1 } })); }, 30,
            [](platform::GraphicsContext& context, platform::Rect rect, std::uint64_t tick) {
                const std::uint64_t cycle = tick / SmudgefoldRenderer::cycleLength;
                const auto marks = SmudgefoldRenderer::walk(seed, cycle, rect.size);
                SmudgefoldRenderer::paintTicks(context, rect, marks, cycle, true, 0,
                    static_cast<std::int64_t>(tick % SmudgefoldRenderer::cycleLength));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto renderer = c.make();
        for (const double scale : { 2.0, 1.0 }) {
            SCOPED_TRACE(scale);
            std::vector<std::uint8_t> kept;
            for (std::uint64_t index = 0; index <= c.last; ++index)
                kept = framePixels(*renderer, { index, rate, seed }, size, scale);
            const auto direct = drawnPixels([&](platform::GraphicsContext& context, platform::Rect rect) { c.direct(context, rect, c.last); },
                size, scale);
            EXPECT_TRUE(hasColour(direct));
            EXPECT_TRUE(kept == direct);
        }
    }
}

} // namespace
} // namespace hv::KeptPictureTests
