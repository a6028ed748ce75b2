#include "Platform/Graphics/RunLengthDeflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

namespace RunLengthDeflateTests {

using namespace platform;

namespace {

std::vector<std::uint8_t> inflated(const std::vector<std::uint8_t>& stream, std::size_t size)
{
    std::vector<std::uint8_t> out(size + 16);
    uLongf length = uLongf(out.size());
    EXPECT_EQ(uncompress(out.data(), &length, stream.data(), uLong(stream.size())), Z_OK);
    out.resize(length);
    return out;
}

// Runs of every length around the match limits (258 and the 3-byte minimum),
// literals between them, noise, and nothing at all: zlib reads each back.
TEST(RunLengthDeflate, ZlibInflatesWhatItMade)
{
    std::mt19937 random(7);
    std::vector<std::vector<std::uint8_t>> inputs { {}, { 42 }, { 1, 1 }, { 1, 1, 1 }, { 0, 0, 0, 0 } };
    for (std::size_t run : { 2, 3, 4, 257, 258, 259, 260, 261, 262, 516, 517, 5000 }) {
        std::vector<std::uint8_t> input { 9 };
        input.insert(input.end(), run, 0);
        input.push_back(200);
        input.insert(input.end(), run, 255);
        inputs.push_back(input);
    }
    std::vector<std::uint8_t> noise(70000);
    for (auto& byte : noise)
        byte = static_cast<std::uint8_t>(random() % 4 == 0 ? random() : 0);
    inputs.push_back(noise);
    for (const auto& input : inputs) {
        std::vector<std::uint8_t> stream { 0xEE }; // appended after what is there
        runLengthDeflate(input, stream);
        ASSERT_EQ(stream.front(), 0xEE);
        stream.erase(stream.begin());
        EXPECT_EQ(inflated(stream, input.size()), input) << input.size();
    }
    // A long run costs a few bits per 258 bytes.
    std::vector<std::uint8_t> stream;
    runLengthDeflate(std::vector<std::uint8_t>(1 << 20, 0), stream);
    EXPECT_LT(stream.size(), 8000u);
}

} // namespace

} // namespace RunLengthDeflateTests
