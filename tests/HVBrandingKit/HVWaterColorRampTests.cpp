/*
 * Checks colour ramps and water configurations as plain values: how stops are ordered, repaired
 * and sampled into tables, and when two values count as equal. Stops are first stored, sorted if
 * they come through the constructor, then normalized for rendering, then sampled at even steps.
 * Normalization does the repair, so the cases assign `stops` directly when they want to feed it
 * raw input.
 */
#include "Frameworks/HVBrandingKit/Water/HVWaterColorRamp.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterConfiguration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include "tests/Support/NonFinite.h"

namespace HVWaterColorRampTests {

using namespace hv;

namespace {

using hv::test::infFloat;
using hv::test::nanFloat;

const HVWaterColor red { 1, 0, 0, 1 };
const HVWaterColor green { 0, 1, 0, 1 };
const HVWaterColor blue { 0, 0, 1, 1 };

TEST(WaterColorRamp, TheInitializerSortsStablyAndAssignmentKeepsTheGivenOrder)
{
    // Green and blue share location 0.2, so only a stable sort is sure to keep green first; with
    // red at 0.8 the order becomes green, blue, red.
    HVWaterColorRamp ramp({ { 0.8f, red }, { 0.2f, green }, { 0.2f, blue } });
    ASSERT_EQ(ramp.stops.size(), 3u);
    EXPECT_EQ(ramp.stops[0].color, green);
    EXPECT_EQ(ramp.stops[1].color, blue);
    EXPECT_EQ(ramp.stops[2].color, red);
    ramp.stops = { { 0.9f, red }, { 0.1f, blue } };
    EXPECT_EQ(ramp.stops[0].location, 0.9f);
}

TEST(WaterColorRamp, NormalizationMakesAValidRampFromAnyStops)
{
    struct Case {
        const char* name;
        std::vector<HVWaterColorStop> stops;
        std::vector<HVWaterColorStop> expected;
    };
    // The classic ramp is the fallback when no usable stop is left, either because none was given
    // or because each held a NaN or an infinity in its location or a colour channel.
    const auto classic = HVWaterColorRamp::classicPurple().stops;
    const Case cases[] = {
        { "empty", {}, classic },
        { "only non-finite stops", { { nanFloat, red }, { 0.5f, { infFloat, 0, 0, 1 } }, { 0.5f, { 0, 0, 0, nanFloat } } }, classic },
        { "a lone stop", { { 0.5f, red } }, { { 0, red }, { 0.5f, red }, { 1, red } } },
        { "clamped locations and colours", { { -1, red }, { 0.3f, { 0, 1.7f, -2, 1 } }, { 2, blue } },
            { { 0, red }, { 0.3f, { 0, 1, 0, 1 } }, { 1, blue } } },
        { "the later of equal locations wins", { { 0.5f, red }, { 0.5f, blue } }, { { 0, blue }, { 0.5f, blue }, { 1, blue } } },
        { "ends filled from their neighbours", { { 0.25f, red }, { 0.75f, green } }, { { 0, red }, { 0.25f, red }, { 0.75f, green }, { 1, green } } },
    };
    for (const auto& c : cases) {
        HVWaterColorRamp ramp;
        // Assigned rather than passed to the constructor, whose sort would change the input before
        // normalization sees it.
        ramp.stops = c.stops;
        EXPECT_EQ(ramp.normalizedStopsForRendering(), c.expected) << c.name;
    }
}

TEST(WaterColorRamp, SamplingIsEvenAndEndsAtTheEnds)
{
    const auto three = HVWaterColorRamp::vividRainbow().sampledColors(3);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0], red);
    EXPECT_EQ(three[1], green);
    EXPECT_EQ(three[2], (HVWaterColor { 0.5f, 0, 0.5f, 1 }));
    const auto table = HVWaterColorRamp::vividRainbow().sampledColors(1024);
    ASSERT_EQ(table.size(), 1024u);
    EXPECT_EQ(table.front(), red);
    EXPECT_EQ(table.back(), (HVWaterColor { 0.5f, 0, 0.5f, 1 }));
    // Halfway between the stops at 0 and 0.17 the green is about half of 0.5.
    EXPECT_NEAR(table[size_t(std::lround(0.085 * 1023))].green, 0.25f, 0.01f);
    // For a single entry i / (n - 1) would divide by zero, so counts of one or less give just the
    // first stop's colour.
    for (long long n : { 1LL, 0LL, -4LL }) {
        const auto one = HVWaterColorRamp::classicPurple().sampledColors(n);
        ASSERT_EQ(one.size(), 1u);
        EXPECT_EQ(one[0], HVWaterColorRamp::classicPurple().stops[0].color);
    }
    HVWaterColorRamp broken;
    broken.stops = { { nanFloat, red } };
    EXPECT_EQ(broken.sampledColors(64), HVWaterColorRamp::classicPurple().sampledColors(64));
    EXPECT_EQ(HVWaterColorRamp({ { 0.5f, red } }).sampledColors(16), std::vector<HVWaterColor>(16, red));
}

TEST(WaterColorRamp, StopsHoldingNaNEqualNothing)
{
    const HVWaterColorStop stop { 0.5f, { nanFloat, 0, 0, 1 } };
    // NaN is unequal to itself, so comparing a stop with itself shows that equality goes by the
    // values and takes no shortcut for the same object.
    EXPECT_FALSE(stop == stop);
    EXPECT_EQ(HVWaterColorRamp::towerstackRainbow(), HVWaterColorRamp::towerstackRainbow());
    EXPECT_NE(HVWaterColorRamp::towerstackRainbow(), HVWaterColorRamp::oilslickRainbow());
}

TEST(WaterConfiguration, EqualityCoversEveryFieldAndTheSchedule)
{
    const auto& preset = HVWaterConfiguration::pebblerun();
    EXPECT_EQ(preset, HVWaterConfiguration::pebblerun());
    EXPECT_EQ(preset.colorRamp, HVWaterColorRamp::pebblerunPurple());
    auto changed = preset;
    changed.maxMouseEventsDropped = 16;
    EXPECT_NE(changed, preset);
    changed = preset;
    changed.colorRamp = HVWaterColorRamp::classicPurple();
    EXPECT_NE(changed, preset);
    EXPECT_EQ(changed, HVWaterConfiguration {}) << "the view default is the preset with the classic ramp";

    EXPECT_EQ(HVWaterDropFrequency::randomInterval(1.2, 2.8), HVWaterDropFrequency::randomInterval(1.2, 2.8));
    // Bounds are compared in the order given, so the same two numbers swapped make a different
    // schedule.
    EXPECT_NE(HVWaterDropFrequency::randomInterval(1.2, 2.8), HVWaterDropFrequency::randomInterval(2.8, 1.2));
    EXPECT_NE(HVWaterDropFrequency::legacyTickInterval(1), HVWaterDropFrequency::dropsPerSecond(1));
    EXPECT_EQ(HVWaterDropFrequency::disabled(), HVWaterDropFrequency {});
}

} // namespace

} // namespace HVWaterColorRampTests
