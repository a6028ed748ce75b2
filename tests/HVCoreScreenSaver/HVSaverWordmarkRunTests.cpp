/*
 * Drives a wordmark run with explicit clock readings, so no test waits on real time. Starting a
 * run notes the time and draws a delay from the generator, and later readings become elapsed time,
 * progress and a phase. The timeline tests overwrite the drawn delay to get fixed numbers.
 */
#include "HVCoreScreenSaver/Runtime/HVSaverWordmarkRun.h"

#include <gtest/gtest.h>
#include <cmath>
#include <set>

namespace HVSaverWordmarkRunTests {

using hv::HVSaverWordmarkRun;

namespace {

class CountingGenerator : public platform::RandomNumberGenerator {
public:
    std::uint64_t next() override { return state += 0x9E3779B97F4A7C15ull; }
    std::uint64_t state = 0;
};

} // namespace

TEST(HVSaverWordmarkRun, EntranceTimeline)
{
    CountingGenerator generator;
    HVSaverWordmarkRun run;
    run.start(100, generator);
    // Set after start, because start draws a delay of its own and would replace this one.
    run.delay = 3;
    EXPECT_EQ(run.phase, "waiting");
    EXPECT_TRUE(run.needsAnimationCallbacks());
    EXPECT_FALSE(run.advance(102));
    // Elapsed time equals the delay here and the run still waits; it plays only past that point.
    EXPECT_FALSE(run.advance(103));
    EXPECT_EQ(run.phase, "waiting");
    auto progress = run.advance(103.5);
    ASSERT_TRUE(progress);
    // 103.5 less the start at 100 and the delay of 3 leaves 0.5 of a duration of 7.
    EXPECT_DOUBLE_EQ(*progress, 0.5 / 7);
    EXPECT_EQ(run.phase, "playing");
    // 100 + 3 + 7 = 110, so the exact end already counts as finished and gives no progress.
    EXPECT_FALSE(run.advance(110));
    EXPECT_EQ(run.phase, "finished");
    EXPECT_FALSE(run.needsAnimationCallbacks());
}

TEST(HVSaverWordmarkRun, ElapsedNeverDecreasesAndNonFiniteTimeChangesNothing)
{
    CountingGenerator generator;
    HVSaverWordmarkRun run;
    run.start(10, generator);
    run.delay = 2;
    run.advance(14);
    EXPECT_EQ(run.elapsed, 4);
    // A reading of 12 would give 2, but the 4 already reached stays.
    run.advance(12);
    EXPECT_EQ(run.elapsed, 4);
    run.advance(NAN);
    run.advance(INFINITY);
    EXPECT_EQ(run.elapsed, 4);
    EXPECT_EQ(run.phase, "playing");
}

TEST(HVSaverWordmarkRun, RestartDrawsNewDelayAndCountsStarts)
{
    CountingGenerator generator;
    HVSaverWordmarkRun run;
    std::set<double> delays;
    for (int i = 0; i < 5; ++i) {
        run.start(i, generator);
        EXPECT_GE(run.delay, 2.0);
        EXPECT_LE(run.delay, 4.0);
        delays.insert(run.delay);
        run.stop();
    }
    EXPECT_EQ(run.starts, 5);
    // The set merges equal delays, so a second entry proves that a restart draws anew.
    EXPECT_GT(delays.size(), 1u);
    auto diagnostics = run.diagnostics();
    EXPECT_EQ(diagnostics.size(), 6u);
    EXPECT_EQ(diagnostics.at("phase"), platform::Value("stopped"));
    EXPECT_EQ(diagnostics.at("duration"), platform::Value(7.0));
    EXPECT_EQ(diagnostics.at("starts"), platform::Value(5));
    EXPECT_FALSE(run.advance(100));
}

TEST(HVSaverWordmarkRun, DiagnosticsBeforeAnyStart)
{
    HVSaverWordmarkRun run;
    auto diagnostics = run.diagnostics();
    EXPECT_EQ(diagnostics.at("animation"), platform::Value(""));
    EXPECT_EQ(diagnostics.at("phase"), platform::Value("stopped"));
}

} // namespace HVSaverWordmarkRunTests
