#pragma once

#include "Platform/Loader/LoadedImage.h"
#include "SaverBootstrap/ByteReading.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hv {

// The identity of an ELF image: its GNU build-id note (NT_GNU_BUILD_ID, named
// "GNU"), which the collection's images carry as a 16-byte MD5 digest. Only
// 64-bit little-endian images for the requested machine are read, and only an
// image that can be taken apart completely, with exactly one build-id note of
// exactly 16 bytes, has an identity; anything else gives nothing.
// Keeps no state. [any thread]
class ElfBuildId {
public:
    // The parts of an image file the reader asks for: its length and the
    // bytes of ranges that lie inside it (the headers and the notes), so that
    // an image on disk is never read whole.
    class FileReader {
    public:
        virtual ~FileReader() = default;
        virtual std::uint64_t size() const = 0;
        // The `count` bytes at `offset`, a range inside the file; nothing
        // when they cannot all be read.
        virtual std::optional<std::vector<std::uint8_t>> read(std::uint64_t offset, std::uint64_t count) const = 0;
    };

    ElfBuildId() = delete;

    static constexpr std::uint64_t buildIdSize = 16;

    // True when the buffer starts with the ELF magic.
    [[nodiscard]] static bool hasElfMagic(Bytes bytes);

    // The ELF machine of a Mach-O CPU type (64-bit x86 and 64-bit ARM);
    // nothing for any other CPU type.
    [[nodiscard]] static std::optional<std::uint16_t> machineOfCpuType(std::uint32_t cpuType);

    // From an image file held in `bytes`: the build-id note may stand in a
    // note segment, a note section or both (the same note counted once).
    // The build id as 32 upper-case hexadecimal digits.
    [[nodiscard]] static std::optional<std::string> fromFile(Bytes bytes, std::uint16_t machine);
    // The same, reading only the file header, the header tables and the note
    // segments and sections, each at its offset.
    [[nodiscard]] static std::optional<std::string> fromFile(const FileReader& file, std::uint16_t machine);

    // From an image mapped into this process by the dynamic loader: only its
    // file header and the note segments its program headers name are read.
    [[nodiscard]] static std::optional<std::string> fromResident(const platform::LoadedImage& image, std::uint16_t machine);
};

} // namespace hv
