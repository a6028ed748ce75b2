/*
 * Checks the text that decimal, percent and duration formatting gives for a value, a locale and a
 * limit on fraction digits. The formatters return an optional string, so most expectations are
 * wrapped the same way and an empty result fails the comparison without being dereferenced.
 * Separators, spaces and digits outside ASCII are spelled as UTF-8 bytes.
 */
#include "Platform/Foundation/Format.h"

#include <gtest/gtest.h>

namespace FormatTests {

using namespace platform;

namespace {

// On screen it looks like a plain space, which would not match the formatter's output.
const std::string noBreakSpace = "\xC2\xA0";

} // namespace

TEST(Format, DecimalsGroupAndRoundToWholeNumbers)
{
    // In the de-CH row the literal is split because a hex escape takes in each hex digit that
    // follows: written in one piece, \x99234 would be a single escape too large for a char.
    const std::vector<std::tuple<std::string, double, std::string>> cases {
        { "en", 1234, "1,234" },
        { "en", 0, "0" },
        { "en", -1234, "-1,234" },
        { "en", 1234567, "1,234,567" },
        { "en", 1234.6, "1,235" },
        { "en", 2.5, "2" },          // half-even, as the platform's formatter rounds
        { "de", 1234, "1.234" },
        { "de-CH", 1234, "1\xE2\x80\x99" "234" },
    };
    for (const auto& [identifier, value, expected] : cases)
        EXPECT_EQ(formatDecimal(value, Locale(identifier)), std::optional<std::string>(expected)) << identifier << " " << value;
}

TEST(Format, PercentTakesAFraction)
{
    // The value is multiplied by 100 and then rounded to a whole number, so 0.123 becomes 12.3 and
    // shows as 12%.
    EXPECT_EQ(formatPercent(0.7, Locale("en")), std::optional<std::string>("70%"));
    EXPECT_EQ(formatPercent(0.05, Locale("en")), std::optional<std::string>("5%"));
    EXPECT_EQ(formatPercent(0.123, Locale("en")), std::optional<std::string>("12%"));
    EXPECT_EQ(formatPercent(12.5, Locale("en")), std::optional<std::string>("1,250%"));
    EXPECT_EQ(formatPercent(0.7, Locale("de")), std::optional<std::string>("70" + noBreakSpace + "%"));
}

TEST(Format, DecimalsAndPercentsKeepUpToTheFractionDigitsAsked)
{
    // Three digits are an upper limit and not a fixed width: 10 stays "10" without zeros, while
    // 1.2345 is cut to 1.234.
    const std::vector<std::tuple<std::string, double, std::string, std::string>> cases {
        // locale, value, decimal with 3 digits, percent of value / 100 with 3 digits
        { "en", 0.01, "0.01", "0.01%" },
        { "en", 10, "10", "10%" },
        { "en", 1.2345, "1.234", "1.234%" },
        { "en", 12.5, "12.5", "12.5%" },
        { "en", 25000, "25,000", "25,000%" },
        { "fr", 1.5, "1,5", "1,5" "\xC2\xA0" "%" },
        { "ar", 1.5, "\xD9\xA1\xD9\xAB\xD9\xA5", "\xD9\xA1\xD9\xAB\xD9\xA5\xD9\xAA\xD8\x9C" },
    };
    for (const auto& [identifier, value, decimal, percent] : cases) {
        EXPECT_EQ(formatDecimal(value, Locale(identifier), 3), std::optional<std::string>(decimal)) << identifier << " " << value;
        // Dividing first lets one value serve both columns: 12.5 goes in as 0.125 and shows as
        // 12.5%.
        EXPECT_EQ(formatPercent(value / 100, Locale(identifier), 3), std::optional<std::string>(percent)) << identifier << " " << value;
    }
}

TEST(Format, DurationsStayInSecondsInTheShortStyle)
{
    EXPECT_EQ(formatDurationSeconds(30, Locale("en")), std::optional<std::string>("30 sec"));
    EXPECT_EQ(formatDurationSeconds(1, Locale("en")), std::optional<std::string>("1 sec"));
    // A full hour is not turned into a larger unit.
    EXPECT_EQ(formatDurationSeconds(3600, Locale("en")), std::optional<std::string>("3,600 sec"));
    const auto german = formatDurationSeconds(30, Locale("de"));
    ASSERT_TRUE(german);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The German unit is left open and only has to differ from the English text.
    EXPECT_EQ(german->rfind("30", 0), 0u) << *german;
    EXPECT_NE(*german, "30 sec");
}

TEST(Format, DurationsKeepTheirUnitStyleAndFractionDigits)
{
    struct Case {
        double value;
        DurationUnit unit;
        MeasurementStyle style;
        const char* expected;
    };
    // The unit passed in is the unit shown. Spelled out, it is singular for 1 and plural for 2 and
    // for a fraction such as 1.235.
    const Case cases[] = {
        { 10, DurationUnit::milliseconds, MeasurementStyle::abbreviated, "10 ms" },
        { 999, DurationUnit::milliseconds, MeasurementStyle::abbreviated, "999 ms" },
        { 1, DurationUnit::seconds, MeasurementStyle::spelledOut, "1 second" },
        { 2, DurationUnit::seconds, MeasurementStyle::spelledOut, "2 seconds" },
        { 1.235, DurationUnit::seconds, MeasurementStyle::spelledOut, "1.235 seconds" },
        { 1.2345, DurationUnit::seconds, MeasurementStyle::spelledOut, "1.234 seconds" },
        { 10000, DurationUnit::seconds, MeasurementStyle::spelledOut, "10,000 seconds" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatDuration(c.value, c.unit, c.style, 3, Locale("en")), std::optional<std::string>(c.expected)) << c.expected;
}

TEST(Format, UnknownLocalesStillFormat)
{
    // An unknown, empty or malformed identifier still has to give some text; which text is not
    // checked.
    for (const std::string identifier : { "xx", "", "not a locale!" }) {
        EXPECT_TRUE(formatDecimal(7, Locale(identifier))) << identifier;
        EXPECT_TRUE(formatPercent(0.5, Locale(identifier))) << identifier;
        EXPECT_TRUE(formatDurationSeconds(5, Locale(identifier))) << identifier;
    }
}

} // namespace FormatTests
