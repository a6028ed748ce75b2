/*
 * Builds a tiny PNG whose text chunk claims far more data than it holds, then decodes it in a
 * child process. The decoder must refuse it without crashing and without its memory peak growing
 * by the claimed size.
 */
#include "Platform/Graphics/PNGCodec.h"

#include "PNGTestSupport.h"
#include "tests/Support/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/resource.h>
#include <vector>

namespace PNGCodecTests {

using namespace platform;

namespace {

// declaredLength is written as given, whatever data.size() is. The CRC covers the type and data
// but not the length, so it stays correct even when the length is false.
void appendChunk(std::vector<std::uint8_t>& file, const std::string& type, const std::vector<std::uint8_t>& data, std::uint32_t declaredLength)
{
    const std::size_t at = file.size();
    file.resize(at + 4);
    pngtest::putU32(file, at, declaredLength);
    file.insert(file.end(), type.begin(), type.end());
    file.insert(file.end(), data.begin(), data.end());
    const std::uint32_t crc = pngtest::crc32(file.data() + at + 4, data.size() + 4);
    file.resize(file.size() + 4);
    pngtest::putU32(file, file.size() - 4, crc);
}

// This is a peak that never falls, in kilobytes on Linux; an earlier peak in the same process
// could hide new growth.
long maximumResidentKilobytes()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A chunk's declared length is only a claim: a file of a few hundred bytes
// once made the decoder reserve (and clear) the 2 GB its text chunk declared.
TEST(PNGCodec, AChunkDeclaringGigabytesIsRefusedWithoutReservingThem)
{
    std::vector<std::uint8_t> file { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    const std::vector<std::uint8_t> header { 0, 0, 0, 5, 0, 0, 0, 6, 8, 6, 0, 0, 0 };
    appendChunk(file, "IHDR", header, std::uint32_t(header.size()));
    appendChunk(file, "tEXt", { 'k', 0, 'v' }, 0x7FFFFFF0);

    const auto result = hv::test::runInChildProcess([&] {
        const long before = maximumResidentKilobytes();
        const bool decoded = PNGCodec::decode(file).hasValue();
        return nlohmann::json { { "decoded", decoded }, { "growthKB", maximumResidentKilobytes() - before } };
    });
    ASSERT_FALSE(result.is_discarded()) << "the decoder crashed";
    EXPECT_FALSE(result["decoded"].get<bool>());
    // The limit is 64 MB, far below the 2 GB claimed.
    EXPECT_LT(result["growthKB"].get<long>(), 64 * 1024);
}

} // namespace

} // namespace PNGCodecTests
