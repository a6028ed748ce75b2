#pragma once

// Internal to the graphics module: a zlib stream made in one pass for data
// that is mostly runs, as filtered rows of a saver's frames are (black, flat
// colours, unchanged pixels). One final block with the fixed Huffman codes;
// a run of a byte repeating the one before it becomes matches at distance 1
// (258 bytes in 13 bits), anything else a literal. Any inflater reads it.

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// Appends the zlib stream of `input` to `out`.
void runLengthDeflate(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& out);

} // namespace platform
