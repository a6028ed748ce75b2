/*
 * Compresses in one greedy pass that looks only for repeats of the preceding byte. Tables built on
 * first use hold a ready code for each literal and match length, so the main loop just measures
 * runs and hands codes to BitWriter, which gathers them into bytes. Output is appended to the
 * caller's vector. The end-of-block code, the flush and the checksum must follow the data in that
 * order, since the checksum starts on a byte boundary.
 */
#include "Platform/Graphics/RunLengthDeflate.h"

#include <array>
#include <cstring>
#include <libdeflate.h>

namespace platform {

namespace {

// Bits go out least significant first; Huffman codes are stored reversed.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : m_out(out) { }

    // Fewer than 32 bits are pending between calls, so up to 32 more fit the 64-bit buffer. Bits
    // at or above count must be zero, as they would be ORed into the codes that follow.
    void put(std::uint32_t bits, unsigned count)
    {
        m_buffer |= std::uint64_t(bits) << m_count;
        m_count += count;
        if (m_count >= 32) {
            const std::uint32_t word = static_cast<std::uint32_t>(m_buffer);
            const std::uint8_t bytes[4] = { std::uint8_t(word), std::uint8_t(word >> 8), std::uint8_t(word >> 16), std::uint8_t(word >> 24) };
            m_out.insert(m_out.end(), bytes, bytes + 4);
            m_buffer >>= 32;
            m_count -= 32;
        }
    }

    // Pads the last byte with zero bits: 13 pending bits become two bytes, the count going 13, 5,
    // 0. Call it once, after the last code, or the padding would be read as data.
    void flush()
    {
        while (m_count > 0) {
            m_out.push_back(static_cast<std::uint8_t>(m_buffer));
            m_buffer >>= 8;
            m_count = m_count > 8 ? m_count - 8 : 0;
        }
    }

private:
    std::vector<std::uint8_t>& m_out;
    std::uint64_t m_buffer = 0;
    unsigned m_count = 0;
};

// Huffman codes are read from their top bit, while the writer sends the lowest bit first. For
// example 0x30 in 8 bits becomes 0x0C.
std::uint32_t reversed(std::uint32_t code, unsigned length)
{
    std::uint32_t out = 0;
    for (unsigned i = 0; i < length; ++i)
        out |= ((code >> i) & 1u) << (length - 1 - i);
    return out;
}

struct Code {
    std::uint16_t bits = 0; // already reversed
    std::uint8_t length = 0;
};

// The fixed literal/length code of symbol s.
Code fixedCode(unsigned s)
{
    if (s < 144)
        return { static_cast<std::uint16_t>(reversed(0x30 + s, 8)), 8 };
    if (s < 256)
        return { static_cast<std::uint16_t>(reversed(0x190 + (s - 144), 9)), 9 };
    if (s < 280)
        return { static_cast<std::uint16_t>(reversed(s - 256, 7)), 7 };
    return { static_cast<std::uint16_t>(reversed(0xC0 + (s - 280), 8)), 8 };
}

// A match length (3...258) as its symbol's code followed by its extra bits,
// packed into one write.
struct LengthCode {
    std::uint32_t bits = 0;
    std::uint8_t count = 0;
};

struct Tables {
    // 256 literals, the end-of-block symbol 256 and the 29 length symbols 257 to 285.
    std::array<Code, 286> symbols;
    // Indexed by the match length itself; entries 0 to 2 stay empty because no match is that
    // short.
    std::array<LengthCode, 259> lengths;
};

const Tables& tables()
{
    static const Tables t = [] {
        Tables t {};
        for (unsigned s = 0; s < 286; ++s)
            t.symbols[s] = fixedCode(s);
        static constexpr std::uint16_t base[29] = { 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258 };
        static constexpr std::uint8_t extra[29] = { 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0 };
        for (unsigned length = 3; length <= 258; ++length) {
            // Searching down from the top finds the largest base not above the length, and gives
            // 258 its own symbol without extra bits. Length 20 stops at base 19, index 12: symbol
            // 269, a 7-bit code, with the extra value 1 placed above it in 2 bits, 9 bits in all.
            // Extra bits are not reversed.
            unsigned i = 28;
            while (base[i] > length)
                --i;
            const Code code = t.symbols[257 + i];
            t.lengths[length] = { code.bits | ((length - base[i]) << code.length), static_cast<std::uint8_t>(code.length + extra[i]) };
        }
        return t;
    }();
    return t;
}

// How many bytes from `at` equal `value`, at most `limit`.
std::size_t runLength(const std::uint8_t* at, std::size_t limit, std::uint8_t value)
{
    std::size_t n = 0;
    std::uint64_t pattern;
    std::memset(&pattern, value, sizeof pattern);
    // Compares eight bytes at a time while they fit within the limit. The byte loop below then
    // finds the exact end, whether a word differed or fewer than eight bytes were left.
    while (n + 8 <= limit) {
        std::uint64_t word;
        std::memcpy(&word, at + n, 8);
        if (word != pattern)
            break;
        n += 8;
    }
    while (n < limit && at[n] == value)
        ++n;
    return n;
}

} // namespace

void runLengthDeflate(std::span<const std::uint8_t> input, std::vector<std::uint8_t>& out)
{
    const Tables& t = tables();
    // Only a guess to spare reallocations; poorly compressing input still grows the vector.
    out.reserve(out.size() + input.size() / 4 + 64);
    out.push_back(0x78); // deflate, 32 KiB window
    out.push_back(0x01); // fastest; the header's check bits make 0x7801 a multiple of 31
    BitWriter bits(out);
    bits.put(0b011, 3); // final block, fixed codes
    const std::uint8_t* data = input.data();
    const std::size_t size = input.size();
    std::size_t i = 0;
    while (i < size) {
        // The first byte has nothing before it to copy, so it goes out as a literal.
        if (i > 0) {
            std::size_t run = runLength(data + i, size - i, data[i - 1]);
            // Three is the shortest match deflate can express; shorter repeats go out as literals.
            if (run >= 3) {
                i += run;
                // A run of 260 is split into 257 and 3, since taking 258 would leave 2, too short
                // for a match. A run of 600 gives 258, 258 and 84.
                while (run >= 3) {
                    // A remainder of 1 or 2 after 258s is folded into the last match.
                    std::size_t take = run > 258 ? (run - 258 < 3 ? run - 3 : 258) : run;
                    const LengthCode& length = t.lengths[take];
                    bits.put(length.bits, length.count);
                    bits.put(0, 5); // distance 1: code 0, no extra bits
                    run -= take;
                }
                for (; run > 0; --run) {
                    const Code& literal = t.symbols[data[i - run]];
                    bits.put(literal.bits, literal.length);
                }
                continue;
            }
        }
        const Code& literal = t.symbols[data[i]];
        bits.put(literal.bits, literal.length);
        ++i;
    }
    // Written for empty input too, which comes to 8 bytes: 2 of header, 10 bits padded to 2 bytes,
    // and 4 of checksum.
    const Code& end = t.symbols[256];
    bits.put(end.bits, end.length);
    bits.flush();
    const std::uint32_t adler = libdeflate_adler32(1, input.data(), input.size());
    // The checksum covers the uncompressed input and is stored highest byte first, unlike the
    // words BitWriter emits.
    const std::uint8_t trailer[4] = { std::uint8_t(adler >> 24), std::uint8_t(adler >> 16), std::uint8_t(adler >> 8), std::uint8_t(adler) };
    out.insert(out.end(), trailer, trailer + 4);
}

} // namespace platform
