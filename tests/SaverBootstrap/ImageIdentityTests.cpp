/*
 * Checks that ImageIdentity finds the UUID of a Mach-O image for one processor and gives nothing
 * for input it must refuse. A table of generated byte buffers, each with its expected text, runs
 * through uuid(); further tests cut good images at every length and pass files through disk() and
 * loadedExecutable(). The helpers start from images the reader accepts and change them, so a
 * refusal can be traced to the change. In files that hold both processors the two UUIDs differ, so
 * the answer shows which slice was read.
 */
#include "SaverBootstrap/ImageIdentity.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace hv::test::ImageIdentityTests {
namespace {

namespace fs = std::filesystem;

// The commands take 72 + 24 + 16 = 112 bytes after a 32-byte header. The table changes commands by
// position, so the UUID command must stay at index 1, and the cases that spell out 72 + 24 + 16
// depend on these sizes.
ThinImage thinWithUuid(std::uint8_t first, std::uint32_t cpu = cpuX86_64)
{
    ThinImage image;
    image.cpu = cpu;
    image.commands = { MachOCommand::other(72), MachOCommand::uuid(first), MachOCommand::other(16) };
    return image;
}

// The command count and size are worked out in bytes(), after the change, so they follow the
// changed commands unless the change sets them itself.
ThinImage thinWith(std::function<void(ThinImage&)> change)
{
    ThinImage image = thinWithUuid(0x0A);
    change(image);
    return image;
}

// resize() pads with zeros when `length` is past the end, so a caller that wants a cut must keep
// `length` within the buffer.
ByteVector prefix(ByteVector bytes, std::size_t length)
{
    bytes.resize(length);
    return bytes;
}

// An x86-64 slice carrying 0x0A… and an ARM slice carrying 0x50….
std::vector<Slice> mixedSlices(bool x86First)
{
    Slice x86 { cpuX86_64, thinWithUuid(0x0A).bytes() };
    Slice arm { cpuArm64, thinWithUuid(0x50, cpuArm64).bytes() };
    return x86First ? std::vector<Slice> { x86, arm } : std::vector<Slice> { arm, x86 };
}

// Slice 0 is x86-64 and slice 1 is ARM. Cases that spoil the offset or size of slice 1 still ask
// for x86-64, so they show that a bad table entry refuses the whole file even when it belongs to
// the other processor.
Universal universalWith(std::function<void(Universal&)> change)
{
    Universal file { 0xCAFEBABE, mixedSlices(true) };
    change(file);
    return file;
}

// `expected` is empty when the reader must refuse the bytes. `cpu` is the processor asked for, not
// the one the image was built with.
struct Case {
    std::string name;
    ByteVector bytes;
    std::optional<std::string> expected;
    std::uint32_t cpu = cpuX86_64;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failure would print the raw bytes of the object.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Each name becomes part of a test name, so it must be unique and hold only letters, digits and
// underscores.
std::vector<Case> machOCases()
{
    const std::string x86 = uuidText(0x0A);
    const std::string arm = uuidText(0x50);
    // Sizes are chosen so that one rule decides. In commandPastDeclaredEnd the last command starts
    // at 96 and claims 64 bytes, reaching 160 of 112 declared, while the trailing bytes keep it
    // inside the image. Fifteen commands of at least 8 bytes need 120, more than 112. The size
    // 0xFFFFFFF8 is a multiple of 8, and in 32 bits 96 plus it wraps to 88, which would look in
    // range. The huge slice values are 2^64 - 16: adding an offset or size of 16 or more wraps in
    // the same way.
    std::vector<Case> cases {
        { "thin", thinWithUuid(0x0A).bytes(), x86 },
        { "thinUuidOnly", ThinImage { .commands = { MachOCommand::uuid(0x0A) } }.bytes(), x86 },
        { "thinForAnotherProcessor", thinWithUuid(0x0A, cpuArm64).bytes(), std::nullopt },
        { "thinAskedForItsProcessor", thinWithUuid(0x50, cpuArm64).bytes(), arm, cpuArm64 },
        { "thin32Bit", thinWith([](ThinImage& i) { i.magic = 0xFEEDFACE; }).bytes(), std::nullopt },
        { "thinBigEndian", thinWith([](ThinImage& i) { i.big = true; }).bytes(), std::nullopt },
        { "thin32BitBigEndian", thinWith([](ThinImage& i) { i.magic = 0xFEEDFACE; i.big = true; }).bytes(), std::nullopt },
        { "badMagic", thinWith([](ThinImage& i) { i.magic = 0x12345678; }).bytes(), std::nullopt },
        { "headerOnly", ThinImage {}.bytes(), std::nullopt },
        { "noUuidCommand", ThinImage { .commands = { MachOCommand::other(16), MachOCommand::other(8) } }.bytes(), std::nullopt },
        { "secondUuidCommand", thinWith([](ThinImage& i) { i.commands.push_back(MachOCommand::uuid(0x0A)); }).bytes(), std::nullopt },
        { "uuidCommandOfSize32", thinWith([](ThinImage& i) { i.commands[1] = MachOCommand::uuid(0x0A, 32); }).bytes(), std::nullopt },
        { "uuidCommandOfSize16", thinWith([](ThinImage& i) { i.commands[1] = MachOCommand::uuid(0x0A, 16); }).bytes(), std::nullopt },
        { "commandSize12", thinWith([](ThinImage& i) { i.commands[0] = MachOCommand::other(12); i.commands.push_back(MachOCommand::other(12)); }).bytes(), std::nullopt },
        { "commandSize0", thinWith([](ThinImage& i) { i.commands[2] = { 0x19, 0, ByteVector(8) }; }).bytes(), std::nullopt },
        { "commandPastDeclaredEnd", thinWith([](ThinImage& i) { i.commands[2] = { 0x19, 64, ByteVector(8) }; i.trailing = 64; }).bytes(), std::nullopt },
        { "commandsShortOfDeclaredSize", thinWith([](ThinImage& i) { i.commandsSize = 72 + 24 + 16 + 8; i.trailing = 8; }).bytes(), std::nullopt },
        { "moreCommandsThanSizeAllows", thinWith([](ThinImage& i) { i.commandCount = (72 + 24 + 16) / 8 + 1; }).bytes(), std::nullopt },
        { "fewerCommandsDeclared", thinWith([](ThinImage& i) { i.commandCount = 2; }).bytes(), std::nullopt },
        { "commandsSizePastImage", thinWith([](ThinImage& i) { i.commandsSize = 72 + 24 + 16 + 8; }).bytes(), std::nullopt },
        { "hugeCommandsSize", thinWith([](ThinImage& i) { i.commandsSize = 0xFFFFFFFF; }).bytes(), std::nullopt },
        { "hugeCommandCount", thinWith([](ThinImage& i) { i.commandCount = 0xFFFFFFFF; }).bytes(), std::nullopt },
        { "hugeCommandSize", thinWith([](ThinImage& i) { i.commands[2] = { 0x19, 0xFFFFFFF8, ByteVector(8) }; }).bytes(), std::nullopt },
        { "trailingBytesAfterCommands", thinWith([](ThinImage& i) { i.trailing = 100; }).bytes(), x86 },
        { "universalMixedBothWays", universalWith([](Universal&) {}).bytes(), x86 },
        { "universalOnlyOtherProcessor", universalWith([](Universal& f) { f.slices.erase(f.slices.begin()); }).bytes(), std::nullopt },
        { "universalAskedForArm", universalWith([](Universal&) {}).bytes(), arm, cpuArm64 },
        { "universalNoSlices", universalWith([](Universal& f) { f.sliceCount = 0; }).bytes(), std::nullopt },
        { "universal65Slices", universalWith([](Universal& f) { f.sliceCount = 65; }).bytes(), std::nullopt },
        { "universalTablePastEnd", prefix(Universal { 0xCAFEBABE, { { cpuX86_64, {}, 64, 32 } }, 3 }.bytes(), 8 + 2 * 20 + 10), std::nullopt },
        { "universalTwoSlicesSameProcessor", universalWith([](Universal& f) { f.slices = { f.slices[0], f.slices[0] }; }).bytes(), std::nullopt },
        { "universalSliceInsideTable", universalWith([](Universal& f) { f.slices[1].offset = 8 + 2 * 20 - 4; }).bytes(), std::nullopt },
        { "universalSliceShorterThanHeader", universalWith([](Universal& f) { f.slices[1].size = 31; }).bytes(), std::nullopt },
        { "universalSlicePastEnd", universalWith([](Universal& f) { f.slices[1].size = f.slices[1].image.size() + 1; }).bytes(), std::nullopt },
        { "universalSliceOffsetPastEnd", universalWith([](Universal& f) { f.slices[1].offset = 1 << 20; }).bytes(), std::nullopt },
        { "universalHugeSliceSize", universalWith([](Universal& f) { f.magic = 0xCAFEBABF; f.slices[1].size = ~std::uint64_t(0) - 15; }).bytes(), std::nullopt },
        { "universalHugeSliceOffset", universalWith([](Universal& f) { f.magic = 0xCAFEBABF; f.slices[1].offset = ~std::uint64_t(0) - 15; }).bytes(), std::nullopt },
        { "universalSliceNotMatchingItsTable", universalWith([](Universal& f) { f.slices[1].cpu = cpuX86_64; f.slices[0].cpu = cpuArm64; }).bytes(), std::nullopt },
    };
    // The x86-64 slice is found whichever comes first, in both byte orders
    // and with both entry sizes.
    for (const std::uint32_t magic : { 0xCAFEBABE, 0xCAFEBABF, 0xBEBAFECA, 0xBFBAFECA }) {
        for (const bool x86First : { true, false }) {
            // The longest name, such as universalCAFEBABEX86Second, has 27 characters and fits
            // with its terminator.
            char name[64];
            std::snprintf(name, sizeof(name), "universal%08X%s", magic, x86First ? "X86First" : "X86Second");
            cases.push_back({ name, Universal { magic, mixedSlices(x86First) }.bytes(), x86 });
        }
    }
    // Overlapping slices are refused even when neither is for this processor;
    // slices that merely touch are fine.
    {
        // The first two slices are 32 zero bytes, as long as a header but no Mach-O image. The
        // touching case therefore passes only if the contents of slices for other processors are
        // not judged.
        Universal file { 0xCAFEBABE, { { cpuArm64, ByteVector(32) }, { 7, ByteVector(32) }, { cpuX86_64, thinWithUuid(0x0A).bytes() } } };
        ByteVector bytes = file.bytes(); // slices at 80, 112 and 144: each ends where the next starts
        cases.push_back({ "universalTouchingSlices", bytes, x86 });
        // Offset 20 is the size field of the first entry, after the 8-byte file header and the
        // entry's processor, subtype and offset. With 33 the slice runs from 80 to 113, while the
        // second starts at 112.
        put(bytes, 8 + 12, 4, 33, true); // the first slice now reaches one byte into the second
        cases.push_back({ "universalOverlapOfOtherProcessors", bytes, std::nullopt });
    }
    // Fewer than 4 bytes cannot hold even the magic number.
    for (std::size_t length = 0; length < 4; ++length)
        cases.push_back({ "bytes" + std::to_string(length), prefix(thinWithUuid(0x0A).bytes(), length), std::nullopt });
    // The magic number is whole here, but the slice count in bytes 4 to 7 is cut short.
    for (std::size_t length = 4; length < 8; ++length)
        cases.push_back({ "universalMagicAndBytes" + std::to_string(length), prefix(universalWith([](Universal&) {}).bytes(), length), std::nullopt });
    return cases;
}

class MachOIdentity : public ::testing::TestWithParam<Case> {};

TEST_P(MachOIdentity, GivesTheUuidOfTheOneMatchingImageOrNothing)
{
    const Case& c = GetParam();
    EXPECT_EQ(ImageIdentity::uuid(c.bytes, c.cpu), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, MachOIdentity, ::testing::ValuesIn(machOCases()),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(ImageIdentity, UuidTextIsTheBytesInFileOrderAsUpperCaseHex)
{
    const auto text = ImageIdentity::uuid(thinWithUuid(0x0A).bytes());
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "0A1B2C3D4E5F708192A3B4C5D6E7F809");
}

// The thin image ends with its last command, and in the universal file the x86-64 slice comes
// last, so a cut at any length takes away bytes that the answer depends on. The check of the full
// image comes first because otherwise a reader that refuses everything would pass.
TEST(ImageIdentity, EveryTruncationOfAnImageGivesNothing)
{
    for (const ByteVector& image : { thinWithUuid(0x0A).bytes(), Universal { 0xBFBAFECA, mixedSlices(false) }.bytes() }) {
        ASSERT_TRUE(ImageIdentity::uuid(image));
        for (std::size_t length = 0; length < image.size(); ++length) {
            const auto identity = ImageIdentity::uuid(prefix(image, length));
            if (identity)
                ADD_FAILURE() << "length " << length << " of " << image.size();
        }
    }
}

// A scratch folder removed after each test.
class ImageFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name keep tests that run at the same time in separate folders.
        // Removing the folder first clears what an earlier process with the same id may have left.
        m_folder = fs::temp_directory_path() / ("ImageIdentityTests-" + std::to_string(::getpid()) + "-"
            + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path write(const std::string& name, const ByteVector& bytes) const
    {
        const fs::path path = m_folder / name;
        // The stream is a temporary that closes at the end of this statement, so the bytes are
        // flushed before the path is handed to a reader.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }

    fs::path m_folder;
};

TEST_F(ImageFiles, DiskReadsTheWholeFile)
{
    EXPECT_EQ(ImageIdentity::disk(write("thin", thinWithUuid(0x0A).bytes())), uuidText(0x0A));
    EXPECT_EQ(ImageIdentity::disk(write("universal", Universal { 0xCAFEBABF, mixedSlices(false) }.bytes())), uuidText(0x0A));
}

TEST_F(ImageFiles, DiskGivesNothingForWhatIsNotAReadableImage)
{
    const fs::path fifo = m_folder / "fifo";
    // Opening a FIFO for reading normally blocks until a writer appears. No writer ever comes, so
    // a reader that opens it that way hangs here instead of failing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path huge = write("huge", thinWithUuid(0x0A).bytes());
    // The file still begins with a good image, and zero bytes after the commands are allowed, so
    // only the size limit can refuse it.
    fs::resize_file(huge, ImageIdentity::maximumFileSize + 1);
    for (const fs::path& path : { write("text", ByteVector { 'h', 'e', 'l', 'l', 'o', '\n' }), write("empty", {}),
             m_folder, m_folder / "missing", fifo, huge }) {
        EXPECT_EQ(ImageIdentity::disk(path), std::nullopt) << path;
    }
}

// The first file holds a good image but was only written, not loaded into this process, so a UUID
// read from disk must not be given as a loaded one.
TEST_F(ImageFiles, LoadedExecutableOfAFileThatIsNotResidentIsEmpty)
{
    EXPECT_TRUE(ImageIdentity::loadedExecutable(write("thin", thinWithUuid(0x0A).bytes())).empty());
    EXPECT_TRUE(ImageIdentity::loadedExecutable(m_folder / "missing").empty());
}

} // namespace
} // namespace hv::test::ImageIdentityTests
