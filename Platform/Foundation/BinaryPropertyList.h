#pragma once

#include "Platform/Foundation/Value.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform {

// Reads the binary property-list format ("bplist00") into values, with every
// count, offset, reference and length checked against the data before it is
// used, nesting and the number of values made bounded, and no recursion
// deeper than the nesting bound: bytes of any content give a value or a
// failure, never a crash or a long stall. Objects map as PropertyList
// documents; a dictionary key must be a string without NUL characters.
// [any thread]
class BinaryPropertyList {
public:
    static constexpr std::uint8_t signature[8] = { 'b', 'p', 'l', 'i', 's', 't', '0', '0' };

    struct Limits {
        std::size_t maximumDepth;
        // Values made in all, counting an object each time it is referenced.
        std::size_t maximumValues;
        // Bytes of strings and data made in all, counted the same way.
        std::size_t maximumBytes;
    };

    BinaryPropertyList() = delete;

    static bool hasSignature(std::span<const std::uint8_t> bytes);
    // The value, or nothing with `failure` saying why.
    [[nodiscard]] static std::optional<Value> read(std::span<const std::uint8_t> bytes, const Limits& limits, std::string& failure);

    // A date (seconds since 2001-01-01 UTC) as "2001-01-01T00:00:00Z".
    static std::string dateText(std::int64_t secondsSinceReference);
};

} // namespace platform
