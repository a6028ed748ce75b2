#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace hv {

// Checked reads from a buffer taken from outside: every offset and length is
// tested against the buffer before a byte is touched, in unsigned 64-bit
// arithmetic that cannot wrap.

using Bytes = std::span<const std::uint8_t>;

// True when `size` bytes starting at `offset` lie wholly inside `length`.
[[nodiscard]] bool rangeInside(std::uint64_t length, std::uint64_t offset, std::uint64_t size);

// The unsigned integer formed by `count` (1 to 8) bytes at `offset`, the
// first byte most significant when `bigEndian`, the last otherwise; nothing
// when the bytes do not lie wholly inside the buffer.
[[nodiscard]] std::optional<std::uint64_t> readUnsigned(Bytes bytes, std::uint64_t offset, unsigned count, bool bigEndian);

// Each byte as two upper-case hexadecimal digits, nothing between them.
[[nodiscard]] std::string hexText(Bytes bytes);

} // namespace hv
