#pragma once

#include "Platform/Foundation/Error.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <span>
#include <string>

namespace hv::json {

// Decoding of the core's JSON resources as the platform's JSON decoder does
// it: every key a record lists is required (null counts as missing), other
// keys are ignored, and the first fault ends the decoding with the decoder's
// error, thrown as a DecodingError that the reader catches at its boundary.
// [any thread]
using Json = nlohmann::json;

struct DecodingError {
    platform::Error error;
};

// The decoder's errors: 4864 data corrupted (malformed JSON, a wrong type),
// 4865 value not found (a missing key).
platform::Error corruptError();
platform::Error missingError();
[[noreturn]] void corrupt();
[[noreturn]] void missing();

// The whole data as one JSON value; malformed data is corrupt.
Json parse(std::span<const std::uint8_t> data);
// The value of a required key of an object.
const Json& field(const Json& object, const char* key);
std::string text(const Json& object, const char* key);
// A JSON number that is a whole value within the signed 64-bit range.
std::int64_t integer(const Json& object, const char* key);
const Json& array(const Json& value);

} // namespace hv::json
