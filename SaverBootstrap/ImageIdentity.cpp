/*
 * Works out the 32-digit build identity of an executable image, either from a file or from an
 * image already mapped into the process. `disk` and `resident` look at the first four bytes: ELF
 * goes to ElfBuildId, while Mach-O goes through `uuid` to `thin`, by way of `universal` when a
 * file holds several slices. `loaded` and `loadedExecutable` pick images by framework name or by
 * resolved path and pass them to `resident`. A failed check ends in an empty optional, so a caller
 * cannot tell a malformed image from one without an identity.
 */
#include "SaverBootstrap/ImageIdentity.h"

#include "Platform/Loader/LoadedImages.h"
#include "SaverBootstrap/ElfBuildId.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace hv {

namespace {

// Mach-O: the 64-bit header's magic, its size, and the UUID load command.
constexpr std::uint32_t thinMagic = 0xFEEDFACF;
constexpr std::uint64_t thinHeaderSize = 32;
constexpr std::uint64_t uuidCommand = 0x1B;
// The command and size fields take 8 bytes, the UUID the other 16.
constexpr std::uint64_t uuidCommandSize = 24;
constexpr std::uint64_t loadCommandAlignment = 8;

// Universal files: the magic, read big-endian, selects the slice entry size
// and the byte order of the rest of the header and table.
struct UniversalForm {
    std::uint32_t magic;
    std::uint64_t entrySize;
    bool big;
};
// The last two rows are the first two with their bytes reversed: a file starting BE BA FE CA reads
// big-endian as 0xBEBAFECA, so its later fields are little-endian. The 32-byte entries hold 8-byte
// offsets and sizes, the 20-byte ones 4-byte.
constexpr UniversalForm universalForms[] = {
    { 0xCAFEBABE, 20, true },
    { 0xCAFEBABF, 32, true },
    { 0xBEBAFECA, 20, false },
    { 0xBFBAFECA, 32, false },
};
constexpr std::uint64_t universalHeaderSize = 8;
// Bounds the table walk and the pairwise overlap test, at most 64 * 63 / 2 = 2016 comparisons.
constexpr std::uint64_t maximumSliceCount = 64;

std::optional<UniversalForm> universalForm(std::uint64_t magic)
{
    for (const UniversalForm& form : universalForms) {
        if (form.magic == magic)
            return form;
    }
    return std::nullopt;
}

struct ByteRange {
    std::uint64_t offset;
    std::uint64_t size;

    // Ranges that merely touch do not overlap. Both ends lie inside the buffer,
    // so the sums cannot wrap.
    bool overlaps(const ByteRange& other) const
    {
        // For 100 to 150 against 150 to 160 the second test is 150 < 150, so they do not overlap.
        return offset < other.offset + other.size && other.offset < offset + size;
    }
};

// Reads `count` bytes at `offset`, all of them or nothing.
bool readAt(int descriptor, std::uint64_t offset, std::uint8_t* out, std::size_t count)
{
    std::size_t filled = 0;
    while (filled < count) {
        // A short read continues at `offset + filled`. pread leaves the descriptor's own file
        // offset alone.
        const ssize_t got = ::pread(descriptor, out + filled, count - filled, static_cast<off_t>(offset + filled));
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means that the file ended before `count` bytes were there, which is a failure here.
        if (got <= 0)
            return false;
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

// A regular file of at most `limit` bytes, opened non-blocking so that a FIFO
// cannot stall the caller before it is refused.
class ImageFile final : public ElfBuildId::FileReader {
public:
    static std::optional<ImageFile> open(const std::filesystem::path& path, std::uint64_t limit)
    {
        // The object owns the descriptor before the checks run, so the early return closes it
        // through the destructor.
        ImageFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        struct stat status {};
        if (file.m_descriptor < 0 || ::fstat(file.m_descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0
            || static_cast<std::uint64_t>(status.st_size) > limit)
            return std::nullopt;
        file.m_size = static_cast<std::uint64_t>(status.st_size);
        return file;
    }
    // The source is left with -1, which the destructor skips, so the descriptor is closed once, by
    // its last owner.
    ImageFile(ImageFile&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)), m_size(other.m_size) { }
    ImageFile& operator=(ImageFile&&) = delete;
    ~ImageFile() override
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }

    std::uint64_t size() const override { return m_size; }

    std::optional<std::vector<std::uint8_t>> read(std::uint64_t offset, std::uint64_t count) const override
    {
        // Tested before the allocation, so `count` cannot exceed the file size, which `open` has
        // already limited.
        if (!rangeInside(m_size, offset, count))
            return std::nullopt;
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
        if (!readAt(m_descriptor, offset, bytes.data(), bytes.size()))
            return std::nullopt;
        return bytes;
    }

    // The whole file. One that turns out longer than its size said is being
    // rewritten and is not read.
    std::optional<std::vector<std::uint8_t>> readAll() const
    {
        // Unlike `read`, this uses the descriptor's own file offset; without the rewind a second
        // call would start at the end.
        if (::lseek(m_descriptor, 0, SEEK_SET) != 0)
            return std::nullopt;
        // The extra byte reveals growth: for a size of 100, filling all 101 bytes means refusal. A
        // file that has shrunk gives its shorter contents, which the parser then judges.
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(m_size) + 1);
        std::size_t filled = 0;
        while (filled < buffer.size()) {
            const ssize_t got = ::read(m_descriptor, buffer.data() + filled, buffer.size() - filled);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return std::nullopt;
            if (got == 0)
                break;
            filled += static_cast<std::size_t>(got);
        }
        if (filled > m_size)
            return std::nullopt;
        buffer.resize(filled);
        return buffer;
    }

private:
    explicit ImageFile(int descriptor) : m_descriptor(descriptor) { }

    int m_descriptor = -1;
    std::uint64_t m_size = 0;
};

std::string resolvedPath(const std::filesystem::path& path)
{
    std::error_code error;
    // A path whose last parts do not exist still resolves. On an error the text is only
    // normalized, without following links.
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? path.lexically_normal().string() : resolved.string();
}

bool isFrameworkExecutable(const std::string& path, std::string_view name)
{
    const std::string folder = "/" + std::string(name) + ".framework/";
    const std::size_t lastSlash = path.rfind('/');
    const std::string_view lastComponent = lastSlash == std::string::npos
        ? std::string_view(path)
        : std::string_view(path).substr(lastSlash + 1);
    // For the name `Kit`, "/L/Kit.framework/Versions/A/Kit" matches, but "/L/Kit.framework/Helper"
    // and "/L/Kit" do not.
    return path.find(folder) != std::string::npos && lastComponent == name;
}

} // namespace

std::optional<std::uint64_t> ImageIdentity::integer(Bytes bytes, std::uint64_t offset, unsigned count, bool big)
{
    return readUnsigned(bytes, offset, count, big);
}

std::optional<std::string> ImageIdentity::uuid(Bytes bytes, std::uint32_t cpu)
{
    if (bytes.size() < 4)
        return std::nullopt;
    if (ElfBuildId::hasElfMagic(bytes)) {
        const auto machine = ElfBuildId::machineOfCpuType(cpu);
        return machine ? ElfBuildId::fromFile(bytes, *machine) : std::nullopt;
    }
    // Read little-endian, so a big-endian 64-bit Mach-O header does not match here, and
    // `universal` has no form for it either.
    if (integer(bytes, 0, 4, false) == thinMagic)
        return thin(bytes, 0, bytes.size(), cpu);
    return universal(bytes, cpu);
}

std::optional<std::string> ImageIdentity::universal(Bytes bytes, std::uint32_t cpu)
{
    const auto magic = integer(bytes, 0, 4, true);
    const auto form = magic ? universalForm(*magic) : std::nullopt;
    if (!form)
        return std::nullopt;
    const auto sliceCount = integer(bytes, 4, 4, form->big);
    if (!sliceCount || *sliceCount < 1 || *sliceCount > maximumSliceCount)
        return std::nullopt;
    // The count in bytes 4 to 7 could be read, so the buffer has at least 8 bytes and the
    // subtraction cannot wrap. With 100 bytes and 20-byte entries, (100 - 8) / 20 = 4 slices fit.
    if ((bytes.size() - universalHeaderSize) / form->entrySize < *sliceCount)
        return std::nullopt;
    const std::uint64_t tableEnd = universalHeaderSize + *sliceCount * form->entrySize;
    const bool wide = form->entrySize == 32;

    std::vector<ByteRange> ranges;
    std::optional<ByteRange> match;
    for (std::uint64_t i = 0; i < *sliceCount; ++i) {
        const std::uint64_t entry = universalHeaderSize + i * form->entrySize;
        const auto sliceCpu = integer(bytes, entry, 4, form->big);
        // CPU type and subtype take the first 8 bytes of an entry. The size follows the offset, at
        // 12, or at 16 when the offset is 8 bytes wide.
        const auto offset = integer(bytes, entry + 8, wide ? 8 : 4, form->big);
        const auto size = integer(bytes, entry + (wide ? 16 : 12), wide ? 8 : 4, form->big);
        if (!sliceCpu || !offset || !size)
            return std::nullopt;
        // The offset is compared with the buffer size before it is subtracted from it, so the last
        // test cannot wrap. A slice must start after the table and have room for a Mach-O header.
        if (*offset < tableEnd || bytes.size() < *offset || *size < thinHeaderSize || *size > bytes.size() - *offset)
            return std::nullopt;
        const ByteRange range { *offset, *size };
        for (const ByteRange& earlier : ranges) {
            if (range.overlaps(earlier))
                return std::nullopt;
        }
        ranges.push_back(range);
        if (*sliceCpu == cpu) {
            // Two slices for one processor are ambiguous, whatever they carry.
            if (match)
                return std::nullopt;
            // The walk goes on after a match, so a malformed or overlapping later entry still
            // refuses the whole file.
            match = range;
        }
    }
    if (!match)
        return std::nullopt;
    // `thin` compares the CPU type in the slice's own header with `cpu`, so a table entry that
    // disagrees with its slice gives nothing.
    return thin(bytes, match->offset, match->size, cpu);
}

std::optional<std::string> ImageIdentity::thin(Bytes bytes, std::uint64_t offset, std::uint64_t size, std::uint32_t cpu)
{
    // The callers hand in a range inside the buffer; the reads below stay
    // inside that range because every size is checked against it first.
    if (size < thinHeaderSize || !rangeInside(bytes.size(), offset, size))
        return std::nullopt;
    if (integer(bytes, offset, 4, false) != thinMagic || integer(bytes, offset + 4, 4, false) != cpu)
        return std::nullopt;
    const auto commandCount = integer(bytes, offset + 16, 4, false);
    const auto commandsSize = integer(bytes, offset + 20, 4, false);
    if (!commandCount || !commandsSize)
        return std::nullopt;
    // A command takes at least 8 bytes, so 800 bytes of commands allow at most 100 of them. This
    // bounds the loop below, whatever count the header claims.
    if (*commandsSize > size - thinHeaderSize || *commandCount > *commandsSize / loadCommandAlignment)
        return std::nullopt;

    // Both are positions in the whole buffer, not in the slice. The size check in the loop keeps
    // `cursor` from passing `end`, on which the unsigned `end - cursor` depends.
    std::uint64_t cursor = offset + thinHeaderSize;
    const std::uint64_t end = cursor + *commandsSize;
    std::optional<std::string> identity;
    for (std::uint64_t i = 0; i < *commandCount; ++i) {
        if (end - cursor < 8)
            return std::nullopt;
        const auto command = integer(bytes, cursor, 4, false);
        const auto commandSize = integer(bytes, cursor + 4, 4, false);
        if (!command || !commandSize)
            return std::nullopt;
        if (*commandSize < 8 || *commandSize % loadCommandAlignment != 0 || *commandSize > end - cursor)
            return std::nullopt;
        if (*command == uuidCommand) {
            // A second UUID command refuses the image, even if it repeats the same bytes.
            if (*commandSize != uuidCommandSize || identity)
                return std::nullopt;
            identity = hexText(bytes.subspan(cursor + 8, 16));
        }
        cursor += *commandSize;
    }
    // The commands must fill their declared size exactly; leftover bytes refuse an image even when
    // its UUID was found.
    if (cursor != end)
        return std::nullopt;
    return identity;
}

std::optional<std::string> ImageIdentity::disk(const std::filesystem::path& url)
{
    const auto file = ImageFile::open(url, maximumFileSize);
    if (!file)
        return std::nullopt;
    // An ELF image is read at the offsets its headers give; a Mach-O file,
    // whose load commands follow its header, is read whole.
    const auto magic = file->size() >= 4 ? file->read(0, 4) : std::nullopt;
    // A file under 4 bytes has no `magic`; it takes the path below and is refused by `uuid`.
    if (magic && ElfBuildId::hasElfMagic(*magic)) {
        const auto machine = ElfBuildId::machineOfCpuType(cpuType);
        return machine ? ElfBuildId::fromFile(*file, *machine) : std::nullopt;
    }
    const auto contents = file->readAll();
    if (!contents)
        return std::nullopt;
    return uuid(*contents, cpuType);
}

std::optional<std::string> ImageIdentity::resident(const platform::LoadedImage& image)
{
    if (!image.header)
        return std::nullopt;
    // The loader mapped the header, so its size of load commands is trusted.
    const auto* header = static_cast<const std::uint8_t*>(image.header);
    std::uint32_t magic = 0;
    std::memcpy(&magic, header, sizeof(magic));
    if (magic == thinMagic) {
        std::uint32_t commandsSize = 0;
        std::memcpy(&commandsSize, header + 20, sizeof(commandsSize));
        // The UUID stands inside its load command, so header and commands are all that `thin`
        // needs. With 1000 bytes of commands the copy has 1032, which just meets its test against
        // `size - thinHeaderSize`.
        const std::vector<std::uint8_t> copy(header, header + thinHeaderSize + commandsSize);
        return uuid(copy, cpuType);
    }
    if (ElfBuildId::hasElfMagic(Bytes(header, 4))) {
        const auto machine = ElfBuildId::machineOfCpuType(cpuType);
        return machine ? ElfBuildId::fromResident(image, *machine) : std::nullopt;
    }
    return std::nullopt;
}

std::vector<std::string> ImageIdentity::loaded(std::string_view name)
{
    return loaded(name, platform::LoadedImages::all());
}

// Repeated identities are kept, one for each matching image. An empty result can mean that nothing
// matched or that no match had an identity.
std::vector<std::string> ImageIdentity::loaded(std::string_view name, std::span<const platform::LoadedImage> images)
{
    std::vector<std::string> identities;
    for (const platform::LoadedImage& image : images) {
        if (!image.path || !image.header || !isFrameworkExecutable(*image.path, name))
            continue;
        if (auto identity = resident(image))
            identities.push_back(std::move(*identity));
    }
    return identities;
}

std::vector<std::string> ImageIdentity::loadedExecutable(const std::filesystem::path& url)
{
    return loadedExecutable(url, platform::LoadedImages::all());
}

std::vector<std::string> ImageIdentity::loadedExecutable(const std::filesystem::path& url, std::span<const platform::LoadedImage> images)
{
    // Both sides go through `resolvedPath`, so a path by way of Versions/Current equals one by way
    // of Versions/A when the link leads there.
    const std::string target = resolvedPath(url);
    std::vector<std::string> identities;
    for (const platform::LoadedImage& image : images) {
        if (!image.path || !image.header || resolvedPath(*image.path) != target)
            continue;
        if (auto identity = resident(image))
            identities.push_back(std::move(*identity));
    }
    return identities;
}

} // namespace hv
