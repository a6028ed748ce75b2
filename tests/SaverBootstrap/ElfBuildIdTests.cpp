/*
 * Checks how an image's identity, the 16 bytes of its GNU build id as uppercase hexadecimal text,
 * is read from bytes in memory, from a file on disk and from an image already loaded. The table
 * starts from a small valid ELF fixture and alters it case by case; the same cases go through the
 * in-memory reader and, where the processor type matches, the disk reader. Exactly one build id
 * gives an identity, while damage, truncation or a second id gives nothing. The last tests repeat
 * this on real images and compare with an independent scan of the file.
 */
#include "SaverBootstrap/ElfBuildId.h"
#include "SaverBootstrap/ImageIdentity.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

namespace hv::test::ElfBuildIdTests {
namespace {

namespace fs = std::filesystem;

constexpr std::uint16_t machineAarch64 = 183;
constexpr std::uint32_t noteSection = 7;

// A property note aligned to 8 beside the build id, as the linker lays them out.
ElfImage typicalImage()
{
    // The sections have no contents of their own; each names by index the segment whose bytes it
    // covers. The build id can thus be reached by two routes, through its segment and through its
    // section, and must still count as one.
    ElfImage image;
    image.segments = {
        { 4, 8, elfNote(5, "GNU", ByteVector(16, 1), 8) },
        { 4, 4, buildIdNote(0x0A) },
    };
    image.sections = {
        { noteSection, 8, {}, 0 },
        { noteSection, 4, {}, 1 },
    };
    return image;
}

// Changes the description before it is laid out, so the headers written afterwards agree with the
// new contents. Use patched for headers that must disagree with the file.
ElfImage imageWith(std::function<void(ElfImage&)> change)
{
    ElfImage image = typicalImage();
    change(image);
    return image;
}

// Edits the finished bytes, so a header can claim something the file does not hold. The image is
// passed along so that a change can look up where a part was placed.
ByteVector patched(const ElfImage& image, std::function<void(ByteVector&, const ElfImage&)> change)
{
    ByteVector bytes = image.bytes();
    change(bytes, image);
    return bytes;
}

// Offset of the given field of program header `index`.
std::size_t segmentField(std::size_t index, std::size_t field)
{
    return ElfImage::programHeaderOffset + index * ElfImage::programHeaderSize + field;
}

// Without an expected text the image must give no identity. The processor type decides which ELF
// machine is accepted, and most cases leave it at x86-64.
struct Case {
    std::string name;
    ByteVector bytes;
    std::optional<std::string> expected;
    std::uint32_t cpu = cpuX86_64;
};

// Makes a failure show the case's name; by default GoogleTest would dump the raw bytes of the
// struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::vector<Case> elfCases()
{
    const std::string id = uuidText(0x0A);
    const ElfImage typical = typicalImage();
    // The patches that use this offset run inside this function, so capturing it by reference is
    // fine.
    const std::size_t buildIdNoteAt = typical.segmentOffset(typical.bytes(), 1);
    // The huge values are there to catch sums that wrap at 64 bits: a note segment at 2^64 - 5
    // with 32 bytes appears to end at 27, well inside the file. Other cases miss by little: a
    // descriptor of 17 bytes ends one past its segment, and a segment of 32 + 8 bytes holds the
    // whole build id note and then 8 bytes, too few for another 12-byte note header. A second
    // build id spoils the result even when its value equals the first.
    return {
        { "typical", typical.bytes(), id },
        { "segmentOnly", imageWith([](ElfImage& i) { i.sections.clear(); }).bytes(), id },
        { "sectionOnly", imageWith([](ElfImage& i) { i.sections = { { noteSection, 4, buildIdNote(0x0A) } }; i.segments.clear(); }).bytes(), id },
        { "otherMachine", imageWith([](ElfImage& i) { i.machine = machineAarch64; }).bytes(), std::nullopt },
        { "otherMachineAskedFor", imageWith([](ElfImage& i) { i.machine = machineAarch64; }).bytes(), id, cpuArm64 },
        { "cpuWithoutElfMachine", typical.bytes(), std::nullopt, 7 },
        { "class32", patched(typical, [](ByteVector& b, const ElfImage&) { b[4] = 1; }), std::nullopt },
        { "bigEndian", patched(typical, [](ByteVector& b, const ElfImage&) { b[5] = 2; }), std::nullopt },
        { "unknownVersion", patched(typical, [](ByteVector& b, const ElfImage&) { b[6] = 2; }), std::nullopt },
        { "headerSize", patched(typical, [](ByteVector& b, const ElfImage&) { put(b, 52, 2, 52); }), std::nullopt },
        { "programHeaderSize", patched(typical, [](ByteVector& b, const ElfImage&) { put(b, 54, 2, 32); }), std::nullopt },
        { "programHeadersPastEnd", patched(typical, [](ByteVector& b, const ElfImage&) { put(b, 32, 8, b.size() - 56); }), std::nullopt },
        { "programHeadersHugeOffset", patched(typical, [](ByteVector& b, const ElfImage&) { put(b, 32, 8, ~std::uint64_t(0) - 8); }), std::nullopt },
        { "extendedProgramHeaderCount", patched(typical, [](ByteVector& b, const ElfImage&) { put(b, 56, 2, 0xFFFF); }), std::nullopt },
        { "sectionHeaderSize", patched(typical, [](ByteVector& b, const ElfImage&) { put(b, 58, 2, 40); }), std::nullopt },
        { "sectionHeadersPastEnd", patched(typical, [](ByteVector& b, const ElfImage&) { put(b, 60, 2, 4); }), std::nullopt },
        { "extendedSectionCount", patched(typical, [](ByteVector& b, const ElfImage&) { put(b, 60, 2, 0); }), std::nullopt },
        { "noteSegmentPastEnd", patched(typical, [](ByteVector& b, const ElfImage&) { put(b, segmentField(1, 32), 8, b.size()); }), std::nullopt },
        { "noteSegmentHugeSize", patched(typical, [](ByteVector& b, const ElfImage&) { put(b, segmentField(1, 32), 8, ~std::uint64_t(0)); }), std::nullopt },
        { "noteSegmentHugeOffset", patched(typical, [](ByteVector& b, const ElfImage&) { put(b, segmentField(1, 8), 8, ~std::uint64_t(0) - 4); }), std::nullopt },
        { "sectionPastEnd", patched(typical, [](ByteVector& b, const ElfImage& i) { put(b, i.sectionHeaderOffset(b) + 64 + 24, 8, b.size()); }), std::nullopt },
        { "noteNameRunsPastSegment", patched(typical, [&](ByteVector& b, const ElfImage&) { put(b, buildIdNoteAt, 4, 0xFFFFFFFF); }), std::nullopt },
        { "noteDescriptorRunsPastSegment", patched(typical, [&](ByteVector& b, const ElfImage&) { put(b, buildIdNoteAt + 4, 4, 17); }), std::nullopt },
        { "noteHeaderCutBySegmentEnd", patched(typical, [](ByteVector& b, const ElfImage&) { put(b, segmentField(1, 32), 8, 32 + 8); }), std::nullopt },
        { "buildIdOf20Bytes", imageWith([](ElfImage& i) { i.segments[1].contents = elfNote(3, "GNU", ByteVector(20, 7)); i.sections.clear(); }).bytes(), std::nullopt },
        { "buildIdNotNamedGnu", imageWith([](ElfImage& i) { i.segments[1].contents = elfNote(3, "GNX", uuidBytes(0x0A)); i.sections.clear(); }).bytes(), std::nullopt },
        { "noBuildId", imageWith([](ElfImage& i) { i.segments.pop_back(); i.sections.pop_back(); }).bytes(), std::nullopt },
        { "twoBuildIdsInOneSegment", imageWith([](ElfImage& i) { const ByteVector second = buildIdNote(0x0A); i.segments[1].contents.insert(i.segments[1].contents.end(), second.begin(), second.end()); i.sections.clear(); }).bytes(), std::nullopt },
        { "secondBuildIdInASection", imageWith([](ElfImage& i) { i.sections.push_back({ noteSection, 4, buildIdNote(0x0A) }); }).bytes(), std::nullopt },
        { "secondBuildIdInASegment", imageWith([](ElfImage& i) { i.segments.push_back({ 4, 4, buildIdNote(0x50) }); }).bytes(), std::nullopt },
        { "notElf", patched(typical, [](ByteVector& b, const ElfImage&) { b[1] = 'X'; }), std::nullopt },
    };
}

// Instantiated tests are registered as Table/ElfIdentity, so the plain tests below can share the
// name ElfIdentity without a clash of fixtures.
class ElfIdentity : public ::testing::TestWithParam<Case> {};

TEST_P(ElfIdentity, GivesTheOneBuildIdOrNothing)
{
    const Case& c = GetParam();
    EXPECT_EQ(ImageIdentity::uuid(c.bytes, c.cpu), c.expected);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ElfIdentity, ::testing::ValuesIn(elfCases()),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(ElfIdentity, EveryTruncationOfASmallImageGivesNothing)
{
    const ByteVector image = typicalImage().bytes();
    // Runs from the empty image to one byte short of the whole, so losing just the last byte must
    // already give nothing.
    for (std::size_t length = 0; length < image.size(); ++length)
        EXPECT_EQ(ImageIdentity::uuid(ByteVector(image.begin(), image.begin() + std::ptrdiff_t(length))), std::nullopt) << length;
}

// A file on disk is read at the offsets its headers give, never whole, and
// gives what its bytes in memory give: every case of the table, and every
// truncation of a small image.
TEST(ElfIdentity, DiskGivesWhatTheBytesGive)
{
    // The process id keeps test processes that run at the same time out of each other's files.
    const fs::path folder = fs::temp_directory_path() / ("ElfDiskIdentity-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    auto onDisk = [&](const ByteVector& bytes) {
        const fs::path path = folder / "image";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the file is read back. Truncating matters because the same path is reused: a
        // shorter image must not keep the tail of a longer one.
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return ImageIdentity::disk(path);
    };
    for (const Case& c : elfCases()) {
        // The disk reader takes no processor type and looks for the one of this build, so cases
        // that ask for another have no counterpart here.
        if (c.cpu == ImageIdentity::cpuType) {
            EXPECT_EQ(onDisk(c.bytes), c.expected) << c.name;
        }
    }
    const ByteVector image = typicalImage().bytes();
    for (std::size_t length = 0; length < image.size(); ++length)
        EXPECT_EQ(onDisk(ByteVector(image.begin(), image.begin() + std::ptrdiff_t(length))), std::nullopt) << length;
    fs::remove_all(folder);
}

// The fixture serves as its own mapping: its segments' addresses are their
// file offsets, so the load bias is where the bytes are.
platform::LoadedImage residentImage(const ByteVector& bytes, std::string path)
{
    // The result only points into the bytes, which must outlive it. The header count is taken from
    // the low byte of a little-endian 16-bit field, enough for fixtures with fewer than 256
    // segments.
    return platform::LoadedImage {
        .path = std::move(path),
        .header = bytes.data(),
        .loadBias = reinterpret_cast<std::uintptr_t>(bytes.data()),
        .programHeaders = bytes.data() + ElfImage::programHeaderOffset,
        .programHeaderCount = std::size_t(bytes[56]),
    };
}

TEST(ElfIdentity, ResidentImageIsReadThroughItsNoteSegments)
{
    const ByteVector image = typicalImage().bytes();
    // 62 is the ELF machine number of x86-64, which the fixture has by default; asking for another
    // machine gives nothing although the note is intact.
    EXPECT_EQ(ElfBuildId::fromResident(residentImage(image, "/x"), 62), uuidText(0x0A));
    EXPECT_EQ(ElfBuildId::fromResident(residentImage(image, "/x"), machineAarch64), std::nullopt);
    const ByteVector twoIds = imageWith([](ElfImage& i) { i.segments.push_back({ 4, 4, buildIdNote(0x50) }); }).bytes();
    EXPECT_EQ(ElfBuildId::fromResident(residentImage(twoIds, "/x"), 62), std::nullopt);
}

TEST(ImageIdentity, LoadedKeepsOnlyTheFrameworksExecutableByPath)
{
    const ByteVector first = typicalImage().bytes();
    const ByteVector second = imageWith([](ElfImage& i) { i.segments[1].contents = buildIdNote(0x50); i.sections.clear(); }).bytes();
    // The identity command comes second, so the reader has to step over another command to reach
    // it.
    ThinImage machO;
    machO.commands = { MachOCommand::other(16), MachOCommand::uuid(0x33) };
    const ByteVector machOBytes = machO.bytes();
    platform::LoadedImage withoutPath = residentImage(first, "");
    // A path that is absent, not merely empty: such an image cannot be matched by name and must be
    // passed over.
    withoutPath.path.reset();
    platform::LoadedImage withoutHeader = residentImage(first, "/s/HVCoreScreenSaver.framework/HVCoreScreenSaver");
    // The path matches, so only the null header keeps this image out of the result; it must be
    // tested before anything is read through it.
    withoutHeader.header = nullptr;
    platform::LoadedImage machOImage { .path = "/m/HVCoreScreenSaver.framework/Versions/A/HVCoreScreenSaver", .header = machOBytes.data() };

    // The near misses each break one condition: no framework folder, a longer file name, a file
    // deeper in the framework, and another framework.
    const std::vector<platform::LoadedImage> images {
        residentImage(first, "/a/HVCoreScreenSaver.framework/HVCoreScreenSaver"),
        residentImage(first, "/b/lib/HVCoreScreenSaver"),
        residentImage(first, "/c/HVCoreScreenSaver.framework/HVCoreScreenSaverHelper"),
        residentImage(first, "/d/HVCoreScreenSaver.framework/Resources/Other"),
        residentImage(first, "/e/HVBrandingKit.framework/HVBrandingKit"),
        withoutPath,
        withoutHeader,
        residentImage(second, "/f/HVCoreScreenSaver.framework/HVCoreScreenSaver"),
        machOImage,
    };
    // The three matches come back in the order of the list, and the Mach-O image, with its
    // versioned path, is read beside the ELF ones.
    EXPECT_EQ(ImageIdentity::loaded("HVCoreScreenSaver", images),
        (std::vector<std::string> { uuidText(0x0A), uuidText(0x50), uuidText(0x33) }));
    EXPECT_EQ(ImageIdentity::loaded("HVBrandingKit", images), std::vector<std::string> { uuidText(0x0A) });
    // The name is a mere prefix of the others, so this shows that whole names are compared.
    EXPECT_TRUE(ImageIdentity::loaded("HVCore", images).empty());
}

// Real images of this build: the platform library and this test program.

ByteVector readWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // The size is that of the file a symbolic link points to, which lets this read /proc/self/exe
    // as well.
    ByteVector bytes(fs::file_size(path));
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    return bytes;
}

fs::path platformLibrary()
{
    return fs::path(HV_BUILD_ROOT) / "lib" / "libPlatform.so";
}

// An independent reading: the bytes after the first note header that
// announces a 16-byte GNU build id.
std::optional<std::string> scannedBuildId(const ByteVector& file)
{
    // Three little-endian words, name size 4, descriptor size 16 and type 3, then the name with
    // its terminating zero. The id follows directly, 16 bytes from the start of the match.
    const ByteVector header { 4, 0, 0, 0, 16, 0, 0, 0, 3, 0, 0, 0, 'G', 'N', 'U', 0 };
    const auto at = std::search(file.begin(), file.end(), header.begin(), header.end());
    // Covers both a failed search, where the distance is 0, and a match too close to the end to
    // hold 16 header bytes and 16 id bytes.
    if (std::distance(at, file.end()) < 32)
        return std::nullopt;
    std::string text;
    for (auto byte = at + 16; byte != at + 32; ++byte) {
        // Two digits and the terminating zero.
        char digits[3];
        std::snprintf(digits, sizeof(digits), "%02X", *byte);
        text += digits;
    }
    return text;
}

TEST(RealImages, DiskIdentityIsTheBuildIdAndEqualsTheResidentOne)
{
    for (const fs::path& path : { platformLibrary(), fs::path("/proc/self/exe") }) {
        const auto onDisk = ImageIdentity::disk(path);
        // Has to stop the test on failure, because the value is dereferenced below.
        ASSERT_TRUE(onDisk) << path;
        EXPECT_EQ(onDisk, scannedBuildId(readWhole(path))) << path;
        // Comparing with a list of one also checks that the image is not reported twice.
        EXPECT_EQ(ImageIdentity::loadedExecutable(path), std::vector<std::string> { *onDisk }) << path;
    }
}

// Only the headers and the notes of a real image are read: a few kilobytes
// of a file of megabytes.
TEST(RealImages, OnlyHeadersAndNotesAreRead)
{
    // Serves a file from memory and adds up the bytes handed out, so the test can measure how much
    // the reader asks for.
    class CountingReader final : public ElfBuildId::FileReader {
    public:
        explicit CountingReader(ByteVector bytes) : m_bytes(std::move(bytes)) { }
        std::uint64_t size() const override { return m_bytes.size(); }
        std::optional<std::vector<std::uint8_t>> read(std::uint64_t offset, std::uint64_t count) const override
        {
            // Subtracting, once the offset is known to be within the file, cannot wrap. With a
            // size of 100, an offset of 90 and a count of 2^64 - 1, adding would give 89 and pass,
            // while comparing with the remaining 10 refuses it.
            if (offset > m_bytes.size() || count > m_bytes.size() - offset)
                return std::nullopt;
            m_read += count;
            return std::vector<std::uint8_t>(m_bytes.begin() + std::ptrdiff_t(offset), m_bytes.begin() + std::ptrdiff_t(offset + count));
        }
        std::uint64_t bytesRead() const { return m_read; }

    private:
        ByteVector m_bytes;
        // Mutable because the interface declares reading as const, yet each successful read has to
        // be counted.
        mutable std::uint64_t m_read = 0;
    };
    const CountingReader file(readWhole(platformLibrary()));
    // Without a file of more than a mebibyte, the limit of 64 kibibytes below would say little.
    ASSERT_GT(file.size(), 1u << 20);
    EXPECT_EQ(ElfBuildId::fromFile(file, ElfBuildId::machineOfCpuType(ImageIdentity::cpuType).value()), ImageIdentity::disk(platformLibrary()));
    EXPECT_LT(file.bytesRead(), 64u * 1024);
}

TEST(RealImages, ResidentImageIsFoundThroughASymbolicLink)
{
    const fs::path link = fs::temp_directory_path() / ("ImageIdentityLink-" + std::to_string(::getpid()));
    // Clears a link left by an earlier run with the same process id, since creating one over an
    // existing path throws.
    fs::remove(link);
    fs::create_symlink(platformLibrary(), link);
    // Has to run while the link exists. The result is kept so that the link is gone before the
    // check, whatever its outcome.
    const auto identities = ImageIdentity::loadedExecutable(link);
    fs::remove(link);
    EXPECT_EQ(identities, std::vector<std::string> { ImageIdentity::disk(platformLibrary()).value_or("") });
}

// Every prefix up to the end of the headers and notes at the front, and every
// prefix over the section header table at the back, with a sample between:
// the whole file is needed for an identity.
TEST(RealImages, EveryTruncationGivesNothing)
{
    const ByteVector file = readWhole(platformLibrary());
    // The whole file must give an identity first; otherwise the failures expected of its prefixes
    // would prove nothing.
    ASSERT_TRUE(ImageIdentity::uuid(file));
    // The bound by the file size keeps the subtraction below from passing zero: the last length is
    // at most size - 1, which gives 0.
    const std::size_t edge = std::min<std::size_t>(file.size(), 16384);
    std::vector<std::size_t> lengths;
    for (std::size_t length = 0; length < edge; ++length) {
        lengths.push_back(length);
        // Counts back from one byte short of the whole file, so the full length itself is not
        // among the prefixes.
        lengths.push_back(file.size() - 1 - length);
    }
    for (std::size_t step = 0; step < 4096; ++step)
        lengths.push_back(file.size() * step / 4096);
    for (const std::size_t length : lengths) {
        // The span views the file without copying it, which matters with 2 * 16384 + 4096 = 36864
        // prefixes of a large file. Reporting only failures keeps the output short and names the
        // length at fault.
        if (ImageIdentity::uuid(std::span(file.data(), length)))
            ADD_FAILURE() << "a prefix of " << length << " bytes gave an identity";
    }
}

} // namespace
} // namespace hv::test::ElfBuildIdTests
