/*
 * Runs drop schedules frame by frame and checks how many drops fall due, where they land and what
 * state stays behind. Each frame first hands the frequency to the schedule and then asks for the
 * drops of the elapsed time, up to a limit. Counters and delays belong to the current frequency
 * and start again when it changes, while the random state runs on until a reset. Delays, counts
 * and positions are drawn from that one state, so the order of draws decides the results.
 */
#include "Frameworks/HVBrandingKit/Water/HVWaterDropSchedule.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace HVWaterDropScheduleTests {

using namespace hv;

namespace {

// One more than a round number on each side, so that positions, which span 0 to side - 1, are a
// draw times 100 and a draw times 50.
constexpr HVWaterSimulationSize grid { 101, 51 };

// Drop counts of consecutive frames of `dt` seconds under one schedule.
std::vector<std::size_t> counts(HVWaterDropSchedule& schedule, const HVWaterDropFrequency& frequency, double dt, int frames,
    std::int64_t limit = 128)
{
    HVWaterConfiguration configuration;
    configuration.dropFrequency = frequency;
    std::vector<std::size_t> result;
    for (int i = 0; i < frames; ++i) {
        // Called before each frame with the same frequency, which must leave the counters alone;
        // if it restarted them, an interval of three frames would never come due.
        schedule.updateDropFrequencyState(frequency);
        result.push_back(schedule.scheduledDrops(configuration, dt, limit, grid).size());
    }
    return result;
}

using Counts = std::vector<std::size_t>;

TEST(WaterDropSchedule, CountsOfEverySchedule)
{
    struct Case {
        const char* name;
        HVWaterDropFrequency frequency;
        double dt;
        Counts expected;
    };
    // At ten a second a frame of 0.0625 s adds 0.625: the sums 0.625, 1.25, 0.875 and 1.5 give 0,
    // 1, 0, 1, with the fraction carried on. A random delay carries nothing: 2 s in steps of 0.75
    // fires on the third frame, 0.25 late, and the next wait is again a full 2 s. A cluster of
    // three fires at 1 s, then twice more at gaps of 0.25 s.
    const Case cases[] = {
        { "every third frame", HVWaterDropFrequency::legacyTickInterval(3), 0.1, { 0, 0, 1, 0, 0, 1, 0, 0, 1 } },
        { "every frame at 1", HVWaterDropFrequency::legacyTickInterval(1), 0.1, { 1, 1, 1 } },
        { "every frame at 0", HVWaterDropFrequency::legacyTickInterval(0), 0.1, { 1, 1, 1 } },
        { "ten a second", HVWaterDropFrequency::dropsPerSecond(10), 0.0625, { 0, 1, 0, 1, 1, 0, 1, 1 } },
        { "a negative rate", HVWaterDropFrequency::dropsPerSecond(-5), 0.5, { 0, 0 } },
        { "a NaN rate", HVWaterDropFrequency::dropsPerSecond(std::nan("")), 0.5, { 0, 0 } },
        { "every two seconds", HVWaterDropFrequency::randomInterval(2, 2), 0.75, { 0, 0, 1, 0, 0, 1 } },
        { "negative bounds", HVWaterDropFrequency::randomInterval(-1, -3), 0.01, { 1, 1, 1 } },
        { "clusters of one", HVWaterDropFrequency::clusteredRandomInterval(1, 1, 1, 1, 0.1, 0.1), 0.5, { 0, 1, 0, 1 } },
        { "clusters of three", HVWaterDropFrequency::clusteredRandomInterval(1, 1, 3, 3, 0.25, 0.25), 0.25,
            { 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1 } },
        { "disabled", HVWaterDropFrequency::disabled(), 1, { 0, 0 } },
    };
    for (const auto& c : cases) {
        HVWaterDropSchedule schedule;
        EXPECT_EQ(counts(schedule, c.frequency, c.dt, int(c.expected.size())), c.expected) << c.name;
    }
}

TEST(WaterDropSchedule, TheLimitCutsDropsAndAZeroLimitChangesNothing)
{
    HVWaterDropSchedule schedule;
    // 800 * 0.0625 makes 50 drops due, of which 28 fit.
    EXPECT_EQ(counts(schedule, HVWaterDropFrequency::dropsPerSecond(800), 0.0625, 1, 28), Counts { 28 });
    EXPECT_EQ(schedule.dropsPerSecondAccumulator(), 0) << "the 22 cut drops are not carried";

    HVWaterDropSchedule ticking;
    counts(ticking, HVWaterDropFrequency::legacyTickInterval(5), 0.1, 2);
    EXPECT_EQ(counts(ticking, HVWaterDropFrequency::legacyTickInterval(5), 0.1, 3, 0), (Counts { 0, 0, 0 }));
    EXPECT_EQ(ticking.legacyDropFrameCounter(), 2);

    HVWaterDropSchedule waiting;
    counts(waiting, HVWaterDropFrequency::randomInterval(2, 2), 0.5, 1);
    EXPECT_EQ(waiting.randomDropDelayRemaining(), 1.5);
    // Two more frames would bring the delay down to 0.5 if a zero limit let time pass.
    counts(waiting, HVWaterDropFrequency::randomInterval(2, 2), 0.5, 2, 0);
    EXPECT_EQ(waiting.randomDropDelayRemaining(), 1.5);
}

TEST(WaterDropSchedule, HugeRatesAndNegativeTimesStayInBounds)
{
    HVWaterDropSchedule schedule;
    EXPECT_EQ(counts(schedule, HVWaterDropFrequency::dropsPerSecond(std::numeric_limits<double>::infinity()), 0.1, 2, 50), (Counts { 50, 50 }));
    // The product 1e310 overflows a double to infinity, which has no defined conversion to an
    // integer in C++, so the count has to come from the limit.
    EXPECT_EQ(counts(schedule, HVWaterDropFrequency::dropsPerSecond(1e300), 1e10, 1, 7), Counts { 7 });

    HVWaterDropSchedule waiting;
    counts(waiting, HVWaterDropFrequency::randomInterval(2, 2), 0.5, 1);
    counts(waiting, HVWaterDropFrequency::randomInterval(2, 2), -3, 1);
    EXPECT_EQ(waiting.randomDropDelayRemaining(), 1.5) << "a negative elapsed time leaves the delay";
}

TEST(WaterDropSchedule, AChangedScheduleStartsFreshButTheGeneratorRunsOn)
{
    HVWaterDropSchedule schedule;
    counts(schedule, HVWaterDropFrequency::randomInterval(1, 2), 0.1, 1);
    const auto pending = schedule.randomDropDelayRemaining();
    const auto state = schedule.randomState();
    schedule.updateDropFrequencyState(HVWaterDropFrequency::randomInterval(1, 3));
    EXPECT_FALSE(schedule.randomDropDelayRemaining());
    EXPECT_EQ(schedule.randomState(), state);
    // A frame of zero seconds draws a new delay without using up any of it.
    counts(schedule, HVWaterDropFrequency::randomInterval(1, 3), 0, 1);
    EXPECT_NE(schedule.randomDropDelayRemaining(), pending);
}

TEST(WaterDropSchedule, PositionsComeFromTheSeededGeneratorAndRepeatAfterReset)
{
    HVWaterConfiguration configuration;
    configuration.randomDropRadius = std::nanf("");
    configuration.dropStrength = 77;
    const auto frequency = HVWaterDropFrequency::legacyTickInterval(1);

    HVWaterDropSchedule schedule;
    schedule.updateDropFrequencyState(frequency);
    const auto first = schedule.scheduledDrops(configuration, 0.1, 128, grid);
    ASSERT_EQ(first.size(), 1u);
    std::uint64_t state = HVWaterDropSchedule::initialRandomState;
    // The first draw gives x and the second y. Separate statements fix that order, which function
    // arguments would leave open.
    const float u1 = HVWaterRandom::uniform(state);
    const float u2 = HVWaterRandom::uniform(state);
    EXPECT_EQ(first[0].position, (HVWaterDrop::Position { u1 * 100, u2 * 50 }));
    // A radius of NaN is replaced by 0.1, while the strength passes through unchanged.
    EXPECT_EQ(first[0].radius, 0.1f);
    EXPECT_EQ(first[0].strength, 77);

    // These frames move the generator on, so that the repeat below can only come from the reset.
    for (int i = 0; i < 5; ++i)
        schedule.scheduledDrops(configuration, 0.1, 128, grid);
    schedule.resetDropFrequencyState();
    EXPECT_EQ(schedule.randomState(), HVWaterDropSchedule::initialRandomState);
    EXPECT_EQ(schedule.scheduledDrops(configuration, 0.1, 128, grid), first);
}

TEST(WaterRandom, DrawsFollowTheGeneratorRule)
{
    std::uint64_t state = 0;
    HVWaterRandom::step(state);
    EXPECT_EQ(state, 0x14057b7ef767814full);
    std::uint64_t a = 1;
    // The shift keeps the top 24 bits, which a float holds exactly, and 16777215 is 2^24 - 1, so
    // draws run from 0 to 1 with both ends possible. Here the bits are 0x6c576f, about 0.423.
    EXPECT_EQ(HVWaterRandom::uniform(a), float((1 * 0x5851f42d4c957f2dull + 0x14057b7ef767814full) >> 40) / 16777215.0f);

    std::uint64_t s = 42;
    for (int i = 0; i < 200; ++i) {
        // The larger bound comes first here, and the result still lies between the two.
        const double d = HVWaterRandom::delay(s, 3, 1);
        EXPECT_TRUE(d >= 1 && d <= 3);
        EXPECT_EQ(HVWaterRandom::delay(s, std::nan(""), 5), 0) << "NaN bounds collapse onto the first";
        const auto n = HVWaterRandom::integer(s, 5, 2);
        EXPECT_TRUE(n >= 2 && n <= 5);
        // This range has 2^64 values, one more than the largest 64-bit number, so a plain count of
        // them would wrap to zero.
        const auto wide = HVWaterRandom::integer(s, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
        (void)wide; // any value: the span is counted without overflow
    }
    EXPECT_EQ(HVWaterRandom::integer(s, 7, 7), 7);
}

} // namespace

} // namespace HVWaterDropScheduleTests
