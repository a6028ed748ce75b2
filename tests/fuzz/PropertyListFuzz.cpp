// Feeds arbitrary bytes to the property-list reader (XML and binary forms).
// Any input must give a value or an error, never a crash.
#include "Platform/Foundation/PropertyList.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto value = platform::PropertyList::parse(std::span<const std::uint8_t>(data, size));
    if (value)
        (void)value.value().debugDescription();
    return 0;
}
