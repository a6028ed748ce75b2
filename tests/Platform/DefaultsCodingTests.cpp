/*
 * Checks the JSON text form of a defaults dictionary, working in memory without touching a file.
 * Accepted values go through encode and decode in turn and must come back equal and of the same
 * kind, while values with no stored form are refused at encode. Handwritten texts go to decode
 * alone, to show that it accepts one strict shape: a format number beside a values object, in
 * which each value is an object with a single type tag. The Base64 helpers are tested on their
 * own.
 */
#include "Platform/Foundation/DefaultsCoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace DefaultsCodingTests {

using namespace platform;
namespace Coding = platform::DefaultsCoding;

namespace {

// A failed decode reports the encoded text and returns an empty dictionary, so the caller's own
// checks then fail as well.
Value::Dictionary roundTrip(const Value::Dictionary& values)
{
    auto encoded = Coding::encode(values);
    EXPECT_TRUE(encoded.hasValue());
    auto decoded = Coding::decode(encoded.value());
    EXPECT_TRUE(decoded.hasValue()) << encoded.value();
    return decoded ? decoded.value() : Value::Dictionary {};
}

// Depth counts arrays, each adding an object and a bracket: nested(1) puts
// {"array":[{"integer":1}]} under "k". The text is built by hand so that it can go deeper than the
// limit.
std::string nested(int depth)
{
    std::string json;
    for (int i = 0; i < depth; ++i)
        json += R"({"array":[)";
    json += R"({"integer":1})";
    for (int i = 0; i < depth; ++i)
        json += "]}";
    return R"({"format":1,"values":{"k":)" + json + "}}";
}

} // namespace

TEST(DefaultsCodingTests, TypesSurviveTheRoundTrip)
{
    // Pairs that plain JSON could blur sit side by side: integer 1, real 1.0 and text "1". The two
    // integer limits would lose digits if they passed through a double.
    Value::Dictionary values {
        { "bool", Value(true) },
        { "integer", Value(1) },
        { "negative", Value(std::numeric_limits<std::int64_t>::min()) },
        { "unsigned", Value(std::numeric_limits<std::uint64_t>::max()) },
        { "real", Value(1.0) },
        { "fraction", Value(0.1) },
        { "negativeZero", Value(-0.0) },
        { "infinity", Value(-std::numeric_limits<double>::infinity()) },
        { "text", Value("1") },
        { "unicode", Value("caf\xC3\xA9 \xF0\x9F\x98\x80") },
        { "data", Value(Value::Data { 0, 1, 2, 0xFF }) },
        { "array", Value(Value::Array { Value(false), Value(2), Value("x") }) },
        { "dictionary", Value(Value::Dictionary { { "inner", Value(2.5) } }) },
    };
    Value::Dictionary back = roundTrip(values);
    EXPECT_EQ(back, values);
    EXPECT_TRUE(back["bool"].isBoolean());
    EXPECT_TRUE(back["integer"].isInteger());
    EXPECT_TRUE(back["unsigned"].isUnsigned());
    EXPECT_TRUE(back["real"].isReal());
    // Negative zero equals positive zero in a floating-point comparison, so only the sign bit
    // proves that the sign survived.
    EXPECT_TRUE(std::signbit(*back["negativeZero"].real()));
}

TEST(DefaultsCodingTests, NotANumberSurvives)
{
    // NaN is unequal to itself, so this value needs its own test instead of a place in the
    // dictionary compared above.
    Value::Dictionary back = roundTrip({ { "nan", Value(std::nan("")) } });
    ASSERT_TRUE(back["nan"].isReal());
    EXPECT_TRUE(std::isnan(*back["nan"].real()));
}

TEST(DefaultsCodingTests, UnstorableValuesAreRefused)
{
    EXPECT_FALSE(Coding::encode({ { "null", Value() } }).hasValue());
    // A null is refused inside a container too, not just at the top level.
    EXPECT_FALSE(Coding::encode({ { "nested", Value(Value::Array { Value() }) } }).hasValue());
    EXPECT_FALSE(Coding::encode({ { "bad", Value("\xFF") } }).hasValue());
    // Keys are held to UTF-8 like texts: C0 80 is an overlong form of the zero character, which
    // UTF-8 forbids.
    EXPECT_FALSE(Coding::encode({ { "\xC0\x80", Value(1) } }).hasValue());
}

TEST(DefaultsCodingTests, MalformedFilesAreRefused)
{
    // The list runs from broken JSON, through a wrong outer shape or format number, to wrong
    // single values. 9223372036854775808 is one more than the largest signed 64-bit integer, and
    // "AAE" lacks its Base64 padding.
    const char* cases[] = {
        "",
        "not json",
        R"({"format":1,"values":{"k":{"integer":1}})",
        "[]",
        "{}",
        R"({"format":2,"values":{}})",
        R"({"format":1})",
        R"({"format":1,"values":[]})",
        R"({"format":1,"values":{"k":1}})",
        R"({"format":1,"values":{"k":{}}})",
        R"({"format":1,"values":{"k":{"integer":1,"text":"1"}}})",
        R"({"format":1,"values":{"k":{"integer":9223372036854775808}}})",
        R"({"format":1,"values":{"k":{"integer":1.5}}})",
        R"({"format":1,"values":{"k":{"unsigned":-1}}})",
        R"({"format":1,"values":{"k":{"boolean":1}}})",
        R"({"format":1,"values":{"k":{"real":"infinity"}}})",
        R"({"format":1,"values":{"k":{"data":"AAE"}}})",
        R"({"format":1,"values":{"k":{"unknown":1}}})",
    };
    for (const char* json : cases)
        EXPECT_FALSE(Coding::decode(json).hasValue()) << json;
}

TEST(DefaultsCodingTests, NestingIsBounded)
{
    // One level below the limit passes and one above fails; the limit itself is not pinned here.
    // The very deep text must also come back as an ordinary failure.
    EXPECT_TRUE(Coding::decode(nested(Coding::maximumDepth - 1)).hasValue());
    EXPECT_FALSE(Coding::decode(nested(Coding::maximumDepth + 1)).hasValue());
    EXPECT_FALSE(Coding::decode(nested(100000)).hasValue());
}

TEST(DefaultsCodingTests, Base64)
{
    struct Case {
        Value::Data data;
        std::string text;
    };
    // One, two and three bytes cover the three padding cases. The last case yields "//", which
    // fixes the standard alphabet rather than the URL one.
    for (const Case& c : { Case { {}, "" }, Case { { 'f' }, "Zg==" }, Case { { 'f', 'o' }, "Zm8=" }, Case { { 'f', 'o', 'o' }, "Zm9v" },
             Case { { 0xFF, 0xFE, 0xFD, 0x00 }, "//79AA==" } }) {
        EXPECT_EQ(Coding::base64Encode(c.data), c.text);
        EXPECT_EQ(Coding::base64Decode(c.text), c.data) << c.text;
    }
    // Decoding is strict, so that data has one text only. "Zh==" would give the same byte as
    // "Zg==", but its unused low bits are not zero.
    for (const char* invalid : { "Zg", "Zg=", "Z===", "Zh==", "Zm9v\n", "Zm=v", "=Zm9", "Zm9*" })
        EXPECT_EQ(Coding::base64Decode(invalid), std::nullopt) << invalid;
}

} // namespace DefaultsCodingTests
