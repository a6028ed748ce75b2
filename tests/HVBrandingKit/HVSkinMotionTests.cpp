/*
 * Checks the aurora clock, the rule that decides whether a skin animates, and the reading of the
 * system's display options. The clock tests drive start, tick and stop with chosen times instead
 * of a real timer, so each expected phase can be worked out by hand. The display option test sets
 * overrides that the whole process shares, and clears them at its end so that they don't reach
 * other tests.
 */
#include "Frameworks/HVBrandingKit/Skins/Aurora/HVSkinAuroraClock.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinMotion.h"
#include "Frameworks/HVBrandingKit/Skins/Settings/HVSkinDisplayOptions.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include "tests/Support/NonFinite.h"

namespace HVSkinMotionTests {

using namespace hv;

namespace {

using hv::test::nan;
using hv::test::inf;

TEST(HVSkinAuroraClock, TickTable)
{
    struct Case {
        const char* what;
        double phase;
        std::optional<double> last;
        double now;
        double expectedPhase;
        std::optional<double> expectedLast;
    };
    const Case cases[] {
        { "first tick after a start", 0, 100, 100.05, 0.05, 100.05 },
        { "late timer adds 0.1 at most", 0, 100, 102, 0.1, 102 },
        { "backward clock adds nothing, keeps now", 5, 100, 99, 5, 99 },
        { "running without a last time adds nothing", 7, std::nullopt, 3, 7, 3 },
        { "wrap at 180 s", 179.95, 10, 10.1, 0.05, 10.1 },
        { "NaN is ignored", 5, 100, nan, 5, 100 },
        { "infinity is ignored", 5, 100, inf, 5, 100 },
        { "minus infinity is ignored", 5, 100, -inf, 5, 100 },
    };
    for (const auto& c : cases) {
        // The clock is built already running, so a row can begin near the wrap or without a last
        // time. In the wrap row 0.1 s passes from 179.95, which makes 180.05 and comes out as
        // 0.05.
        HVSkinAuroraClock clock { c.phase, c.last, true };
        EXPECT_NEAR(clock.tick(c.now), c.expectedPhase, 1e-9) << c.what;
        EXPECT_NEAR(clock.phase, c.expectedPhase, 1e-9) << c.what;
        EXPECT_EQ(clock.last, c.expectedLast) << c.what;
        EXPECT_TRUE(clock.running) << c.what;
    }
}

TEST(HVSkinAuroraClock, StoppedClockKeepsItsPhaseAndResumesFromTheStart)
{
    HVSkinAuroraClock clock;
    EXPECT_EQ(clock.tick(50), 0);
    EXPECT_FALSE(clock.last);
    clock.start(10);
    clock.tick(10.05);
    clock.stop();
    EXPECT_FALSE(clock.last);
    // While stopped, a tick only reports the phase: 0.05 from before the stop, not 0.15 with a
    // capped step added.
    EXPECT_NEAR(clock.tick(20), 0.05, 1e-12);
    clock.start(30); // the pause does not count
    EXPECT_NEAR(clock.tick(30.02), 0.07, 1e-12);
    clock.start(nan); // already running: nothing changes
    EXPECT_EQ(clock.last, 30.02);
}

TEST(HVSkinAuroraClock, FifteenTicksASecondCycleEvery180Seconds)
{
    HVSkinAuroraClock clock;
    clock.start(0);
    // A step of 1/15 s is below the 0.1 s limit, so no time is lost. The loop runs on to 181 s,
    // where the phase is back at the 1 it had at tick 15.
    const int ticksPerCycle = 180 * 15;
    double first = 0;
    for (int i = 1; i <= ticksPerCycle + 15; ++i) {
        const double phase = clock.tick(i / 15.0);
        if (i == 15)
            first = phase;
        ASSERT_GE(phase, 0);
        ASSERT_LT(phase, 180);
    }
    EXPECT_NEAR(first, 1.0, 1e-9);
    // The tolerance is wider here because rounding adds up over 2715 ticks.
    EXPECT_NEAR(clock.phase, first, 1e-6);
}

TEST(HVSkinMotion, OnlyAllFlagsTogetherAnimate)
{
    // The one combination that animates; each of the next four lines turns a single input the
    // other way.
    EXPECT_TRUE(HVSkinMotion(true, true, false).allowsAnimation(false));
    EXPECT_FALSE(HVSkinMotion(true, true, true).allowsAnimation(false));
    EXPECT_FALSE(HVSkinMotion(false, true, false).allowsAnimation(false));
    EXPECT_FALSE(HVSkinMotion(true, false, false).allowsAnimation(false));
    EXPECT_FALSE(HVSkinMotion(true, true, false).allowsAnimation(true));
    EXPECT_EQ(HVSkinMotion(true, true, false), HVSkinMotion(true, true, false));
    EXPECT_NE(HVSkinMotion(true, true, false), HVSkinMotion(true, true, true));
    EXPECT_NE(HVSkinMotion(true, true, false), HVSkinMotion(false, true, false));
}

TEST(HVSkinDisplayOptions, SystemReadsEachAccommodationAtTheCall)
{
    using platform::AccessibilityDisplayOptions;
    AccessibilityDisplayOptions::setIncreaseContrastOverride(true);
    AccessibilityDisplayOptions::setReduceTransparencyOverride(false);
    AccessibilityDisplayOptions::setReduceMotionOverride(true);
    EXPECT_EQ(HVSkinDisplayOptions::system(), HVSkinDisplayOptions(true, false, true));
    // Contrast stays on from above, so the second reading differs in the other two flags only.
    AccessibilityDisplayOptions::setReduceTransparencyOverride(true);
    AccessibilityDisplayOptions::setReduceMotionOverride(false);
    EXPECT_EQ(HVSkinDisplayOptions::system(), HVSkinDisplayOptions(true, true, false));
    AccessibilityDisplayOptions::resetOverrides();
}

} // namespace

} // namespace HVSkinMotionTests
