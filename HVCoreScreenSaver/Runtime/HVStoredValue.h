#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace hv {

// How a stored setting becomes a whole number. Settings arrive from the
// defaults as numbers (Booleans count as 0 and 1, as platform number objects
// do) or as texts someone typed; every effect's reader repairs them the same
// way, so the rules live here once.
struct HV_EXPORT HVStoredValue {
    HVStoredValue() = delete;

    // A closed range of an integer setting.
    struct Range {
        std::int64_t lower;
        std::int64_t upper;
    };

    // A stored number as a signed 64-bit integer, the fraction dropped toward
    // zero. Nothing for a value that is not finite or lies outside the signed
    // 64-bit range: converting such a double is undefined, and a stored value
    // that large is no setting anybody chose. Nothing for other types.
    static std::optional<std::int64_t> integerFromNumber(const platform::Value& value);
    // The whole text as a decimal integer: an optional sign, then ASCII
    // digits, nothing else, within the signed 64-bit range.
    static std::optional<std::int64_t> integerFromText(std::string_view text);
    // A number by integerFromNumber, a text by integerFromText; nothing for
    // anything else or no value.
    static std::optional<std::int64_t> integer(const std::optional<platform::Value>& stored);
    // An integer setting read with repair: `fallback` for anything integer()
    // gives nothing for, or for 0 when zero counts as missing; otherwise the
    // value clamped into the range.
    static std::int64_t setting(const std::optional<platform::Value>& stored, std::int64_t fallback, Range range, bool zeroIsMissing);
    // A Boolean setting: any number (a Boolean included) is true when not
    // zero; anything else is false.
    static bool flag(const std::optional<platform::Value>& stored);
};

} // namespace hv
