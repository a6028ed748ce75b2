/*
 * Reads loosely typed stored values as whole numbers or flags. setting() rests on integer(), which
 * sends numbers and Booleans to one converter and texts to another; whatever neither can represent
 * comes back as nothing and ends as the caller's fallback.
 */
#include "HVCoreScreenSaver/Runtime/HVStoredValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace hv {

std::optional<std::int64_t> HVStoredValue::integerFromNumber(const platform::Value& v)
{
    if (auto b = v.boolean())
        return *b ? 1 : 0;
    if (auto i = v.integer())
        return *i;
    if (auto u = v.unsignedInteger()) {
        if (*u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(*u);
    }
    if (auto d = v.real()) {
        constexpr double limit = 0x1p63; // -2^63 is in range, 2^63 is the first double past it
        if (!std::isfinite(*d) || !(*d >= -limit) || !(*d < limit))
            return std::nullopt;
        return static_cast<std::int64_t>(std::trunc(*d));
    }
    return std::nullopt;
}

std::optional<std::int64_t> HVStoredValue::integerFromText(std::string_view text)
{
    bool hasSign = !text.empty() && (text.front() == '+' || text.front() == '-');
    std::string_view digits = hasSign ? text.substr(1) : text;
    // Checking the digits first refuses a second sign: without it "+-5" would lose its plus and
    // then parse as -5.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // from_chars takes a minus sign but no plus sign.
    std::string_view parsed = text.front() == '-' ? text : digits;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(parsed.data(), parsed.data() + parsed.size(), value);
    // Only overflow can fail by now: 9223372036854775808 is refused, but the same digits after a
    // minus sign fit.
    if (error != std::errc() || end != parsed.data() + parsed.size())
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> HVStoredValue::integer(const std::optional<platform::Value>& stored)
{
    if (!stored)
        return std::nullopt;
    if (stored->isNumber() || stored->isBoolean())
        return integerFromNumber(*stored);
    if (auto* text = stored->text())
        return integerFromText(*text);
    return std::nullopt;
}

std::int64_t HVStoredValue::setting(const std::optional<platform::Value>& stored, std::int64_t fallback, Range range, bool zeroIsMissing)
{
    const std::optional<std::int64_t> n = integer(stored);
    // Zero is tested before clamping. In a range of 1 to 10, a stored 0 gives the fallback when
    // zero is missing and 1 otherwise. The fallback itself is not clamped.
    if (!n || (zeroIsMissing && *n == 0))
        return fallback;
    return std::clamp(*n, range.lower, range.upper);
}

bool HVStoredValue::flag(const std::optional<platform::Value>& stored)
{
    // Compares as a double instead of going through integer(), so 0.5 is true although it would
    // truncate to 0. The text "1" is false.
    return stored && (stored->isNumber() || stored->isBoolean()) && *stored->numberAsDouble() != 0;
}

} // namespace hv
