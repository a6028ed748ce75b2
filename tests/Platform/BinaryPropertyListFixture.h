/*
 * Encodes each object as it is added and keeps it in a list, where its position is the index that
 * containers refer to. Indexes are not checked against the list, so a test can write a reference
 * to an object added later, to the container itself or to nothing. The document function then
 * joins header, objects, offset table and trailer without changing the list, so one fixture can be
 * written again with another root.
 */
#pragma once

// Writes binary property lists object by object, so a test can build a
// document of any shape, including shapes no writer would make.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::testing {

class BinaryPropertyListFixture {
public:
    explicit BinaryPropertyListFixture(unsigned referenceSize = 1)
        : m_referenceSize(referenceSize)
    {
    }

    // Each adder returns the new object's index.
    std::uint64_t add(std::vector<std::uint8_t> encoded)
    {
        m_objects.push_back(std::move(encoded));
        return m_objects.size() - 1;
    }
    std::uint64_t ascii(const std::string& text)
    {
        // Three characters give the marker 0x53, then the bytes of the text as they are.
        std::vector<std::uint8_t> bytes = marker(0x50, text.size());
        bytes.insert(bytes.end(), text.begin(), text.end());
        return add(bytes);
    }
    std::uint64_t boolean(bool value) { return add({ static_cast<std::uint8_t>(value ? 0x09 : 0x08) }); }
    std::uint64_t array(const std::vector<std::uint64_t>& items)
    {
        std::vector<std::uint8_t> bytes = marker(0xA0, items.size());
        for (const auto item : items)
            appendBigEndian(bytes, item, m_referenceSize);
        return add(bytes);
    }
    std::uint64_t dictionary(const std::vector<std::pair<std::uint64_t, std::uint64_t>>& entries)
    {
        // The keys' references come first, then the values' in the same order, so a reader pairs
        // them by position.
        std::vector<std::uint8_t> bytes = marker(0xD0, entries.size());
        for (const auto& entry : entries)
            appendBigEndian(bytes, entry.first, m_referenceSize);
        for (const auto& entry : entries)
            appendBigEndian(bytes, entry.second, m_referenceSize);
        return add(bytes);
    }

    // The document, with 4-byte offsets and `top` as its root.
    std::string bytes(std::uint64_t top) const
    {
        std::vector<std::uint8_t> out { 'b', 'p', 'l', 'i', 's', 't', '0', '0' };
        std::vector<std::uint64_t> offsets;
        for (const auto& object : m_objects) {
            // Offsets count from the start of the document, so the first object is at 8, just
            // after the header.
            offsets.push_back(out.size());
            out.insert(out.end(), object.begin(), object.end());
        }
        const std::uint64_t table = out.size();
        for (const auto offset : offsets)
            appendBigEndian(out, offset, 4);
        // The trailer is 32 bytes: these six, two widths and three 8-byte numbers.
        out.insert(out.end(), 6, 0);
        out.push_back(4);
        out.push_back(static_cast<std::uint8_t>(m_referenceSize));
        appendBigEndian(out, m_objects.size(), 8);
        appendBigEndian(out, top, 8);
        appendBigEndian(out, table, 8);
        return std::string(out.begin(), out.end());
    }

    static void appendBigEndian(std::vector<std::uint8_t>& out, std::uint64_t value, unsigned size)
    {
        // Counts down, so the highest byte goes first: 0x0102 in two bytes is 01 02. Bytes above
        // `size` are dropped silently.
        for (unsigned index = size; index-- > 0;)
            out.push_back(static_cast<std::uint8_t>(value >> (8 * index)));
    }

private:
    static std::vector<std::uint8_t> marker(std::uint8_t kind, std::size_t count)
    {
        // A count shares its byte with the kind and has four bits. 15 marks a longer count, which
        // follows as an 8-byte integer object (0x13).
        if (count < 15)
            return { static_cast<std::uint8_t>(kind | count) };
        std::vector<std::uint8_t> bytes { static_cast<std::uint8_t>(kind | 0x0F), 0x13 };
        appendBigEndian(bytes, count, 8);
        return bytes;
    }

    unsigned m_referenceSize;
    std::vector<std::vector<std::uint8_t>> m_objects;
};

} // namespace platform::testing
