/*
 * Builds small Mach-O, universal and ELF images in memory, with identities and layouts chosen by
 * the caller. Everything rests on put, which writes one integer in either byte order and grows the
 * buffer when needed; the builders use it for headers and tables, and append and pad the contents.
 * Optional fields replace a computed count, size or offset in the header without moving the
 * contents, so an image can contradict itself on purpose. The two offset readers at the end find
 * places in a finished ELF image.
 */
#include "ImageFixtures.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace hv::test {

namespace {

// Rounds up to a multiple: 21 with alignment 8 gives 28 / 8 * 8 = 24, and 24 stays 24. The
// alignment must not be zero.
std::size_t alignUp(std::size_t value, std::size_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

void append(ByteVector& bytes, const ByteVector& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

void padTo(ByteVector& bytes, std::size_t alignment)
{
    bytes.resize(alignUp(bytes.size(), alignment));
}

} // namespace

// Sixteen different bytes from one seed, so a shifted or reversed read is noticed. The sum wraps
// at 256: 0x10 gives 0x10, 0x21 and so on up to 0x0F.
ByteVector uuidBytes(std::uint8_t first)
{
    ByteVector bytes;
    for (unsigned i = 0; i < 16; ++i)
        bytes.push_back(static_cast<std::uint8_t>(first + i * 0x11));
    return bytes;
}

// The same bytes as 32 upper-case hex digits without dashes.
std::string uuidText(std::uint8_t first)
{
    std::string text;
    for (const std::uint8_t byte : uuidBytes(first)) {
        char digits[3];
        std::snprintf(digits, sizeof(digits), "%02X", byte);
        text += digits;
    }
    return text;
}

// Grows the buffer with zeros but never shrinks it, so fields may be written in any order and gaps
// read as zero. Bits beyond the width are dropped. For 0x01020304 in four bytes, big order stores
// 01 first and little order 04.
void put(ByteVector& bytes, std::size_t offset, unsigned width, std::uint64_t value, bool big)
{
    if (bytes.size() < offset + width)
        bytes.resize(offset + width);
    for (unsigned i = 0; i < width; ++i) {
        const unsigned shift = 8 * (big ? width - 1 - i : i);
        bytes[offset + i] = static_cast<std::uint8_t>(value >> shift);
    }
}

// The size counts the 8 bytes of command and size, so 24 holds the full identity and 20 cuts it to
// 12 bytes. It must be at least 8, as the subtraction is unsigned.
MachOCommand MachOCommand::uuid(std::uint8_t first, std::uint32_t size)
{
    ByteVector payload = uuidBytes(first);
    payload.resize(size - 8);
    return { 0x1B, size, payload };
}

// A size below 8 is allowed and gives a command that claims to be shorter than its own header.
MachOCommand MachOCommand::other(std::uint32_t size)
{
    return { 0x19, size, ByteVector(size >= 8 ? size - 8 : 0) };
}

ByteVector ThinImage::bytes() const
{
    ByteVector body;
    for (const MachOCommand& command : commands) {
        const std::size_t at = body.size();
        put(body, at, 4, command.command, big);
        put(body, at + 4, 4, command.size, big);
        append(body, command.payload);
    }
    ByteVector image;
    put(image, 0, 4, magic, big);
    put(image, 4, 4, cpu, big);
    put(image, 16, 4, commandCount.value_or(static_cast<std::uint32_t>(commands.size())), big);
    put(image, 20, 4, commandsSize.value_or(static_cast<std::uint32_t>(body.size())), big);
    // Writing this zero stretches the header to 32 bytes, so the commands start there.
    put(image, 28, 4, 0, big);
    append(image, body);
    // Trailing zeros come after the commands and are not counted in the header's size field.
    image.resize(image.size() + trailing);
    return image;
}

ByteVector Universal::bytes() const
{
    const bool wide = magic == 0xCAFEBABF || magic == 0xBFBAFECA;
    const bool big = magic == 0xCAFEBABE || magic == 0xCAFEBABF;
    const std::size_t entrySize = wide ? 32 : 20;
    ByteVector file;
    // The magic is always stored in big order; a swapped constant therefore yields a swapped file,
    // whose other fields are written little-endian to match.
    put(file, 0, 4, magic, true);
    put(file, 4, 4, sliceCount.value_or(static_cast<std::uint32_t>(slices.size())), big);
    // Room is reserved for the real slices even when sliceCount claims another number. Two narrow
    // entries end at 8 + 2 * 20 = 48, and two wide ones at 72, padded to 80 for the first image.
    std::size_t placed = 8 + slices.size() * entrySize;
    file.resize(placed);
    for (std::size_t i = 0; i < slices.size(); ++i) {
        const Slice& slice = slices[i];
        padTo(file, 16);
        const std::size_t at = file.size();
        append(file, slice.image);
        const std::size_t entry = 8 + i * entrySize;
        const std::uint64_t offset = slice.offset.value_or(at);
        const std::uint64_t size = slice.size.value_or(slice.image.size());
        put(file, entry, 4, slice.cpu, big);
        put(file, entry + 8, wide ? 8 : 4, offset, big);
        put(file, entry + (wide ? 16 : 12), wide ? 8 : 4, size, big);
    }
    return file;
}

// The size fields hold unpadded lengths, the name's including its final zero. For GNU the header
// and name take 12 + 4 = 16 bytes, so the descriptor follows without padding at alignment 4 or 8.
ByteVector elfNote(std::uint32_t type, const std::string& name, const ByteVector& descriptor, std::uint64_t alignment)
{
    ByteVector note;
    put(note, 0, 4, name.size() + 1);
    put(note, 4, 4, descriptor.size());
    put(note, 8, 4, type);
    note.insert(note.end(), name.begin(), name.end());
    note.push_back(0);
    padTo(note, alignment);
    append(note, descriptor);
    padTo(note, alignment);
    return note;
}

ByteVector buildIdNote(std::uint8_t first)
{
    return elfNote(3, "GNU", uuidBytes(first));
}

ByteVector ElfImage::bytes() const
{
    // The header and program header table get their space first, so segment contents can be
    // appended while their table entries are filled in.
    ByteVector file(programHeaderOffset + segments.size() * programHeaderSize);
    std::vector<std::size_t> segmentOffsets;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const ElfRegion& segment = segments[i];
        padTo(file, 8);
        segmentOffsets.push_back(file.size());
        const std::size_t header = programHeaderOffset + i * programHeaderSize;
        put(file, header, 4, segment.type);
        put(file, header + 4, 4, 4); // readable
        put(file, header + 8, 8, file.size());
        put(file, header + 16, 8, file.size());
        put(file, header + 24, 8, file.size());
        put(file, header + 32, 8, segment.contents.size());
        put(file, header + 40, 8, segment.contents.size());
        put(file, header + 48, 8, segment.alignment);
        append(file, segment.contents);
    }
    std::vector<std::pair<std::size_t, std::size_t>> sectionPlaces;
    for (const ElfRegion& section : sections) {
        // Such a section describes the bytes of an existing segment and adds none of its own; a
        // segment index out of range throws.
        if (section.sameAsSegment) {
            const std::size_t index = *section.sameAsSegment;
            sectionPlaces.emplace_back(segmentOffsets.at(index), segments.at(index).contents.size());
            continue;
        }
        padTo(file, 8);
        sectionPlaces.emplace_back(file.size(), section.contents.size());
        append(file, section.contents);
    }
    std::size_t sectionTable = 0;
    if (!sections.empty()) {
        padTo(file, 8);
        sectionTable = file.size();
        file.resize(file.size() + 64); // the null section
        for (std::size_t i = 0; i < sections.size(); ++i) {
            const std::size_t header = file.size();
            file.resize(header + 64);
            put(file, header + 4, 4, sections[i].type);
            put(file, header + 8, 8, 2); // allocated
            put(file, header + 24, 8, sectionPlaces[i].first);
            put(file, header + 32, 8, sectionPlaces[i].second);
            put(file, header + 48, 8, sections[i].alignment);
        }
    }
    const ByteVector identification { 0x7F, 'E', 'L', 'F', 2, 1, 1 };
    std::copy(identification.begin(), identification.end(), file.begin());
    put(file, 16, 2, 3); // shared object
    put(file, 18, 2, machine);
    put(file, 20, 4, 1);
    put(file, 32, 8, segments.empty() ? 0 : programHeaderOffset);
    put(file, 40, 8, sectionTable);
    put(file, 52, 2, 64);
    put(file, 54, 2, programHeaderSize);
    put(file, 56, 2, segments.size());
    put(file, 58, 2, 64);
    // The count includes the null section written ahead of the others; without sections both it
    // and the table offset are 0.
    put(file, 60, 2, sections.empty() ? 0 : sections.size() + 1);
    return file;
}

// Reads the little-endian offset back from the program header, so a caller can change a segment's
// contents in the finished bytes. A buffer too short for the field throws.
std::size_t ElfImage::segmentOffset(const ByteVector& bytes, std::size_t index) const
{
    std::size_t offset = 0;
    for (unsigned i = 0; i < 8; ++i)
        offset |= std::size_t(bytes.at(programHeaderOffset + index * programHeaderSize + 8 + i)) << (8 * i);
    return offset;
}

std::size_t ElfImage::sectionHeaderOffset(const ByteVector& bytes) const
{
    std::size_t offset = 0;
    for (unsigned i = 0; i < 8; ++i)
        offset |= std::size_t(bytes.at(40 + i)) << (8 * i);
    return offset;
}

} // namespace hv::test
