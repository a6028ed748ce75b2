/*
 * Compares the text valueJSON makes with the exact JSON expected, for one value of each sort and
 * for arrays nested past maximumDepth.
 */
#include "Host/ValueJSON.h"

#include <gtest/gtest.h>
#include <limits>

namespace ValueJSONTests {

using namespace host;
using platform::Value;

TEST(ValueJSON, KeepsBooleansNumbersAndTextsApartAndShowsDataBySize)
{
    // JSON has no infinity, so it becomes null. The largest 64-bit integer must keep every digit,
    // which a double could not hold. The stray byte 0xFF is not UTF-8 and turns into U+FFFD, the
    // bytes EF BF BD. Key "a" comes out first though "b" is listed first.
    const std::vector<std::pair<Value, std::string>> cases {
        { Value(), "null" },
        { Value(true), "true" },
        { Value(1), "1" },
        { Value(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615" },
        { Value(-3), "-3" },
        { Value(0.5), "0.5" },
        { Value(std::numeric_limits<double>::infinity()), "null" },
        { Value("ready"), "\"ready\"" },
        { Value("a\"b\n"), "\"a\\\"b\\n\"" },
        { Value(std::string("bad \xff byte")), "\"bad \xEF\xBF\xBD byte\"" },
        { Value(Value::Data(1234, 0)), "\"<1234 bytes of data>\"" },
        { Value(Value::Array { Value(1), Value(false) }), "[1,false]" },
        { Value(Value::Dictionary { { "b", Value(Value::Array {}) }, { "a", Value(Value::Dictionary {}) } }), "{\"a\":{},\"b\":[]}" },
    };
    for (const auto& [value, json] : cases)
        EXPECT_EQ(valueJSON(value, -1), json) << value.debugDescription();
}

TEST(ValueJSON, CutsOffDeepNesting)
{
    Value value(1);
    for (int i = 0; i < maximumDepth + 5; ++i)
        value = Value(Value::Array { value });
    const auto json = valueJSON(value, -1);
    EXPECT_NE(json.find("\"<nested too deep>\""), std::string::npos);
    // The innermost number is the only source of a '1', so finding none shows that it was cut off.
    EXPECT_EQ(json.find('1'), std::string::npos);
}

} // namespace ValueJSONTests
