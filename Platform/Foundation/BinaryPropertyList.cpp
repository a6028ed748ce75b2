/*
 * Decodes a binary property list held in memory into a tree of values. The trailer at the end of
 * the data gives the field sizes, the object count, the top object and the place of the offset
 * table; from the top object the reader follows references through that table, recursing into
 * arrays and dictionaries. One reader serves one document and carries running totals of values and
 * bytes through the recursion. A failure at any depth ends the whole read, and the first reason
 * recorded is the one reported.
 */
#include "Platform/Foundation/BinaryPropertyList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>

namespace platform {

namespace {

constexpr std::size_t trailerSize = 32;
constexpr std::size_t headerSize = sizeof BinaryPropertyList::signature;
// Seconds between 1970-01-01 and the property-list epoch 2001-01-01.
constexpr std::int64_t referenceDateOffset = 978307200;
// Dates further than this from the epoch (about 3000 years) are refused
// rather than converted.
constexpr double maximumDateSeconds = 1e11;

// Reads up to eight bytes with the most significant first, so 01 02 gives 258. The caller has
// checked that the bytes exist.
std::uint64_t bigEndian(const std::uint8_t* bytes, std::size_t count)
{
    std::uint64_t value = 0;
    for (std::size_t index = 0; index < count; ++index)
        value = (value << 8) | bytes[index];
    return value;
}

// Encodes one code point in one to four bytes; U+20AC becomes E2 82 AC. Surrogates are not checked
// here, so utf16() refuses or combines them first.
void appendUTF8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Holds the document and the state of one read. The other methods rely on the sizes, count and
// table offset that run() reads and checks, so run() comes first. The totals are never reset,
// which makes a reader good for one run.
class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, const BinaryPropertyList::Limits& limits, std::string& failure)
        : m_bytes(bytes)
        , m_limits(limits)
        , m_failure(failure)
    {
    }

    std::optional<Value> run()
    {
        // The smallest document is 41 bytes: 8 of header, one object byte and 32 of trailer.
        // Without this check the trailer pointer could lie before the data.
        if (m_bytes.size() < headerSize + 1 + trailerSize)
            return fail("too short for a binary property list");
        // Within the trailer, byte 6 is the width of a table entry, byte 7 the width of a
        // reference, and three eight-byte numbers from byte 8 on are the object count, the top
        // object and the table offset.
        const std::uint8_t* trailer = m_bytes.data() + m_bytes.size() - trailerSize;
        m_offsetSize = trailer[6];
        m_referenceSize = trailer[7];
        m_objectCount = bigEndian(trailer + 8, 8);
        const std::uint64_t top = bigEndian(trailer + 16, 8);
        m_tableOffset = bigEndian(trailer + 24, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_referenceSize < 1 || m_referenceSize > 8)
            return fail("bad offset or reference size");
        // Objects lie between the header and the offset table, at least one
        // byte each; the table lies between the objects and the trailer.
        const std::uint64_t objectsEnd = m_bytes.size() - trailerSize;
        if (m_tableOffset < headerSize + 1 || m_tableOffset > objectsEnd)
            return fail("offset table outside the data");
        // The first object fills at least one byte after the header, so a table at offset 20
        // allows at most 12 objects.
        if (m_objectCount < 1 || m_objectCount > m_tableOffset - headerSize)
            return fail("bad object count");
        // Dividing the room instead of multiplying the count keeps a huge count from overflowing
        // past the check. The table offset was checked above, so the subtraction cannot wrap.
        if (m_objectCount > (objectsEnd - m_tableOffset) / m_offsetSize)
            return fail("offset table runs into the trailer");
        if (top >= m_objectCount)
            return fail("top object outside the offset table");
        return object(top, 0);
    }

private:
    std::optional<Value> fail(std::string reason)
    {
        // Only an empty failure text is filled, so the reason found deepest in the recursion is
        // not replaced on the way out.
        if (m_failure.empty())
            m_failure = std::move(reason);
        return std::nullopt;
    }

    // Where object `index` starts, checked to lie among the objects.
    std::optional<std::uint64_t> offsetOf(std::uint64_t index)
    {
        // The index must be below the object count, as run() and reference() make sure; the table
        // was checked to hold that many entries, so neither the product nor the read can go out of
        // range.
        const std::uint64_t offset = bigEndian(m_bytes.data() + m_tableOffset + index * m_offsetSize, m_offsetSize);
        if (offset < headerSize || offset >= m_tableOffset)
            return std::nullopt;
        return offset;
    }

    // Bytes left between `offset` and the offset table.
    std::uint64_t room(std::uint64_t offset) const { return offset <= m_tableOffset ? m_tableOffset - offset : 0; }

    // The count of a sized object: the marker's low nibble, or the integer
    // object that follows it when the nibble is 0xF. `offset` moves past it.
    std::optional<std::uint64_t> count(std::uint8_t marker, std::uint64_t& offset)
    {
        // For example, marker 5F followed by 11 01 00 is a string of 256 characters: the nibble F
        // sends the reader to the next object, whose 11 announces a two-byte integer.
        const std::uint8_t nibble = marker & 0x0F;
        offset += 1;
        if (nibble != 0x0F)
            return nibble;
        if (room(offset) < 1)
            return std::nullopt;
        const std::uint8_t sizeMarker = m_bytes[offset];
        // The size must itself be an integer object of 1, 2, 4 or 8 bytes; wider ones would not
        // fit the result.
        if ((sizeMarker & 0xF0) != 0x10 || (sizeMarker & 0x0F) > 3)
            return std::nullopt;
        const std::size_t width = std::size_t { 1 } << (sizeMarker & 0x0F);
        offset += 1;
        if (room(offset) < width)
            return std::nullopt;
        const std::uint64_t value = bigEndian(m_bytes.data() + offset, width);
        offset += width;
        return value;
    }

    bool spend(std::uint64_t bytes)
    {
        // Comparing with what is left avoids an overflowing sum. The total never passes the
        // maximum, so the subtraction cannot wrap.
        if (bytes > m_limits.maximumBytes - m_bytesMade)
            return false;
        m_bytesMade += static_cast<std::size_t>(bytes);
        return true;
    }

    // Reads an object index stored in an array or dictionary. The caller has checked that the
    // reference bytes lie among the objects; the index itself is checked here, which offsetOf()
    // depends on.
    std::optional<std::uint64_t> reference(std::uint64_t at)
    {
        const std::uint64_t index = bigEndian(m_bytes.data() + at, m_referenceSize);
        if (index >= m_objectCount)
            return std::nullopt;
        return index;
    }

    // Decodes one object by the high nibble of its marker byte. Nothing is cached: an object
    // referenced twice is decoded and counted twice, so a small file whose references multiply
    // runs into the value limit. An array that contains itself is stopped by the depth limit or
    // the value limit.
    std::optional<Value> object(std::uint64_t index, std::size_t depth)
    {
        // The top object has depth 0, so a maximum depth of 1 allows an array of plain values but
        // not an array holding a filled array.
        if (depth > m_limits.maximumDepth)
            return fail("nested deeper than " + std::to_string(m_limits.maximumDepth) + " levels");
        if (++m_valuesMade > m_limits.maximumValues)
            return fail("more than " + std::to_string(m_limits.maximumValues) + " values");
        const auto start = offsetOf(index);
        if (!start)
            return fail("object offset outside the data");
        std::uint64_t offset = *start;
        const std::uint8_t marker = m_bytes[offset];
        switch (marker >> 4) {
        case 0x0:
            // Of the markers with high nibble 0, 08 is false and 09 is true; the others are
            // refused.
            if (marker == 0x08 || marker == 0x09)
                return Value(marker == 0x09);
            return fail("unsupported object");
        case 0x1:
            return integer(marker, offset + 1);
        case 0x2:
            return real(marker, offset + 1);
        case 0x3:
            if (marker != 0x33)
                return fail("unsupported object");
            return date(offset + 1);
        case 0x4:
        case 0x5:
        case 0x6:
            // Sized objects are given the offset of the marker itself, because count() steps over
            // it. The fixed-size kinds above get the offset of their first content byte.
            return text(marker, offset);
        case 0x8:
            return uid(marker, offset + 1);
        case 0xA:
            return array(marker, offset, depth);
        case 0xD:
            return dictionary(marker, offset, depth);
        default:
            return fail("unsupported object");
        }
    }

    // The low nibble is a power of two: 0 to 4 mean 1, 2, 4, 8 or 16 bytes.
    std::optional<Value> integer(std::uint8_t marker, std::uint64_t offset)
    {
        const unsigned power = marker & 0x0F;
        if (power > 4)
            return fail("bad integer size");
        const std::size_t width = std::size_t { 1 } << power;
        if (room(offset) < width)
            return fail("integer runs past the objects");
        const std::uint8_t* bytes = m_bytes.data() + offset;
        // Integers shorter than eight bytes are unsigned, so a single byte FF is 255. Eight-byte
        // ones are signed, and eight bytes of FF are -1.
        if (width < 8)
            return Value(static_cast<long long>(bigEndian(bytes, width)));
        if (width == 8)
            return Value(static_cast<long long>(static_cast<std::int64_t>(bigEndian(bytes, 8))));
        // Sixteen bytes: a value that fits 64 bits, written with its sign
        // extended (or zero-extended for the large unsigned ones).
        const std::uint64_t high = bigEndian(bytes, 8);
        const std::uint64_t low = bigEndian(bytes + 8, 8);
        // With an empty upper half the number is not negative. From 2^63 up it no longer fits a
        // signed 64-bit integer and is kept as an unsigned one.
        if (high == 0)
            return low > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ? Value(static_cast<unsigned long long>(low))
                                                                                               : Value(static_cast<long long>(low));
        // An upper half of all ones marks a negative number, but it fits 64 bits only when the top
        // bit of the lower half is set too; otherwise it lies below -2^63.
        if (high == std::numeric_limits<std::uint64_t>::max() && (low >> 63) != 0)
            return Value(static_cast<long long>(static_cast<std::int64_t>(low)));
        return fail("integer beyond 64 bits");
    }

    std::optional<Value> real(std::uint8_t marker, std::uint64_t offset)
    {
        const unsigned power = marker & 0x0F;
        if (power != 2 && power != 3)
            return fail("bad real size");
        const std::size_t width = std::size_t { 1 } << power;
        if (room(offset) < width)
            return fail("real runs past the objects");
        // bigEndian() has already put the bits in native order, so copying them into a float or
        // double gives the number on any host. The copy avoids reading one type through a pointer
        // to another.
        const std::uint64_t bits = bigEndian(m_bytes.data() + offset, width);
        if (width == 4) {
            const auto narrow = static_cast<std::uint32_t>(bits);
            float value = 0;
            std::memcpy(&value, &narrow, sizeof value);
            return Value(static_cast<double>(value));
        }
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return Value(value);
    }

    std::optional<Value> date(std::uint64_t offset)
    {
        if (room(offset) < 8)
            return fail("date runs past the objects");
        const std::uint64_t bits = bigEndian(m_bytes.data() + offset, 8);
        double seconds = 0;
        std::memcpy(&seconds, &bits, sizeof seconds);
        // Written as a negated comparison so that NaN is refused too. The bound also keeps the
        // conversion to an integer below defined.
        if (!(std::fabs(seconds) <= maximumDateSeconds))
            return fail("date out of range");
        // Rounds down rather than toward zero, so half a second before the epoch becomes
        // 2000-12-31T23:59:59Z.
        return Value(BinaryPropertyList::dateText(static_cast<std::int64_t>(std::floor(seconds))));
    }

    std::optional<Value> uid(std::uint8_t marker, std::uint64_t offset)
    {
        // Here the low nibble is the byte count less one, not a power of two: 0 means one byte and
        // 2 means three.
        const std::size_t width = std::size_t { (marker & 0x0Fu) } + 1;
        if (width > 8)
            return fail("bad uid size");
        if (room(offset) < width)
            return fail("uid runs past the objects");
        return Value(static_cast<unsigned long long>(bigEndian(m_bytes.data() + offset, width)));
    }

    // Data (0x4), ASCII strings (0x5) and UTF-16 strings (0x6).
    std::optional<Value> text(std::uint8_t marker, std::uint64_t offset)
    {
        const auto length = count(marker, offset);
        if (!length)
            return fail("bad length");
        const unsigned kind = marker >> 4;
        const std::uint64_t unitSize = kind == 0x6 ? 2 : 1;
        // The length counts characters, or two-byte units for UTF-16. Dividing the room keeps a
        // huge length from overflowing, and it makes the multiplication that follows exact.
        if (*length > room(offset) / unitSize)
            return fail("string or data runs past the objects");
        const std::uint64_t size = *length * unitSize;
        // The bytes are charged before anything is copied, so a string over the limit is refused
        // without being allocated. A UTF-16 string is charged for its two bytes per unit.
        if (!spend(size))
            return fail("more than " + std::to_string(m_limits.maximumBytes) + " bytes of strings and data");
        const std::uint8_t* begin = m_bytes.data() + offset;
        if (kind == 0x4)
            return Value(Value::Data(begin, begin + size));
        if (kind == 0x5)
            return Value(std::string(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(size)));
        return utf16(begin, static_cast<std::size_t>(*length));
    }

    // Converts big-endian UTF-16 to UTF-8. An unpaired surrogate has no valid UTF-8 form and fails
    // the whole read.
    std::optional<Value> utf16(const std::uint8_t* units, std::size_t length)
    {
        std::string out;
        out.reserve(length);
        for (std::size_t index = 0; index < length; ++index) {
            std::uint32_t code = static_cast<std::uint32_t>(bigEndian(units + 2 * index, 2));
            // The low half of a valid pair is skipped together with its high half, so a low
            // surrogate met here has no partner.
            if (code >= 0xDC00 && code <= 0xDFFF)
                return fail("unpaired surrogate in a string");
            if (code >= 0xD800 && code <= 0xDBFF) {
                if (index + 1 >= length)
                    return fail("unpaired surrogate in a string");
                const auto low = static_cast<std::uint32_t>(bigEndian(units + 2 * (index + 1), 2));
                if (low < 0xDC00 || low > 0xDFFF)
                    return fail("unpaired surrogate in a string");
                // Each half gives ten bits: D83D DE00 becomes 10000 + F400 + 200, which is U+1F600
                // in hexadecimal.
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                ++index;
            }
            appendUTF8(out, code);
        }
        return Value(std::move(out));
    }

    std::optional<Value> array(std::uint8_t marker, std::uint64_t offset, std::size_t depth)
    {
        const auto length = count(marker, offset);
        // This check lets the loop read its references without further bounds checks. It also
        // limits the length, since every item needs at least one byte of reference.
        if (!length || *length > room(offset) / m_referenceSize)
            return fail("array runs past the objects");
        Value::Array items;
        // The reservation stops at the value limit, because a longer array fails before it is
        // filled.
        items.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(*length, m_limits.maximumValues)));
        for (std::uint64_t position = 0; position < *length; ++position) {
            const auto index = reference(offset + position * m_referenceSize);
            if (!index)
                return fail("reference outside the offset table");
            auto item = object(*index, depth + 1);
            // The failing call has already recorded its reason.
            if (!item)
                return std::nullopt;
            items.push_back(std::move(*item));
        }
        return Value(std::move(items));
    }

    std::optional<Value> dictionary(std::uint8_t marker, std::uint64_t offset, std::size_t depth)
    {
        const auto length = count(marker, offset);
        // Each entry takes two references. Dividing twice avoids doubling a length that could
        // overflow.
        if (!length || *length > room(offset) / m_referenceSize / 2)
            return fail("dictionary runs past the objects");
        Value::Dictionary entries;
        for (std::uint64_t position = 0; position < *length; ++position) {
            const auto keyIndex = reference(offset + position * m_referenceSize);
            // The keys' references come first and the values' after them: with three entries, the
            // first key is reference 0 and its value reference 3.
            const auto valueIndex = reference(offset + (*length + position) * m_referenceSize);
            if (!keyIndex || !valueIndex)
                return fail("reference outside the offset table");
            // Keys go through object() like other values, so they count toward the value and byte
            // limits.
            auto key = object(*keyIndex, depth + 1);
            if (!key)
                return std::nullopt;
            const std::string* name = key->text();
            if (!name)
                return fail("dictionary key that is not a string");
            if (name->find('\0') != std::string::npos)
                return fail("dictionary key holding a NUL character");
            auto item = object(*valueIndex, depth + 1);
            if (!item)
                return std::nullopt;
            // When a key appears twice the later value replaces the earlier one, though both have
            // been counted.
            entries.insert_or_assign(*name, std::move(*item));
        }
        return Value(std::move(entries));
    }

    std::span<const std::uint8_t> m_bytes;
    // The limits and the failure text belong to the caller and must outlive the reader.
    const BinaryPropertyList::Limits& m_limits;
    std::string& m_failure;
    std::size_t m_offsetSize = 0;
    std::size_t m_referenceSize = 0;
    std::uint64_t m_objectCount = 0;
    std::uint64_t m_tableOffset = 0;
    // Counts objects decoded, including the ones that then fail.
    std::size_t m_valuesMade = 0;
    std::size_t m_bytesMade = 0;
};

} // namespace

bool BinaryPropertyList::hasSignature(std::span<const std::uint8_t> bytes)
{
    // The size is compared first, so shorter data is never read past its end.
    return bytes.size() >= headerSize && std::equal(std::begin(signature), std::end(signature), bytes.begin());
}

// The signature is checked here and not again by the reader, which takes the header as given.
std::optional<Value> BinaryPropertyList::read(std::span<const std::uint8_t> bytes, const Limits& limits, std::string& failure)
{
    if (!hasSignature(bytes)) {
        failure = "not a binary property list";
        return std::nullopt;
    }
    return Reader(bytes, limits, failure).run();
}

std::string BinaryPropertyList::dateText(std::int64_t secondsSinceReference)
{
    // Second 0 becomes Unix time 978307200, the start of 2001.
    const auto unixSeconds = static_cast<std::time_t>(secondsSinceReference + referenceDateOffset);
    std::tm parts {};
    // The reentrant call keeps its result in the local variable, so threads do not share a buffer.
    // A year that does not fit gives an empty text.
    if (!gmtime_r(&unixSeconds, &parts))
        return {};
    char buffer[64];
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return std::string(buffer, length);
}

} // namespace platform
