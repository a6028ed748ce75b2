/*
 * Checks the pacing that decides on which host callbacks a frame is due. Each callback adds
 * interval times rate to a carried fraction; when the sum reaches about one, a frame is due and
 * one is taken off. The tests feed in intervals directly, so no clock is involved.
 */
#include "HVCoreScreenSaver/Runtime/HVSaverFrameCadence.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace HVSaverFrameCadenceTests {

using hv::HVSaverFrameCadence;

namespace {

// The pattern of due frames over a number of callbacks, as "1" and "0".
std::string duePatternFrom(HVSaverFrameCadence& cadence, double interval, std::int64_t rate, int callbacks)
{
    std::string pattern;
    for (int i = 0; i < callbacks; ++i)
        pattern += cadence.advance(interval, rate) ? '1' : '0';
    return pattern;
}

std::string duePattern(double interval, std::int64_t rate, int callbacks)
{
    HVSaverFrameCadence cadence;
    return duePatternFrom(cadence, interval, rate, callbacks);
}

} // namespace

TEST(HVSaverFrameCadence, DueFramesTable)
{
    struct Case {
        double interval;
        std::int64_t rate;
        const char* expected;
    };
    // With 1/30 s at rate 24 each callback adds 0.8. The fraction runs 0.8, 1.6 to 0.6, 1.4 to
    // 0.4, 1.2 to 0.2, 1.0 to 0, which gives 01111 and then repeats.
    const Case cases[] = {
        { 1.0 / 60, 60, "1111111111" }, // the threshold absorbs the rounding of 1/60
        { 1.0 / 30, 24, "0111101111" }, // four of every five callbacks
        { 1.0 / 30, 10, "0010010010" }, // every third callback
        { 1.0, 0, "1111111111" },       // a rate below 2 paces as 1
        { 1.0, -5, "1111111111" },
        { 1.0 / 30, 120, "1111111111" }, // never more than one frame per callback
    };
    for (const auto& c : cases)
        EXPECT_EQ(duePattern(c.interval, c.rate, 10), c.expected) << "rate " << c.rate << " interval " << c.interval;
}

TEST(HVSaverFrameCadence, RemainderCarriesAndResetClearsIt)
{
    HVSaverFrameCadence cadence;
    EXPECT_FALSE(cadence.advance(1.0 / 30, 24));
    EXPECT_NEAR(cadence.fraction, 0.8, 1e-12);
    EXPECT_TRUE(cadence.advance(1.0 / 30, 24));
    EXPECT_NEAR(cadence.fraction, 0.6, 1e-12);
    cadence.reset();
    EXPECT_EQ(cadence.fraction, 0);
}

TEST(HVSaverFrameCadence, UnusableIntervalsAdvanceNothingAndLeaveTheFractionUsable)
{
    const double unusable[] = {
        std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        0.0,
        -1.0 / 30,
    };
    for (const double interval : unusable) {
        HVSaverFrameCadence cadence;
        // Leaves 0.5 behind. The unusable interval must keep it, so that the next 1/60 s makes 1.0
        // and is due; had NaN been added, the sum would stay NaN.
        EXPECT_FALSE(cadence.advance(1.0 / 60, 30));
        EXPECT_FALSE(cadence.advance(interval, 30)) << interval;
        EXPECT_NEAR(cadence.fraction, 0.5, 1e-12) << interval;
        // The next usable interval paces as before.
        EXPECT_TRUE(cadence.advance(1.0 / 60, 30)) << interval;
    }
}

TEST(HVSaverFrameCadence, NonFiniteFractionStartsAgainFromZero)
{
    // NaN never compares as reaching the threshold, and infinity less one is still infinity, so
    // neither would recover by itself. The expected pattern is that of a fresh cadence.
    for (const double stuck : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() }) {
        HVSaverFrameCadence cadence;
        cadence.fraction = stuck;
        EXPECT_EQ(duePatternFrom(cadence, 1.0 / 30, 24, 5), "01111") << stuck;
    }
}

} // namespace HVSaverFrameCadenceTests
