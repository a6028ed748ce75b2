#pragma once

// Takes typed values off the front of a fuzzer's input, for targets whose
// parser reads structured values rather than bytes. Every read succeeds: an
// exhausted input gives zeros and empty texts.

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <span>
#include <string>

namespace hv::fuzz {

class FuzzInput {
public:
    explicit FuzzInput(std::span<const std::uint8_t> bytes) : m_bytes(bytes) { }

    bool empty() const { return m_bytes.empty(); }

    std::uint8_t byte()
    {
        if (m_bytes.empty())
            return 0;
        const std::uint8_t value = m_bytes.front();
        m_bytes = m_bytes.subspan(1);
        return value;
    }

    bool boolean() { return byte() & 1; }

    // A whole number in [0, count); 0 when count is 0.
    std::size_t below(std::size_t count) { return count == 0 ? 0 : std::size_t(word()) % count; }

    std::uint64_t word()
    {
        std::uint64_t value = 0;
        const std::size_t taken = std::min(sizeof value, m_bytes.size());
        std::memcpy(&value, m_bytes.data(), taken);
        m_bytes = m_bytes.subspan(taken);
        return value;
    }

    double real()
    {
        const std::uint64_t bits = word();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // A text whose length is given by one byte, so that texts of a few
    // characters are cheap for the fuzzer to make.
    std::string text()
    {
        const std::size_t length = std::min<std::size_t>(byte(), m_bytes.size());
        std::string value(reinterpret_cast<const char*>(m_bytes.data()), length);
        m_bytes = m_bytes.subspan(length);
        return value;
    }

    // Everything that is left.
    std::span<const std::uint8_t> rest()
    {
        const auto value = m_bytes;
        m_bytes = {};
        return value;
    }

private:
    std::span<const std::uint8_t> m_bytes;
};

} // namespace hv::fuzz
