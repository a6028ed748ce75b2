/*
 * Tests the saver's settings, frame banks, flights, scaling and failure report through renderers
 * made from the built saver bundle. Every renderer comes from one helper, which pairs that bundle
 * with numbers chosen by the test. Flights, animation steps and scales are asked for directly by
 * tick, seed and rectangle, so no earlier frame has to be drawn first. Other tests record drawing
 * operations or compare pixels, and the failure test assembles a scratch saver that lacks a frame.
 */
#include "Platform/Foundation/Bundle.h"
#include "Stonefly/StoneflyConfiguration.h"
#include "Stonefly/StoneflyRenderer.h"

#include "tests/Effects/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace hv::StoneflyTests {
namespace {

using namespace effects::test;
using platform::RecordedOperation;
using Kind = RecordedOperation::Kind;

// The static keeps one opened saver for all calls, so two renderers made here belong to the same
// saver; the test for the shared decoded copy depends on that. The stored numbers are per
// renderer.
std::shared_ptr<StoneflyRenderer> makeRenderer(std::map<std::string, std::int64_t> stored = {})
{
    static const auto saver = openBuiltSaver("Stonefly");
    return madeFromBuiltSaver(StoneflyRenderer::make(saver, storedNumbers(std::move(stored))), "Stonefly");
}

// The rate of 15 is the one a renderer reports when nothing is stored.
HVFrame frameAt(std::uint64_t tick, std::uint64_t seed = 42)
{
    return { tick, 15, seed };
}

const platform::Rect wide { 0, 0, 1600, 1000 };

// The comparisons are strict, so rectangles that only share an edge do not overlap: a sprite that
// just touches the screen's border still counts as outside.
bool overlaps(const platform::Rect& a, const platform::Rect& b)
{
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

TEST(StoneflySettings, RateAndSaucerToggle)
{
    const auto& controls = stoneflyControls();
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(controls[0].kind, HVControl::Kind::integer(10, 20));
    EXPECT_EQ(controls[1].key, "StoneflySaucerOn");
    // The switch is stored as -1 for off and 1 for on, not as 0 and 1; the flight test below
    // stores -1 to remove the saucers.
    EXPECT_EQ(controls[1].kind, HVControl::Kind::toggle(-1, 1));
    auto renderer = makeRenderer();
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->framesPerSecond(), 15);
    EXPECT_EQ(renderer->preferences()["StoneflySaucerOn"], 1);
}

// The generated banks: 125 frames at 144 dpi, every frame of a bank the same
// size, and each bank one turn: consecutive frames differ, the last leads
// back to the first.
TEST(StoneflyFrames, BanksHoldTheirFramesAtTheirSpriteSizes)
{
    auto renderer = makeRenderer();
    ASSERT_TRUE(renderer);
    // Sizes are in points and follow the order of the banks, so index 3 is the saucer. At two
    // pixels per point, a 72 point sprite must be 144 pixels wide.
    const platform::Size sizes[] = { { 72, 72 }, { 44, 44 }, { 24, 24 }, { 56, 28 } };
    for (std::size_t bank = 0; bank < StoneflyRenderer::banks.size(); ++bank) {
        const std::int64_t count = StoneflyRenderer::banks[bank].frames;
        for (std::int64_t f = 0; f < count; ++f) {
            // Images are numbered from 0 but their files from 1, hence f + 1 in the path. The
            // modulo on the neighbour compares the last frame with frame 0.
            const auto& image = renderer->image(bank, f);
            EXPECT_EQ(image.pointSize(), sizes[bank]) << bank << "/" << f;
            EXPECT_TRUE(isTIFFFile(builtResource("Stonefly", StoneflyRenderer::framePath(bank, f + 1)))) << bank << "/" << f;
            EXPECT_EQ(image.pixelWidth(), static_cast<int>(2 * sizes[bank].width));
            EXPECT_NE(image.pixels(), renderer->image(bank, (f + 1) % count).pixels()) << bank << "/" << f;
        }
    }
    EXPECT_EQ(StoneflyRenderer::framePath(3, 9), "Saucer.anim/Saucer.9.tiff");
    EXPECT_EQ(StoneflyRenderer::framePath(1, 7), "Ast_med.anim/Ast_med.7.tiff");
}

// The live and the capture renderer read the same files: while one holds
// the frames, the other is made with the very frames it holds.
TEST(StoneflyFrames, RenderersOfOneSaverShareOneDecodedCopy)
{
    auto live = makeRenderer();
    auto capture = makeRenderer();
    // Both renderers must be alive together here, since the sharing is checked by comparing the
    // addresses of their banks, not the contents.
    ASSERT_TRUE(live && capture);
    for (std::size_t bank = 0; bank < StoneflyRenderer::banks.size(); ++bank)
        EXPECT_EQ(&live->frameBank(bank), &capture->frameBank(bank)) << bank;
}

TEST(StoneflyFrames, AnimationStepsOneFramePerTickAndWrapsBothWays)
{
    struct Case {
        std::int64_t first;
        std::uint64_t position;
        bool backwards;
        std::int64_t count, frame;
    };
    // Going forwards, 4 + 7 = 11 wraps to 2 in a bank of 9; going backwards, 0 - 1 wraps to 8. For
    // 419 steps back from 3 in 44 frames, 419 % 44 is 23, and 3 - 23 + 44 gives 24. Adding the
    // count before the last modulo matters because a C++ remainder keeps the sign of a negative
    // number.
    const Case cases[] = {
        { 0, 0, false, 9, 0 }, { 0, 9, false, 9, 0 }, { 4, 7, false, 9, 2 }, { 0, 1, true, 9, 8 },
        { 3, 419, true, 44, (3 - 419 % 44 + 44) % 44 }, { 35, 1, false, 36, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(StoneflyRenderer::animationFrame(c.first, c.position, c.backwards, c.count), c.frame) << c.first << "+" << c.position;
}

TEST(StoneflyFlights, SlotsStartStaggeredAndEnterFromOutside)
{
    auto renderer = makeRenderer();
    ASSERT_TRUE(renderer);
    // At tick 0 only slot 0 has started, and its sprite sits wholly outside.
    const auto first = renderer->flight(0, 0, 42, wide);
    ASSERT_TRUE(first);
    EXPECT_FALSE(overlaps(first->drawn, wide));
    for (int slot = 1; slot < StoneflyRenderer::slots; ++slot)
        EXPECT_FALSE(renderer->flight(slot, 0, 42, wide)) << slot;
    // The two ticks pin the exact start of slot 15: empty at 344, flying from 345.
    EXPECT_FALSE(renderer->flight(15, 344, 42, wide));
    EXPECT_TRUE(renderer->flight(15, 345, 42, wide));
    const auto operations = recordFrame(*renderer, wide, frameAt(0));
    ASSERT_EQ(operations.size(), 2u); // the black fill and one image, out of sight
    EXPECT_EQ(operations[1].kind, Kind::drawImage);
    const auto black = framePixels(*renderer, frameAt(0), { 160, 100 });
    // Steps over four bytes per pixel and adds up only the three colour bytes, leaving alpha out.
    for (std::size_t i = 0; i < black.size(); i += 4)
        ASSERT_EQ(black[i] + black[i + 1] + black[i + 2], 0) << i;
}

TEST(StoneflyFlights, FlightsCrossToTheOppositeSideAndWrapToNewFlights)
{
    auto renderer = makeRenderer();
    std::set<std::size_t> banksSeen;
    for (int slot = 0; slot < StoneflyRenderer::slots; ++slot) {
        // Sampling starts at 400, after slot 15 has begun at 345, so a missing flight is an error
        // from here on.
        for (std::uint64_t tick = 400; tick < 4000; tick += 97) {
            const auto flight = renderer->flight(slot, tick, 7, wide);
            ASSERT_TRUE(flight);
            banksSeen.insert(flight->bank);
            EXPECT_GE(flight->period, 180u);
            EXPECT_LE(flight->period, 420u);
            // A start beyond the left or right edge marks a horizontal crossing, and then exactly
            // one of the two ends may have a negative x. Otherwise the same is asked of y.
            const bool horizontal = flight->start.x < 0 || flight->start.x > wide.width();
            if (horizontal)
                EXPECT_TRUE((flight->start.x < 0) != (flight->end.x < 0));
            else
                EXPECT_TRUE((flight->start.y < 0) != (flight->end.y < 0));
            // The last tick of a flight is followed by flight number + 1 at position 0.
            const std::uint64_t last = tick + (flight->period - 1 - flight->position);
            // With period 180 and position 10, last is tick + 169, so last + 1 lies 180 ticks
            // after the flight began and must be position 0 of the next one.
            EXPECT_EQ(renderer->flight(slot, last + 1, 7, wide)->number, flight->number + 1);
            EXPECT_EQ(renderer->flight(slot, last + 1, 7, wide)->position, 0u);
        }
    }
    EXPECT_EQ(banksSeen.size(), 4u);
    auto noSaucers = makeRenderer({ { "StoneflySaucerOn", -1 } });
    for (int slot = 0; slot < StoneflyRenderer::slots; ++slot)
        for (std::uint64_t tick = 400; tick < 20000; tick += 61)
            EXPECT_NE(noSaucers->flight(slot, tick, 7, wide)->bank, 3u);
}

TEST(StoneflyFlights, ScaleFollowsTheRectangle)
{
    // The expected values fit the smaller of width / 800 and height / 500, held to at least 0.1:
    // 300 x 200 gives 0.375 rather than 0.4, and 40 x 25 would give 0.05 but stays at 0.1.
    EXPECT_EQ(StoneflyRenderer::scale(wide), 2.0);
    EXPECT_NEAR(StoneflyRenderer::scale({ 0, 0, 1440, 900 }), 1.8, 1e-12);
    EXPECT_EQ(StoneflyRenderer::scale({ 0, 0, 300, 200 }), 0.375);
    EXPECT_EQ(StoneflyRenderer::scale({ 0, 0, 40, 25 }), 0.1);
}

TEST(StoneflyPicture, SameFrameSameBytesInAnyOrder)
{
    // The factory lets the helper start from new renderers, so state left by one frame would show
    // up as differing bytes in the other.
    EXPECT_TRUE(drawsTheSameInAnyOrder([] { return makeRenderer(); }, { frameAt(2000), frameAt(300) }, { 200, 125 }));
}

TEST(StoneflyResources, TheFirstMissingFrameIsNamedInTheOneFailureEvent)
{
    ScratchSaver saver;
    // Copies every bank whole except the saucer, which stops after frame 8; frame 9 is then the
    // first one that cannot be found.
    for (const auto& bank : StoneflyRenderer::banks)
        for (std::int64_t i = 1; i <= bank.frames; ++i)
            if (std::string(bank.name) != "Saucer" || i < 9)
                saver.copyBuiltResource("Stonefly", std::string(bank.name) + ".anim/" + bank.name + "." + std::to_string(i) + ".tiff");
    EXPECT_FALSE(StoneflyRenderer::make(saver.bundle(), storedNumbers()));
    ASSERT_EQ(saver.events().size(), 1u);
    EXPECT_EQ(saver.eventText(0, "reason"), "spriteFrameUnavailable");
    EXPECT_EQ(saver.eventText(0, "resource"), "Saucer.anim/Saucer.9.tiff");
    EXPECT_EQ(saver.eventText(0, "action"), "reject-renderer-use-local-failsafe");
}

} // namespace
} // namespace hv::StoneflyTests
