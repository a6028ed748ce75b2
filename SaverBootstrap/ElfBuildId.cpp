#include "SaverBootstrap/ElfBuildId.h"

#include <elf.h>

#include <cstring>
#include <map>
#include <vector>

namespace hv {

namespace {

constexpr std::uint64_t headerSize = sizeof(Elf64_Ehdr);
constexpr std::uint64_t programHeaderSize = sizeof(Elf64_Phdr);
constexpr std::uint64_t sectionHeaderSize = sizeof(Elf64_Shdr);
constexpr std::uint64_t noteHeaderSize = sizeof(Elf64_Nhdr);
constexpr std::uint8_t gnuName[] = { 'G', 'N', 'U', '\0' };

static_assert(headerSize == 64 && programHeaderSize == 56 && sectionHeaderSize == 64 && noteHeaderSize == 12);

// Every field of the images we read is little-endian.
std::optional<std::uint64_t> field(Bytes bytes, std::uint64_t offset, unsigned count)
{
    return readUnsigned(bytes, offset, count, false);
}

// Build-id notes found so far, keyed by where they stand (a file offset or a
// run-time address), so that a note reached through both its segment and its
// section counts once. The value is the note's text, or nothing when the note
// is not a 16-byte build id.
using BuildIdNotes = std::map<std::uint64_t, std::optional<std::string>>;

std::uint64_t alignUp(std::uint64_t value, std::uint64_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

bool isBuildIdNote(Bytes note, std::uint64_t nameSize, std::uint64_t type)
{
    return type == NT_GNU_BUILD_ID && nameSize == sizeof(gnuName)
        && std::memcmp(note.data() + noteHeaderSize, gnuName, sizeof(gnuName)) == 0;
}

// Walks the notes of one note segment or section. Notes are padded to 4 bytes,
// or to 8 in a region aligned to 8. Fails on a note that runs past the region.
bool collectNotes(Bytes region, std::uint64_t regionAlignment, std::uint64_t key, BuildIdNotes& notes)
{
    const std::uint64_t alignment = regionAlignment == 8 ? 8 : 4;
    std::uint64_t cursor = 0;
    while (cursor < region.size()) {
        const Bytes note = region.subspan(cursor);
        const auto nameSize = field(note, 0, 4);
        const auto descriptorSize = field(note, 4, 4);
        const auto type = field(note, 8, 4);
        if (!nameSize || !descriptorSize || !type)
            return false;
        // Both sizes are 32-bit, so none of these sums can wrap.
        const std::uint64_t descriptorOffset = alignUp(noteHeaderSize + *nameSize, alignment);
        if (!rangeInside(note.size(), descriptorOffset, *descriptorSize))
            return false;
        if (isBuildIdNote(note, *nameSize, *type)) {
            const Bytes descriptor = note.subspan(descriptorOffset, *descriptorSize);
            notes[key + cursor] = descriptor.size() == ElfBuildId::buildIdSize
                ? std::optional<std::string>(hexText(descriptor))
                : std::nullopt;
        }
        // The padding after the last note may be left out of the region.
        cursor += alignUp(descriptorOffset + *descriptorSize, alignment);
    }
    return true;
}

std::optional<std::string> onlyBuildId(const BuildIdNotes& notes)
{
    if (notes.size() != 1)
        return std::nullopt;
    return notes.begin()->second;
}

// The identification bytes and the machine of the file header.
bool headerMatches(Bytes bytes, std::uint16_t machine)
{
    if (bytes.size() < headerSize || !ElfBuildId::hasElfMagic(bytes))
        return false;
    return bytes[EI_CLASS] == ELFCLASS64 && bytes[EI_DATA] == ELFDATA2LSB && bytes[EI_VERSION] == EV_CURRENT
        && field(bytes, 18, 2) == machine && field(bytes, 52, 2) == headerSize;
}

// One header table (program or section headers) of a file.
struct Table {
    std::uint64_t offset = 0;
    std::uint64_t count = 0;
    std::uint64_t entrySize = 0;

    std::uint64_t entry(std::uint64_t index) const { return offset + index * entrySize; }
};

// A table lies wholly inside a file of `length` bytes and has entries of the
// expected size.
std::optional<Table> table(std::uint64_t length, std::uint64_t offset, std::uint64_t entrySize, std::uint64_t count, std::uint64_t expectedEntrySize)
{
    if (count == 0)
        return Table {};
    // count is 16-bit, so the product cannot wrap.
    if (entrySize != expectedEntrySize || !rangeInside(length, offset, count * entrySize))
        return std::nullopt;
    return Table { offset, count, entrySize };
}

// Extended numbering (the real count kept in the first section header) is
// not read: such an image gives nothing.
std::optional<Table> programHeaderTable(Bytes header, std::uint64_t length)
{
    const auto offset = field(header, 32, 8);
    const auto entrySize = field(header, 54, 2);
    const auto count = field(header, 56, 2);
    if (!offset || !entrySize || !count || *count == PN_XNUM)
        return std::nullopt;
    return table(length, *offset, *entrySize, *count, programHeaderSize);
}

std::optional<Table> sectionHeaderTable(Bytes header, std::uint64_t length)
{
    const auto offset = field(header, 40, 8);
    const auto entrySize = field(header, 58, 2);
    const auto count = field(header, 60, 2);
    if (!offset || !entrySize || !count || (*count == 0 && *offset != 0))
        return std::nullopt;
    return table(length, *offset, *entrySize, *count, sectionHeaderSize);
}

// The file bytes of one segment or section, which must lie inside the file.
struct Region {
    std::uint64_t type = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t alignment = 0;
};

// Where a program or section header keeps the fields of its region.
struct RegionLayout {
    unsigned type;
    unsigned offset;
    unsigned size;
    unsigned alignment;
};
constexpr RegionLayout segmentLayout { 0, 8, 32, 48 };
constexpr RegionLayout sectionLayout { 4, 24, 32, 48 };

std::optional<Region> regionAt(Bytes bytes, std::uint64_t entry, const RegionLayout& layout)
{
    const auto type = field(bytes, entry + layout.type, 4);
    const auto offset = field(bytes, entry + layout.offset, 8);
    const auto size = field(bytes, entry + layout.size, 8);
    const auto alignment = field(bytes, entry + layout.alignment, 8);
    if (!type || !offset || !size || !alignment)
        return std::nullopt;
    return Region { *type, *offset, *size, *alignment };
}

// The entries of a header table, read from the file in one piece.
std::optional<std::vector<std::uint8_t>> tableBytes(const ElfBuildId::FileReader& file, const Table& t)
{
    if (t.count == 0)
        return std::vector<std::uint8_t> {};
    return file.read(t.offset, t.count * t.entrySize);
}

// Adds the notes of a note segment or section, read at its offset.
bool readNotes(const ElfBuildId::FileReader& file, const Region& region, BuildIdNotes& notes)
{
    const auto bytes = file.read(region.offset, region.size);
    return bytes && collectNotes(*bytes, region.alignment, region.offset, notes);
}

// Every segment's file bytes lie inside the file; note segments add their notes.
bool readSegments(const ElfBuildId::FileReader& file, const Table& segments, BuildIdNotes& notes)
{
    const auto entries = tableBytes(file, segments);
    if (!entries)
        return false;
    for (std::uint64_t i = 0; i < segments.count; ++i) {
        const auto segment = regionAt(*entries, i * segments.entrySize, segmentLayout);
        if (!segment || !rangeInside(file.size(), segment->offset, segment->size))
            return false;
        if (segment->type == PT_NOTE && !readNotes(file, *segment, notes))
            return false;
    }
    return true;
}

// Every section that occupies file bytes lies inside the file; note sections
// add their notes.
bool readSections(const ElfBuildId::FileReader& file, const Table& sections, BuildIdNotes& notes)
{
    const auto entries = tableBytes(file, sections);
    if (!entries)
        return false;
    for (std::uint64_t i = 0; i < sections.count; ++i) {
        const auto section = regionAt(*entries, i * sections.entrySize, sectionLayout);
        if (!section)
            return false;
        if (section->type == SHT_NULL || section->type == SHT_NOBITS)
            continue;
        if (!rangeInside(file.size(), section->offset, section->size))
            return false;
        if (section->type == SHT_NOTE && !readNotes(file, *section, notes))
            return false;
    }
    return true;
}

// A file held in memory.
class BufferReader final : public ElfBuildId::FileReader {
public:
    explicit BufferReader(Bytes bytes) : m_bytes(bytes) { }
    std::uint64_t size() const override { return m_bytes.size(); }
    std::optional<std::vector<std::uint8_t>> read(std::uint64_t offset, std::uint64_t count) const override
    {
        if (!rangeInside(m_bytes.size(), offset, count))
            return std::nullopt;
        const Bytes part = m_bytes.subspan(offset, count);
        return std::vector<std::uint8_t>(part.begin(), part.end());
    }

private:
    Bytes m_bytes;
};

} // namespace

bool ElfBuildId::hasElfMagic(Bytes bytes)
{
    return bytes.size() >= SELFMAG && std::memcmp(bytes.data(), ELFMAG, SELFMAG) == 0;
}

std::optional<std::uint16_t> ElfBuildId::machineOfCpuType(std::uint32_t cpuType)
{
    switch (cpuType) {
    case 0x01000007:
        return EM_X86_64;
    case 0x0100000C:
        return EM_AARCH64;
    default:
        return std::nullopt;
    }
}

std::optional<std::string> ElfBuildId::fromFile(Bytes bytes, std::uint16_t machine)
{
    return fromFile(BufferReader(bytes), machine);
}

std::optional<std::string> ElfBuildId::fromFile(const FileReader& file, std::uint16_t machine)
{
    if (file.size() < headerSize)
        return std::nullopt;
    const auto header = file.read(0, headerSize);
    if (!header || !headerMatches(*header, machine))
        return std::nullopt;
    const auto segments = programHeaderTable(*header, file.size());
    const auto sections = sectionHeaderTable(*header, file.size());
    if (!segments || !sections)
        return std::nullopt;
    BuildIdNotes notes;
    if (!readSegments(file, *segments, notes) || !readSections(file, *sections, notes))
        return std::nullopt;
    return onlyBuildId(notes);
}

std::optional<std::string> ElfBuildId::fromResident(const platform::LoadedImage& image, std::uint16_t machine)
{
    if (!image.header || !image.programHeaders)
        return std::nullopt;
    // The loader mapped the image, so its header and note segments are
    // trusted to be readable; they are copied to respect alignment.
    std::uint8_t header[headerSize];
    std::memcpy(header, image.header, sizeof(header));
    if (!headerMatches(Bytes(header), machine))
        return std::nullopt;
    const auto* table = static_cast<const std::uint8_t*>(image.programHeaders);
    BuildIdNotes notes;
    for (std::size_t i = 0; i < image.programHeaderCount; ++i) {
        Elf64_Phdr segment;
        std::memcpy(&segment, table + i * sizeof(segment), sizeof(segment));
        if (segment.p_type != PT_NOTE)
            continue;
        const std::uintptr_t start = image.loadBias + segment.p_vaddr;
        const auto* mapped = reinterpret_cast<const std::uint8_t*>(start);
        const std::vector<std::uint8_t> region(mapped, mapped + segment.p_filesz);
        if (!collectNotes(region, segment.p_align, start, notes))
            return std::nullopt;
    }
    return onlyBuildId(notes);
}

} // namespace hv
