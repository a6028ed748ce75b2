/*
 * Tests the arguments of `probe` and `capture` and the request dictionary built from the latter.
 * Text that is not a number is a usage error, while numbers out of range are passed on for the
 * saver to judge. The tests vary one complete capture command line by appending a single option to
 * it.
 */
#include "Host/HostOptions.h"
#include "Host/ProbeArguments.h"

#include <gtest/gtest.h>
#include <limits>
#include <string_view>
#include <vector>

namespace ProbeArgumentsTests {

using namespace host;
using platform::Value;

namespace {

platform::ErrorOr<Command> parse(std::vector<std::string_view> arguments) { return parseCommand(arguments); }

// Parses as it stands, without --watermark, so that option is not required.
const std::vector<std::string_view> fullCapture { "capture", "Starfold", "--width", "640", "--height", "480", "--frame", "0",
    "--rate", "30", "--seed", "42", "--out", "f.png" };

std::vector<std::string_view> captureWith(std::string_view option, std::string_view value)
{
    auto arguments = fullCapture;
    // Appending can repeat an option that is already there, such as --width. The parser accepts
    // the repetition, which the out-of-range test relies on, so a refusal comes from the value.
    arguments.insert(arguments.end(), { option, value });
    return arguments;
}

} // namespace

TEST(ProbeArguments, ProbeTakesTheViewOptionsOfRun)
{
    auto command = parse({ "probe", "--size", "320x200", "Starfold", "--preview", "--savers", "/x" });
    ASSERT_TRUE(command) << command.error().description;
    const auto& probe = std::get<ProbeOptions>(*command);
    EXPECT_EQ(probe.saver, "Starfold");
    EXPECT_EQ(probe.size.width, 320);
    EXPECT_EQ(probe.size.height, 200);
    EXPECT_TRUE(probe.isPreview);
    EXPECT_EQ(probe.saversDirectory, "/x");
}

TEST(ProbeArguments, CaptureBuildsTheRequestDictionary)
{
    auto command = parse(captureWith("--watermark", "ICE-V1"));
    ASSERT_TRUE(command) << command.error().description;
    const auto& capture = std::get<CaptureOptions>(*command);
    EXPECT_EQ(capture.saver, "Starfold");
    EXPECT_EQ(capture.outputPath, "f.png");
    // The seed travels as text while the other numbers are integers, since an unsigned 64-bit seed
    // may not fit a signed integer. The watermark arrives in its lower-case request form.
    EXPECT_EQ(captureRequest(capture), Value(Value::Dictionary {
                                            { "schema", Value(1) },
                                            { "width", Value(640) },
                                            { "height", Value(480) },
                                            { "frameIndex", Value(0) },
                                            { "framesPerSecond", Value(30) },
                                            { "seed", Value("42") },
                                            { "watermark", Value("ice-v1") },
                                        }));

    auto plain = parse(fullCapture);
    ASSERT_TRUE(plain);
    // When no watermark is asked for, the key is absent rather than set to `none`.
    EXPECT_EQ(captureRequest(std::get<CaptureOptions>(*plain)).find("watermark"), nullptr);
}

TEST(ProbeArguments, WatermarkNamesMapWithoutRegardToCase)
{
    EXPECT_EQ(requestWatermarkName("ICE-V1"), "ice-v1");
    EXPECT_EQ(requestWatermarkName("Ice-v1"), "ice-v1");
    EXPECT_EQ(requestWatermarkName("NONE"), "none");
    // Unknown names go to the saver as typed, for it to refuse.
    EXPECT_EQ(requestWatermarkName("Sepia"), "Sepia");
    // The start of a known name is no match, so it too passes unchanged.
    EXPECT_EQ(requestWatermarkName("ice-v"), "ice-v");
}

TEST(ProbeArguments, RequestNumbersKeepWhatTheSaverMustJudge)
{
    constexpr auto maximum = std::numeric_limits<std::int64_t>::max();
    constexpr auto minimum = std::numeric_limits<std::int64_t>::min();
    // Whole values become integers even when written as 640.0 or 1e3, and only a real fraction
    // stays floating. Values beyond 64 bits stop at the nearest limit. The maximum itself must
    // survive exactly, which a detour through a double would not manage, as it rounds to 2 to the
    // power 63.
    const std::vector<std::pair<std::string_view, Value>> numbers {
        { "640", Value(640) },
        { "+640", Value(640) },
        { "-5", Value(-5) },
        { "0", Value(0) },
        { "640.0", Value(640) },
        { "1e3", Value(1000) },
        { "640.5", Value(640.5) },
        { "9223372036854775807", Value(maximum) },
        { "99999999999999999999", Value(maximum) },
        { "-1e300", Value(minimum) },
    };
    for (const auto& [text, value] : numbers)
        EXPECT_EQ(parseRequestNumber(text), value) << text;
    // 1e400 is refused because it overflows a double, whereas -1e300 above is finite and gets
    // clamped. Spaces, units, hexadecimal, doubled signs and digit separators are refused as well.
    for (auto text : { "", "abc", "12px", " 7", "0x10", "+-5", "++5", "nan", "inf", "-inf", "1e400", "4,096" })
        EXPECT_FALSE(parseRequestNumber(text)) << text;

    // 1e19 lies above the signed 64-bit maximum of about 9.22e18, and converting it or a NaN
    // directly would be undefined behaviour in C++. Fractions are cut toward zero, so -2.9 gives
    // -2.
    EXPECT_EQ(clampedInteger(1e19), maximum);
    EXPECT_EQ(clampedInteger(-1e19), minimum);
    EXPECT_EQ(clampedInteger(std::nan("")), 0);
    EXPECT_EQ(clampedInteger(-2.9), -2);
}

TEST(ProbeArguments, OutOfRangeNumbersGoThroughToTheSaver)
{
    // Parsing must succeed for each of these; the values are left for the saver to accept or
    // refuse. 18446744073709551616 is one more than the largest unsigned 64-bit number.
    for (auto [option, value] : { std::pair { "--rate", "0" }, { "--width", "5000" }, { "--frame", "-1" }, { "--seed", "007" },
             { "--seed", "18446744073709551616" }, { "--watermark", "sepia" } }) {
        auto command = parse(captureWith(option, value));
        EXPECT_TRUE(command) << option << ' ' << value;
    }
}

TEST(ProbeArguments, BadArgumentsAreUsageErrors)
{
    // The two long lists are full captures lacking --out and the saver name. Options also belong
    // to their command: `probe` refuses --seed and `capture` refuses --size, even with valid
    // values.
    std::vector<std::vector<std::string_view>> cases {
        { "probe" },
        { "probe", "A", "B" },
        { "probe", "A", "--size", "0x1" },
        { "probe", "A", "--seed", "1" },
        { "capture", "Starfold", "--width", "640", "--height", "480", "--frame", "0", "--rate", "30", "--seed", "42" },
        { "capture", "--width", "640", "--height", "480", "--frame", "0", "--rate", "30", "--seed", "42", "--out", "f.png" },
        captureWith("--width", "wide"),
        captureWith("--rate", "nan"),
        captureWith("--seed", "forty-two"),
        captureWith("--frame", ""),
        captureWith("--size", "10x10"),
    };
    for (const auto& arguments : cases) {
        auto command = parse(arguments);
        // The argument count is printed to help tell which case failed.
        ASSERT_FALSE(command) << arguments.size();
        EXPECT_EQ(command.error().code, exitUsage) << command.error().description;
    }
}

} // namespace ProbeArgumentsTests
