/*
 * Turns a dictionary of values into tagged JSON text and back. On the way out, encode checks each
 * key and value before converting it, so encodeValue can assume that it meets no null, object
 * reference or malformed text. On the way in, decode checks the outer object and its format
 * number, then descends through decodeMembers, decodeValue and decodeArray, which call one another
 * and pass the nesting depth along. One malformed value at any level fails the whole decode, so a
 * caller never gets a partial dictionary. No state is kept between calls.
 */
#include "Platform/Foundation/DefaultsCoding.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace platform::DefaultsCoding {

namespace {

using Json = nlohmann::json;

// A character's position is its six-bit value: base64Encode indexes the table and base64Index
// searches it. Reordering it would make data already stored read back as other bytes.
constexpr char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives the failures of encode and decode one domain and code, so that only the description tells
// them apart.
Error codingError(std::string description)
{
    return Error { cocoaErrorDomain, 2048, std::move(description) }; // property-list format error
}

// JSON holds only UTF-8 text; a key or text of other bytes cannot be stored.
bool isValidUTF8(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        auto byte = static_cast<unsigned char>(text[at]);
        // The high bits of the lead byte give the sequence length; 0 marks a stray continuation
        // byte or a lead byte of 0xF8 and above.
        std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || at + length > text.size())
            return false;
        // Keeps only the payload bits of the lead byte. For 0xC3 0xA9 the length is 2, the mask
        // 0x1F leaves 3, and the continuation byte makes it (3 << 6) | 0x29 = 0xE9.
        std::uint32_t codePoint = length == 1 ? byte : byte & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i) {
            auto continuation = static_cast<unsigned char>(text[at + i]);
            if ((continuation & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (continuation & 0x3F);
        }
        // Indexed by sequence length: the lowest code point that needs that many bytes. It rejects
        // overlong forms, such as 0xC0 0x80, which would spell code point 0 in two bytes.
        static constexpr std::uint32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
        if (codePoint < smallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        at += length;
    }
    return true;
}

// The depth is tested before descending, which also bounds the recursion. An array or dictionary
// is storable only if all its contents are; empty ones pass.
bool isStorableAtDepth(const Value& value, int depth)
{
    if (depth > maximumDepth)
        return false;
    switch (value.type()) {
    case Value::Type::Null:
    case Value::Type::Object:
        return false;
    case Value::Type::Text:
        return isValidUTF8(*value.text());
    case Value::Type::Array:
        for (const Value& element : *value.array()) {
            if (!isStorableAtDepth(element, depth + 1))
                return false;
        }
        return true;
    case Value::Type::Dictionary:
        for (const auto& [key, element] : *value.dictionary()) {
            if (!isValidUTF8(key) || !isStorableAtDepth(element, depth + 1))
                return false;
        }
        return true;
    default:
        return true;
    }
}

// JSON has no literal for these values, and the library would write them as null, which decodeReal
// refuses. As strings they survive the round trip.
Json encodeReal(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    return value;
}

// Wraps the value in an object with one member, whose key is the type tag that decodeValue
// dispatches on. The tags on both sides must stay the same. Recursion needs no depth check here
// because isStorable has already limited it.
Json encodeValue(const Value& value)
{
    switch (value.type()) {
    case Value::Type::Boolean:
        return Json { { "boolean", *value.boolean() } };
    case Value::Type::Integer:
        return Json { { "integer", *value.integer() } };
    case Value::Type::Unsigned:
        return Json { { "unsigned", *value.unsignedInteger() } };
    case Value::Type::Real:
        return Json { { "real", encodeReal(*value.real()) } };
    case Value::Type::Text:
        return Json { { "text", *value.text() } };
    case Value::Type::Data:
        return Json { { "data", base64Encode(*value.data()) } };
    case Value::Type::Array: {
        Json elements = Json::array();
        for (const Value& element : *value.array())
            elements.push_back(encodeValue(element));
        return Json { { "array", std::move(elements) } };
    }
    case Value::Type::Dictionary: {
        Json members = Json::object();
        for (const auto& [key, element] : *value.dictionary())
            members[key] = encodeValue(element);
        return Json { { "dictionary", std::move(members) } };
    }
    case Value::Type::Null:
    case Value::Type::Object:
        break;
    }
    return nullptr; // unreachable: values are checked before encoding
}

// Declared ahead because decodeArray and decodeMembers call it for their elements, while it calls
// them for nested containers.
std::optional<Value> decodeValue(const Json& json, int depth);

std::optional<Value> decodeInteger(const Json& payload)
{
    if (payload.is_number_unsigned()) {
        auto value = payload.get<std::uint64_t>();
        // The parser holds non-negative whole numbers as unsigned, so a value above the signed
        // maximum has to be refused here; the cast would turn it negative.
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return Value(static_cast<std::int64_t>(value));
    }
    if (payload.is_number_integer())
        return Value(payload.get<std::int64_t>());
    return std::nullopt;
}

std::optional<Value> decodeUnsigned(const Json& payload)
{
    if (payload.is_number_unsigned())
        return Value(payload.get<std::uint64_t>());
    if (payload.is_number_integer() && payload.get<std::int64_t>() >= 0)
        return Value(static_cast<std::uint64_t>(payload.get<std::int64_t>()));
    return std::nullopt;
}

// Accepts any JSON number, so a whole number such as 2 under "real" becomes 2.0. Of strings, only
// the three spellings written by encodeReal pass.
std::optional<Value> decodeReal(const Json& payload)
{
    if (payload.is_number())
        return Value(payload.get<double>());
    if (!payload.is_string())
        return std::nullopt;
    const auto& text = payload.get_ref<const std::string&>();
    if (text == "nan")
        return Value(std::numeric_limits<double>::quiet_NaN());
    if (text == "inf")
        return Value(std::numeric_limits<double>::infinity());
    if (text == "-inf")
        return Value(-std::numeric_limits<double>::infinity());
    return std::nullopt;
}

std::optional<Value> decodeArray(const Json& payload, int depth)
{
    if (!payload.is_array())
        return std::nullopt;
    Value::Array elements;
    elements.reserve(payload.size());
    for (const Json& element : payload) {
        auto decoded = decodeValue(element, depth + 1);
        if (!decoded)
            return std::nullopt;
        elements.push_back(std::move(*decoded));
    }
    return Value(std::move(elements));
}

// Serves both nested dictionaries and the outermost "values" object, whose members are tagged
// values in the same form.
std::optional<Value::Dictionary> decodeMembers(const Json& payload, int depth)
{
    if (!payload.is_object())
        return std::nullopt;
    Value::Dictionary members;
    for (const auto& [key, element] : payload.items()) {
        auto decoded = decodeValue(element, depth + 1);
        if (!decoded)
            return std::nullopt;
        members.emplace(key, std::move(*decoded));
    }
    return members;
}

std::optional<Value> decodeValue(const Json& json, int depth)
{
    // Exactly one member is required, which makes json.begin() below valid and leaves no doubt
    // about which tag counts. An unknown tag falls through to the end and fails.
    if (depth > maximumDepth || !json.is_object() || json.size() != 1)
        return std::nullopt;
    auto member = json.begin();
    const std::string& tag = member.key();
    const Json& payload = member.value();
    if (tag == "boolean")
        return payload.is_boolean() ? std::optional<Value>(Value(payload.get<bool>())) : std::nullopt;
    if (tag == "integer")
        return decodeInteger(payload);
    if (tag == "unsigned")
        return decodeUnsigned(payload);
    if (tag == "real")
        return decodeReal(payload);
    if (tag == "text")
        return payload.is_string() ? std::optional<Value>(Value(payload.get<std::string>())) : std::nullopt;
    if (tag == "data") {
        if (!payload.is_string())
            return std::nullopt;
        auto data = base64Decode(payload.get_ref<const std::string&>());
        return data ? std::optional<Value>(Value(std::move(*data))) : std::nullopt;
    }
    if (tag == "array")
        return decodeArray(payload, depth);
    if (tag == "dictionary") {
        auto members = decodeMembers(payload, depth);
        return members ? std::optional<Value>(Value(std::move(*members))) : std::nullopt;
    }
    return std::nullopt;
}

// Gives -1 for characters outside the alphabet, including '=', which is how base64Decode refuses
// padding in the wrong place.
int base64Index(char c)
{
    for (int i = 0; i < 64; ++i) {
        if (base64Alphabet[i] == c)
            return i;
    }
    return -1;
}

} // namespace

bool isStorable(const Value& value)
{
    // Counts a top-level value as depth 1, as decode does by starting decodeMembers at 0. The two
    // must agree, or encode could write a file that decode refuses.
    return isStorableAtDepth(value, 1);
}

ErrorOr<std::string> encode(const Value::Dictionary& values)
{
    Json members = Json::object();
    for (const auto& [key, value] : values) {
        // Must come before the value is converted and dumped: the library's dump throws on text
        // that is not UTF-8, whereas this returns an error.
        if (!isValidUTF8(key) || !isStorable(value))
            return codingError("The value for the key \"" + key + "\" cannot be stored in a defaults file.");
        members[key] = encodeValue(value);
    }
    Json document { { "format", formatVersion }, { "values", std::move(members) } };
    return document.dump(1, '\t') + "\n";
}

ErrorOr<Value::Dictionary> decode(std::string_view json)
{
    // The last argument turns exceptions off, so malformed text comes back as a discarded value,
    // tested next.
    Json document = Json::parse(json, nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return codingError("The defaults file is not a JSON object.");
    auto format = document.find("format");
    if (format == document.end() || !format->is_number_integer() || format->get<std::int64_t>() != formatVersion)
        return codingError("The defaults file has an unknown format.");
    auto values = document.find("values");
    if (values == document.end())
        return codingError("The defaults file has no values.");
    auto members = decodeMembers(*values, 0);
    if (!members)
        return codingError("The defaults file holds a malformed value.");
    return std::move(*members);
}

std::string base64Encode(const Value::Data& data)
{
    std::string text;
    // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    text.reserve((data.size() + 2) / 3 * 4);
    for (std::size_t at = 0; at < data.size(); at += 3) {
        std::size_t count = std::min<std::size_t>(3, data.size() - at);
        std::uint32_t group = std::uint32_t(data[at]) << 16;
        if (count > 1)
            group |= std::uint32_t(data[at + 1]) << 8;
        if (count > 2)
            group |= data[at + 2];
        for (std::size_t i = 0; i < 4; ++i)
            text += i <= count ? base64Alphabet[(group >> (18 - 6 * i)) & 0x3F] : '=';
    }
    return text;
}

// Works in groups of four characters, the reverse of base64Encode. Empty text passes the length
// test and gives empty data, not a failure.
std::optional<Value::Data> base64Decode(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    Value::Data data;
    data.reserve(text.size() / 4 * 3);
    for (std::size_t at = 0; at < text.size(); at += 4) {
        bool last = at + 4 == text.size();
        std::size_t padding = 0;
        // Only the last group may be padded, by one or two '='. A lone '=' in third place leaves
        // padding at 0 and fails in base64Index.
        if (last)
            padding = text[at + 3] == '=' ? (text[at + 2] == '=' ? 2 : 1) : 0;
        std::uint32_t group = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            if (i >= 4 - padding) {
                // Padded places shift in zeros, so the group is always 24 bits wide and its first
                // byte sits at bit 16.
                group <<= 6;
                continue;
            }
            int index = base64Index(text[at + i]);
            if (index < 0)
                return std::nullopt;
            group = (group << 6) | static_cast<std::uint32_t>(index);
        }
        // Bits below the last whole byte must be zero, so each text decodes
        // from exactly one form.
        if ((padding == 1 && (group & 0xFF)) || (padding == 2 && (group & 0xFFFF)))
            return std::nullopt;
        data.push_back(static_cast<std::uint8_t>(group >> 16));
        if (padding < 2)
            data.push_back(static_cast<std::uint8_t>(group >> 8));
        if (padding < 1)
            data.push_back(static_cast<std::uint8_t>(group));
    }
    return data;
}

} // namespace platform::DefaultsCoding
