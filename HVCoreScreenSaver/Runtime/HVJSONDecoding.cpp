/*
 * Turns raw bytes into a JSON tree and reads typed values out of it, throwing at the first fault.
 * A reader parses once and then asks for fields by key; the text and integer readers share one
 * required-key lookup, so an absent key is reported before any type is checked. The references
 * handed out point into the caller's tree, which must outlive them.
 */
#include "HVCoreScreenSaver/Runtime/HVJSONDecoding.h"

#include <cmath>
#include <limits>

namespace hv::json {

namespace {

constexpr std::int64_t readCorruptCode = 4864;
constexpr std::int64_t valueNotFoundCode = 4865;

} // namespace

platform::Error corruptError()
{
    return { platform::cocoaErrorDomain, readCorruptCode, "The data couldn't be read because it isn't in the correct format." };
}

platform::Error missingError()
{
    return { platform::cocoaErrorDomain, valueNotFoundCode, "The data couldn't be read because it is missing." };
}

void corrupt()
{
    throw DecodingError { corruptError() };
}

void missing()
{
    throw DecodingError { missingError() };
}

Json parse(std::span<const std::uint8_t> data)
{
    // With exceptions switched off the library marks malformed input as discarded, so its own
    // parse error never reaches a reader.
    Json parsed = Json::parse(data.begin(), data.end(), nullptr, false);
    if (parsed.is_discarded())
        corrupt();
    return parsed;
}

const Json& field(const Json& object, const char* key)
{
    if (!object.is_object())
        corrupt();
    auto found = object.find(key);
    if (found == object.end() || found->is_null())
        missing();
    return *found;
}

std::string text(const Json& object, const char* key)
{
    const Json& value = field(object, key);
    if (!value.is_string())
        corrupt();
    return value.get<std::string>();
}

std::int64_t integer(const Json& object, const char* key)
{
    const Json& value = field(object, key);
    // The library counts unsigned numbers as integers too, so they are split off here and
    // range-checked below; 9223372036854775808 would otherwise turn negative.
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            corrupt();
        return static_cast<std::int64_t>(number);
    }
    // 3.0 and 1e3 arrive as doubles and are accepted as 3 and 1000; 2.5 is corrupt.
    if (value.is_number_float()) {
        double number = value.get<double>();
        // 2^63 itself is out of range; every whole double below it converts exactly.
        if (!(number == std::trunc(number)) || !(number >= -9223372036854775808.0 && number < 9223372036854775808.0))
            corrupt();
        return static_cast<std::int64_t>(number);
    }
    corrupt();
}

const Json& array(const Json& value)
{
    if (!value.is_array())
        corrupt();
    return value;
}

} // namespace hv::json
