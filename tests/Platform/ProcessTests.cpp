/*
 * Checks process-wide queries: the emulated system version, seed parsing and seeded random
 * numbers, main thread identity, the process name and uptime. The version and the random seed come
 * from environment variables, which the tests set through scoped objects. Random state and the
 * main thread mark outlive a single call, so tests that touch them use the reset functions to
 * start clean or to put things back for later tests.
 */
#include "Platform/Foundation/Process.h"

#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <vector>

namespace ProcessTests {

using namespace platform;

namespace {

// An environment of nullopt means the variable has no value, which is a different case from the
// empty string in the table.
struct VersionCase {
    std::optional<std::string> environment;
    OperatingSystemVersion expected;
};

class OperatingSystemVersionTests : public ::testing::TestWithParam<VersionCase> {};

// The async policy forces a new thread. A deferred call would run inside get() on the calling
// thread, and the main thread checks would then prove nothing.
auto callOnOtherThread(auto function)
{
    return std::async(std::launch::async, function).get();
}

std::vector<std::uint64_t> firstRandomValues(int count)
{
    std::vector<std::uint64_t> values;
    for (int i = 0; i < count; ++i)
        values.push_back(systemRandom64());
    return values;
}

} // namespace

TEST_P(OperatingSystemVersionTests, EnvironmentCanOnlyLowerTheVersion)
{
    ScopedEnvironment environment("HV_EMULATED_OS_VERSION", GetParam().environment);
    EXPECT_EQ(operatingSystemVersion(), GetParam().expected);
}

// Version 15.6.0 is the ceiling and also the fallback. Two or three numbers are accepted, and a
// missing third one counts as 0, so "15.5" gives 15.5.0.
INSTANTIATE_TEST_SUITE_P(Table, OperatingSystemVersionTests,
    ::testing::Values(
        VersionCase { std::nullopt, { 15, 6, 0 } },
        VersionCase { "15.5", { 15, 5, 0 } },
        VersionCase { "14.7.1", { 14, 7, 1 } },
        VersionCase { "15.6", { 15, 6, 0 } },
        // Higher values are ignored.
        VersionCase { "15.6.1", { 15, 6, 0 } },
        VersionCase { "16.0", { 15, 6, 0 } },
        // Malformed values are ignored.
        VersionCase { "", { 15, 6, 0 } },
        VersionCase { "15", { 15, 6, 0 } },
        VersionCase { "15.5.", { 15, 6, 0 } },
        VersionCase { "15.-1", { 15, 6, 0 } },
        VersionCase { " 15.5", { 15, 6, 0 } },
        VersionCase { "14.7.1.2", { 15, 6, 0 } },
        VersionCase { "99999999999999999999.1", { 15, 6, 0 } }));

TEST(ProcessTests, AtLeastComparesWithTheEmulatedVersion)
{
    ScopedEnvironment environment("HV_EMULATED_OS_VERSION", "15.5");
    EXPECT_TRUE(isOperatingSystemAtLeast({ 15, 5, 0 }));
    // The major number decides first, so 14.9.9 is below 15.5.0 despite its larger minor number.
    EXPECT_TRUE(isOperatingSystemAtLeast({ 14, 9, 9 }));
    EXPECT_FALSE(isOperatingSystemAtLeast({ 15, 6, 0 }));
    EXPECT_FALSE(isOperatingSystemAtLeast({ 15, 5, 1 }));
}

TEST(ProcessTests, RandomSeedParsing)
{
    EXPECT_EQ(parseRandomSeed("42"), 42u);
    EXPECT_EQ(parseRandomSeed("0x2A"), 42u);
    EXPECT_EQ(parseRandomSeed("0X2a"), 42u);
    EXPECT_EQ(parseRandomSeed("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(parseRandomSeed("0xFFFFFFFFFFFFFFFF"), UINT64_MAX);
    // The last two texts are 2^64 in decimal and in hexadecimal, one more than fits. They must be
    // refused, not wrapped to 0.
    for (const char* invalid : { "", "0x", "-1", "+1", " 42", "42 ", "42abc", "0x1g", "18446744073709551616", "0x10000000000000000" })
        EXPECT_EQ(parseRandomSeed(invalid), std::nullopt) << invalid;
}

TEST(ProcessTests, SeededRandomIsReproducibleSplitMix)
{
    ScopedEnvironment environment("HV_RANDOM_SEED", "0");
    // The reset has to follow the change of the variable, so that the generator starts again from
    // the new seed.
    resetSystemRandomForTesting();
    auto first = firstRandomValues(3);
    // These are the well-known first outputs of SplitMix64 for seed 0, so another algorithm would
    // fail even if it were reproducible.
    EXPECT_EQ(first[0], 0xE220A8397B1DCDAFull);
    EXPECT_EQ(first[1], 0x6E789E6AA1B965F4ull);
    resetSystemRandomForTesting();
    EXPECT_EQ(firstRandomValues(3), first);

    ScopedEnvironment other("HV_RANDOM_SEED", "0x1");
    resetSystemRandomForTesting();
    EXPECT_NE(firstRandomValues(3), first);
    resetSystemRandomForTesting();
}

TEST(ProcessTests, UnseededRandomDiffersBetweenRuns)
{
    ScopedEnvironment environment("HV_RANDOM_SEED", std::nullopt);
    resetSystemRandomForTesting();
    // Two 64-bit values make a chance match between the runs practically impossible.
    auto first = firstRandomValues(2);
    resetSystemRandomForTesting();
    EXPECT_NE(firstRandomValues(2), first);
}

TEST(ProcessTests, MainThreadIsTheLoadingThreadUntilMarked)
{
    EXPECT_TRUE(isMainThread());
    EXPECT_FALSE(callOnOtherThread([] { return isMainThread(); }));

    // The mark applies to the thread that makes the call. It stays in force after that thread has
    // ended, so the test thread no longer counts as main until the reset.
    auto marked = callOnOtherThread([] {
        markMainThread();
        return isMainThread();
    });
    EXPECT_TRUE(marked);
    EXPECT_FALSE(isMainThread());

    resetMainThreadForTesting();
    EXPECT_TRUE(isMainThread());
}

TEST(ProcessTests, ProcessNameIsTheProgramName)
{
    // The expected name is that of the test program, so renaming the program means changing it
    // here.
    EXPECT_EQ(processName(), "PlatformTests");
}

TEST(ProcessTests, UptimeDoesNotGoBack)
{
    double first = systemUptime();
    double second = systemUptime();
    EXPECT_TRUE(std::isfinite(first));
    // Two quick calls may read the same clock value, so equality is allowed.
    EXPECT_GE(second, first);
}

} // namespace ProcessTests
