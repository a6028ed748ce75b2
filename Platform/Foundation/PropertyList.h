#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Value.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace platform {

// Reads property lists (XML or binary) into values: integer → Integer, real →
// Real, true/false → Boolean, string → Text, data → Data, date → Text (ISO 8601
// in UTC, "2001-01-01T00:00:00Z"), array → Array, dict → Dictionary.
// Errors carry the Cocoa domain and its property-list and file-read codes.
// [any thread]
class PropertyList {
public:
    // Property lists are small configuration files; anything larger is refused
    // rather than read into memory.
    static constexpr std::size_t maximumFileSize = 8 * 1024 * 1024;
    // Nesting deeper than this is refused as corrupt.
    static constexpr std::size_t maximumDepth = 256;
    // A document making more values than this (a binary one counts an object
    // each time it is referenced) is refused as corrupt, and so is one whose
    // strings and data add up to more than maximumTextBytes.
    static constexpr std::size_t maximumValueCount = 100000;
    static constexpr std::size_t maximumTextBytes = 4 * maximumFileSize;

    // Error codes (Cocoa's own numbers).
    static constexpr std::int64_t readCorruptErrorCode = 3840;        // NSPropertyListReadCorruptError
    static constexpr std::int64_t fileNoSuchFileErrorCode = 260;      // NSFileReadNoSuchFileError
    static constexpr std::int64_t fileReadUnknownErrorCode = 256;     // NSFileReadUnknownError
    static constexpr std::int64_t fileTooLargeErrorCode = 263;        // NSFileReadTooLargeError

    PropertyList() = delete;

    [[nodiscard]] static ErrorOr<Value> parse(std::span<const std::uint8_t> bytes);
    [[nodiscard]] static ErrorOr<Value> parse(std::string_view bytes);
    [[nodiscard]] static ErrorOr<Value> readFile(const std::string& path);

    // Like readFile, but also accepts the strings-file format ("key" = "value";),
    // which the platform counts among its property-list formats; such a file
    // reads as a dictionary of texts.
    [[nodiscard]] static ErrorOr<Value> readFileAcceptingStrings(const std::string& path);
};

} // namespace platform
