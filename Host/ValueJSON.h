#pragma once

#include "Platform/Foundation/Value.h"

#include <string>

namespace host {

// A value as JSON for a person reading a probe: Booleans stay Booleans,
// numbers keep their kind, non-finite numbers become null, data shows its
// size ("<N bytes of data>") and an object its class ("<object NAME>").
// Text that is not UTF-8 has its bad bytes replaced. Values nested deeper
// than maximumDepth are cut off as "<nested too deep>".
std::string valueJSON(const platform::Value& value, int indent = 2);

inline constexpr int maximumDepth = 64;

} // namespace host
