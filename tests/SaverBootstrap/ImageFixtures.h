#pragma once

// Small images built byte by byte for the identity reader's tests: thin Mach-O
// images, universal files and ELF images, each with knobs for the faults the
// reader must refuse.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hv::test {

using ByteVector = std::vector<std::uint8_t>;

constexpr std::uint32_t cpuX86_64 = 0x01000007;
constexpr std::uint32_t cpuArm64 = 0x0100000C;

// 16 UUID bytes starting at `first`, each 0x11 above the one before:
// 0x0A gives 0A 1B 2C 3D ….
ByteVector uuidBytes(std::uint8_t first);
// Their text as the reader gives it.
std::string uuidText(std::uint8_t first);

// Writes `value` as `width` bytes at `offset`, little- or big-endian, growing
// the buffer when needed.
void put(ByteVector& bytes, std::size_t offset, unsigned width, std::uint64_t value, bool big = false);

struct MachOCommand {
    std::uint32_t command = 0x19;
    std::uint32_t size = 8;
    ByteVector payload = {}; // written after the command word and size as given

    static MachOCommand uuid(std::uint8_t first, std::uint32_t size = 24);
    static MachOCommand other(std::uint32_t size);
};

struct ThinImage {
    std::uint32_t magic = 0xFEEDFACF;
    std::uint32_t cpu = cpuX86_64;
    bool big = false;
    std::vector<MachOCommand> commands = {};
    std::optional<std::uint32_t> commandCount = std::nullopt; // default: the number of commands
    std::optional<std::uint32_t> commandsSize = std::nullopt; // default: the bytes of the commands
    std::size_t trailing = 0;                  // zero bytes after the commands

    ByteVector bytes() const;
};

struct Slice {
    std::uint32_t cpu = cpuX86_64;
    ByteVector image = {};
    std::optional<std::uint64_t> offset = std::nullopt; // in the table; default: where the image is placed
    std::optional<std::uint64_t> size = std::nullopt;   // in the table; default: the image's length
};

struct Universal {
    std::uint32_t magic = 0xCAFEBABE; // as read big-endian
    std::vector<Slice> slices = {};
    std::optional<std::uint32_t> sliceCount = std::nullopt;

    ByteVector bytes() const;
};

// A note of an ELF image, padded to `alignment`.
ByteVector elfNote(std::uint32_t type, const std::string& name, const ByteVector& descriptor, std::uint64_t alignment = 4);
ByteVector buildIdNote(std::uint8_t first);

struct ElfRegion {
    std::uint32_t type = 4; // PT_NOTE for segments, SHT_NOTE (7) for sections
    std::uint64_t alignment = 4;
    ByteVector contents = {};
    // A section that covers the contents of an earlier segment instead of its own.
    std::optional<std::size_t> sameAsSegment = std::nullopt;
};

// A 64-bit little-endian ELF image: header, program headers, the segments'
// contents, the sections' contents and the section header table (with the
// null section first) when there are sections. Each segment's virtual address
// equals its file offset, so the image can also serve as its own mapping.
struct ElfImage {
    std::uint16_t machine = 62; // EM_X86_64
    std::vector<ElfRegion> segments = {};
    std::vector<ElfRegion> sections = {};

    ByteVector bytes() const;

    static constexpr std::size_t programHeaderOffset = 64;
    static constexpr std::size_t programHeaderSize = 56;
    std::size_t segmentOffset(const ByteVector& bytes, std::size_t index) const;
    std::size_t sectionHeaderOffset(const ByteVector& bytes) const;
};

} // namespace hv::test
