/*
 * Checks that a shader library survives encoding and parsing, and that damaged bytes are refused
 * with an exact message. A small valid file is built in memory, each damage case changes its own
 * fresh copy, and parse must reject the result as a whole. The byte positions in the cases depend
 * on the sample's names and code sizes, so changing the sample means recalculating them.
 */
#include "Platform/GPU/GPUShaderLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace GPUShaderLibraryTests {

using platform::GPUShaderLibrary;
using platform::GPUShaderStage;

namespace {

// Five words is the length of a SPIR-V header, and the first word is its magic number. The zeros
// after it are enough here because the code is never run.
std::vector<std::uint32_t> spirv(std::size_t words = 5)
{
    std::vector<std::uint32_t> code(words, 0);
    code[0] = 0x07230203;
    return code;
}

// The 12-byte header and two 20-byte entries put the name alpha at byte 52; its 24 bytes of code
// start at byte 64.
std::vector<std::uint8_t> sampleFile()
{
    return GPUShaderLibrary::encode({ { "alpha", GPUShaderStage::compute, spirv(6) }, { "beta_2", GPUShaderStage::fragment, spirv() } });
}

// Copies in the host's byte order and checks no bounds, so at + 4 must not exceed the size.
void putWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

TEST(GPUShaderLibrary, ATableRoundTripsWithItsNamesStagesAndCode)
{
    auto library = GPUShaderLibrary::parse(sampleFile());
    ASSERT_TRUE(library) << library.error().description;
    EXPECT_EQ(library->functionNames(), (std::vector<std::string> { "alpha", "beta_2" }));
    const auto beta = library->function("beta_2");
    ASSERT_TRUE(beta);
    EXPECT_EQ(beta->stage(), GPUShaderStage::fragment);
    EXPECT_EQ(library->function("alpha")->code(), spirv(6));
    EXPECT_FALSE(library->function("gamma"));
    // A library with no functions is valid, not damaged.
    EXPECT_TRUE(GPUShaderLibrary::parse(GPUShaderLibrary::encode({})));
}

TEST(GPUShaderLibrary, EveryDamageIsFoundBeforeAnyFunctionIsHandedOut)
{
    // The sample's table: entry 0 at byte 12, entry 1 at byte 32, each
    // name offset, name length, stage, code offset, code size.
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* why;
    };
    // Each value is chosen to reach one particular check. A count of 900 passes the limit on
    // functions, but its table needs 12 + 900 × 20 = 18012 bytes. A name length of 0xffffffff
    // added to offset 52 wraps to 51 in 32 bits, so the sum needs a wider type or a subtraction.
    // The code size 0x7ffffff0 is a multiple of 4 and fails only for its extent, while 16 is whole
    // words but shorter than the 20-byte header.
    const Case cases[] = {
        { "too short", [](auto& b) { b.resize(8); }, "it is not a shader library" },
        { "wrong magic", [](auto& b) { b[0] = 'X'; }, "it is not a shader library" },
        { "unknown version", [](auto& b) { putWord(b, 4, 2); }, "unknown version 2" },
        { "too many entries", [](auto& b) { putWord(b, 8, 5000); }, "too many functions" },
        { "table past the end", [](auto& b) { putWord(b, 8, 900); }, "the table runs past the end" },
        { "name past the end", [](auto& b) { putWord(b, 12, 0xfffffff0); }, "entry 0 has a name past the end" },
        { "name length wraps", [](auto& b) { putWord(b, 16, 0xffffffff); }, "entry 0 has a name past the end" },
        { "empty name", [](auto& b) { putWord(b, 16, 0); }, "entry 0 has an invalid name" },
        { "bad character", [](auto& b) { b[52] = '/'; }, "entry 0 has an invalid name" },
        { "repeated name", [](auto& b) { putWord(b, 32, 52); putWord(b, 36, 5); }, "the function alpha appears twice" },
        { "unknown stage", [](auto& b) { putWord(b, 20, 7); }, "the function alpha has an unknown stage" },
        { "code not whole words", [](auto& b) { putWord(b, 28, 23); }, "the function alpha has code of a wrong size or place" },
        { "code past the end", [](auto& b) { putWord(b, 28, 0x7ffffff0); }, "the function alpha has code of a wrong size or place" },
        { "code too small", [](auto& b) { putWord(b, 28, 16); }, "the function alpha has code of a wrong size or place" },
        { "not SPIR-V", [](auto& b) { putWord(b, 64, 0xdeadbeef); }, "the function alpha is not SPIR-V" },
    };
    for (const auto& c : cases) {
        auto bytes = sampleFile();
        c.damage(bytes);
        const auto library = GPUShaderLibrary::parse(bytes);
        ASSERT_FALSE(library) << c.name;
        EXPECT_EQ(library.error().description, std::string("The shader library is damaged: ") + c.why + ".") << c.name;
    }
}

TEST(GPUShaderLibrary, AMissingFileIsAnError)
{
    const auto library = GPUShaderLibrary::open("/nonexistent/default.metallib");
    ASSERT_FALSE(library);
    // Only the presence of a description is checked, not its wording.
    EXPECT_FALSE(library.error().description.empty());
}

} // namespace

} // namespace GPUShaderLibraryTests
