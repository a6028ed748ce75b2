#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The JSON form of a defaults file. Every value carries its type, so that a
// Boolean, an integer, an unsigned integer, a real and a text survive a round
// trip apart: {"format":1,"values":{"key":{"integer":1}, ...}}. Data is
// base64 text under "data"; reals that JSON cannot hold are "nan", "inf" and
// "-inf" under "real".
namespace DefaultsCoding {

inline constexpr int formatVersion = 1;
// Deeper nesting than this is refused on both sides.
inline constexpr int maximumDepth = 64;

// Fails for values a defaults file cannot hold: nulls and object references.
[[nodiscard]] ErrorOr<std::string> encode(const Value::Dictionary& values);
// Fails for anything that is not exactly what encode writes.
[[nodiscard]] ErrorOr<Value::Dictionary> decode(std::string_view json);

// True when the value (with everything inside it) can be stored.
bool isStorable(const Value& value);

std::string base64Encode(const Value::Data& data);
// Strict: padding required, no whitespace; empty on malformed input.
std::optional<Value::Data> base64Decode(std::string_view text);

} // namespace DefaultsCoding

} // namespace platform
