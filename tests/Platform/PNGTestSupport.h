#pragma once

// Helpers for tests that look inside PNG files: chunk walking and the CRC the
// format uses, written here so the tests do not depend on the code they check.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pngtest {

inline std::uint32_t crc32(const std::uint8_t* data, std::size_t size)
{
    static const auto table = [] {
        std::array<std::uint32_t, 256> t {};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i)
        c = table[(c ^ data[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

inline std::uint32_t readU32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) | b[at + 3];
}

inline void putU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    b[at] = std::uint8_t(v >> 24);
    b[at + 1] = std::uint8_t(v >> 16);
    b[at + 2] = std::uint8_t(v >> 8);
    b[at + 3] = std::uint8_t(v);
}

struct Chunk {
    std::string type;
    std::size_t offset = 0; // of the length field
    std::vector<std::uint8_t> data;
    bool crcMatches = false;
};

// Empty when the chunks do not fit the file.
inline std::vector<Chunk> chunks(const std::vector<std::uint8_t>& file)
{
    std::vector<Chunk> out;
    std::size_t at = 8;
    while (at + 12 <= file.size()) {
        const std::uint32_t length = readU32(file, at);
        if (length > file.size() - at - 12)
            return {};
        Chunk c;
        c.offset = at;
        c.type.assign(file.begin() + at + 4, file.begin() + at + 8);
        c.data.assign(file.begin() + at + 8, file.begin() + at + 8 + length);
        c.crcMatches = crc32(file.data() + at + 4, length + 4) == readU32(file, at + 8 + length);
        out.push_back(std::move(c));
        at += 12 + length;
    }
    return out;
}

} // namespace pngtest
