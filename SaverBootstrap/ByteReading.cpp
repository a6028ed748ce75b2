/*
 * Bounds-checked integer reads and hexadecimal text for byte buffers; readUnsigned relies on
 * rangeInside before it indexes.
 */
#include "SaverBootstrap/ByteReading.h"

namespace hv {

bool rangeInside(std::uint64_t length, std::uint64_t offset, std::uint64_t size)
{
    // The first test keeps the subtraction from wrapping: length 10, offset 8 leaves 2, so size 3
    // fails.
    return offset <= length && size <= length - offset;
}

std::optional<std::uint64_t> readUnsigned(Bytes bytes, std::uint64_t offset, unsigned count, bool bigEndian)
{
    if (count < 1 || count > 8 || !rangeInside(bytes.size(), offset, count))
        return std::nullopt;
    std::uint64_t value = 0;
    for (unsigned i = 0; i < count; ++i) {
        // Takes the most significant byte first: little-endian 34 12 gives 0x12, then 0x1234.
        const unsigned position = bigEndian ? i : count - 1 - i;
        value = (value << 8) | bytes[offset + position];
    }
    return value;
}

std::string hexText(Bytes bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0F]);
    }
    return text;
}

} // namespace hv
