#pragma once

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Value.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// A parsed `.strings` table: `"key" = "value";` entries, `/* */` and `//`
// comments, escapes \" \\ \n \t \r \UXXXX \uXXXX (surrogate pairs joined).
// The bytes are UTF-8 (optionally with a byte-order mark) or UTF-16 with a
// byte-order mark, either endianness. Simple unquoted keys and values
// (letters, digits, `_ . - $ : /`) are accepted. A later entry replaces an
// earlier one with the same key. Malformed input yields an error, never a
// partial table. [any thread]
class StringsTable {
public:
    using Entries = std::map<std::string, std::string, std::less<>>;

    static constexpr std::size_t maximumSize = 4 * 1024 * 1024;
    static constexpr std::int64_t readCorruptErrorCode = 3840;      // NSPropertyListReadCorruptError
    static constexpr std::int64_t inapplicableEncodingErrorCode = 261; // NSFileReadInapplicableStringEncodingError

    StringsTable() = default;

    [[nodiscard]] static ErrorOr<StringsTable> parse(std::span<const std::uint8_t> bytes);
    [[nodiscard]] static ErrorOr<StringsTable> parse(std::string_view bytes);
    [[nodiscard]] static ErrorOr<StringsTable> readFile(const std::string& path);

    std::optional<std::string> lookup(std::string_view key) const;
    const Entries& entries() const { return m_entries; }
    std::size_t size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.empty(); }

    // The table as a dictionary of texts.
    Value dictionaryValue() const;

private:
    explicit StringsTable(Entries entries) : m_entries(std::move(entries)) {}

    Entries m_entries;
};

} // namespace platform
