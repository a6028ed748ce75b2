/*
 * Tests how command lines become typed commands or usage errors, where the limits on size and
 * seconds lie, and how frame durations become the recorder's fractions. Whole command lines go
 * through parseCommand, while single values go straight to parseSize and parseSeconds.
 */
#include "Host/HostOptions.h"
#include "Host/RunRecorder.h"

#include <gtest/gtest.h>
#include <string_view>
#include <vector>

namespace HostOptionsTests {

using namespace host;

namespace {

platform::ErrorOr<Command> parse(std::vector<std::string_view> arguments) { return parseCommand(arguments); }

} // namespace

TEST(HostOptions, RunTakesTheSaverAndItsOptionsInAnyOrder)
{
    // The saver name stands between options, so it must be recognised without a fixed position.
    // The flags --preview and --headless take no value.
    auto command = parse({ "run", "--size", "320x200", "Starfold", "--seconds", "2.5", "--preview", "--headless", "--out", "a.png", "--savers", "/x" });
    ASSERT_TRUE(command) << command.error().description;
    const auto& run = std::get<RunOptions>(*command);
    EXPECT_EQ(run.saver, "Starfold");
    EXPECT_EQ(run.size.width, 320);
    EXPECT_EQ(run.size.height, 200);
    EXPECT_EQ(run.seconds, 2.5);
    EXPECT_TRUE(run.isPreview);
    EXPECT_EQ(run.presentation, Presentation::headless);
    EXPECT_EQ(run.outputPath, "a.png");
    EXPECT_EQ(run.saversDirectory, "/x");

    auto defaults = parse({ "run", "Fixture" });
    ASSERT_TRUE(defaults);
    const auto& plain = std::get<RunOptions>(*defaults);
    EXPECT_EQ(plain.size.width, 800);
    EXPECT_EQ(plain.size.height, 450);
    // No time limit is an empty optional, not zero; zero is a value parseSeconds refuses.
    EXPECT_FALSE(plain.seconds);
    EXPECT_FALSE(plain.isPreview);
    EXPECT_EQ(plain.presentation, Presentation::automatic);
}

TEST(HostOptions, BadArgumentsAreUsageErrors)
{
    // In order: no command, an unknown command, no saver, two savers, an option without its value,
    // an unknown option, then a stray argument and a missing value for `list`.
    const std::vector<std::vector<std::string_view>> cases {
        {},
        { "dance" },
        { "run" },
        { "run", "A", "B" },
        { "run", "A", "--size" },
        { "run", "A", "--speed", "2" },
        { "list", "extra" },
        { "list", "--savers" },
    };
    for (const auto& arguments : cases) {
        auto command = parse(arguments);
        ASSERT_FALSE(command) << arguments.size();
        EXPECT_EQ(command.error().code, exitUsage);
    }
}

TEST(HostOptions, SizesAndSecondsStayWithinTheirLimits)
{
    // Two limits apply: 16385x10 breaks the one per side, while 16384x16384 keeps both sides in
    // range but has twice the pixels allowed. The other texts have a zero, negative, missing,
    // extra or huge number, an exponent or a capital X.
    for (auto text : { "0x10", "10x0", "16385x10", "-5x10", "10x", "x10", "10X10", "10x10x10", "1e3x10", "99999999999x1", "16384x16384" })
        EXPECT_FALSE(parseSize(text)) << text;
    // 16384 times 8192 is 134217728, exactly the pixel limit, so the limit itself is allowed.
    auto largest = parseSize("16384x8192");
    ASSERT_TRUE(largest);
    EXPECT_EQ(largest->width, 16384);

    // The whole text must be a number: a unit or a leading space is refused. The upper limit is
    // inclusive, as 86400 passes below and 86400.5 does not.
    for (auto text : { "0", "-1", "nan", "inf", "1e9", "86400.5", "", "2s", " 2" })
        EXPECT_FALSE(parseSeconds(text)) << text;
    EXPECT_EQ(parseSeconds("0.25"), 0.25);
    EXPECT_EQ(parseSeconds("86400"), 86400);
}

// A refusal states the limit that was broken, and shows a long value cut.
TEST(HostOptions, RefusalsStateTheLimitAndCutLongValues)
{
    // The cases hold views into this string, so it must outlive them.
    const std::string longValue(100 * 1024, 'k');
    struct Case {
        std::vector<std::string_view> arguments;
        std::string message;
    };
    for (const auto& c : std::vector<Case> {
             { { "run", "A", "--size", "16384x16384" }, "at most 134217728 pixels in all (as 16384x8192), got '16384x16384'" },
             { { "run", "A", "--size", "16385x10" }, "each side 1 to 16384" },
             { { "run", "A", "--seconds", "1e9" }, "at most 86400, got '1e9'" },
             { { "options", "A", "--set", longValue }, "(102400 bytes)" },
             { { "run", "A", longValue }, "(102400 bytes)" },
         }) {
        auto command = parse(c.arguments);
        ASSERT_FALSE(command) << c.message;
        // The description is cut in the failure output too, so a broken limit does not flood the
        // log with the long value.
        EXPECT_NE(command.error().description.find(c.message), std::string::npos) << command.error().description.substr(0, 300);
        EXPECT_LT(command.error().description.size(), 300u);
    }
}

TEST(RunRecorder, DelaysKeepCommonFrameRatesExactAndClampLongOnes)
{
    struct Case {
        double seconds;
        RunRecorder::Delay delay;
    };
    // Each delay is a numerator over a denominator in seconds. 6000 is divisible by 24, 30 and 60,
    // so those rates stay exact: 200/6000 is 1/30. Twenty seconds would need 120000/6000, too
    // large for 16 bits, so the denominator drops to 1000. 100000 seconds does not fit even over 1
    // and is clamped to 65535. Zero, negative and NaN durations become 0/1.
    for (auto c : {
             Case { 1.0 / 30, { 200, 6000 } },
             Case { 1.0 / 24, { 250, 6000 } },
             Case { 1.0 / 60, { 100, 6000 } },
             Case { 20, { 20000, 1000 } },
             Case { 100000, { 65535, 1 } },
             Case { 0, { 0, 1 } },
             Case { -1, { 0, 1 } },
             Case { std::nan(""), { 0, 1 } },
         }) {
        EXPECT_EQ(RunRecorder::delayFor(c.seconds), c.delay) << c.seconds;
    }
}

} // namespace HostOptionsTests
