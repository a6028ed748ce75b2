// Feeds arbitrary bytes to the strings-table reader (UTF-8 and UTF-16, with
// comments, escapes and unquoted tokens). Any input must give a whole table or
// an error, never a crash.
#include "Platform/Foundation/StringsTable.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto table = platform::StringsTable::parse(std::span<const std::uint8_t>(data, size));
    if (table) {
        for (const auto& [key, value] : table.value().entries())
            (void)table.value().lookup(key);
        (void)table.value().dictionaryValue();
    }
    return 0;
}
