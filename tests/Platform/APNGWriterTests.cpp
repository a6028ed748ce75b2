#include "Platform/Graphics/APNGWriter.h"
#include "Platform/Graphics/PNGCodec.h"
#include "PNGTestSupport.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

Image solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < w * h; ++i)
        pixels.insert(pixels.end(), { r, g, b, 255 });
    return *Image::make(w, h, pixels);
}

TEST(APNGWriter, WritesChunksInOrderWithSequenceNumbers)
{
    auto writer = APNGWriter::make(4, 3, 2);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->addFrame(solid(4, 3, 255, 0, 0), 1, 30).hasValue());
    ASSERT_TRUE(writer->addFrame(solid(4, 3, 0, 255, 0), 1, 30).hasValue());
    ASSERT_TRUE(writer->addFrame(solid(4, 3, 0, 0, 255), 2, 30).hasValue());
    auto file = writer->finish();
    ASSERT_TRUE(file.hasValue());

    const auto chunks = pngtest::chunks(*file);
    std::vector<std::string> types;
    for (const auto& c : chunks) {
        types.push_back(c.type);
        EXPECT_TRUE(c.crcMatches) << c.type;
    }
    EXPECT_EQ(types, (std::vector<std::string> { "IHDR", "acTL", "fcTL", "IDAT", "fcTL", "fdAT", "fcTL", "fdAT", "IEND" }));
    EXPECT_EQ(pngtest::readU32(chunks[1].data, 0), 3u); // frames
    EXPECT_EQ(pngtest::readU32(chunks[1].data, 4), 2u); // plays

    // fcTL and fdAT share one sequence, starting at 0 without gaps.
    std::vector<std::uint32_t> sequence;
    for (const auto& c : chunks)
        if (c.type == "fcTL" || c.type == "fdAT")
            sequence.push_back(pngtest::readU32(c.data, 0));
    EXPECT_EQ(sequence, (std::vector<std::uint32_t> { 0, 1, 2, 3, 4 }));
    const auto& lastControl = chunks[6].data;
    EXPECT_EQ(pngtest::readU32(lastControl, 4), 4u);                 // width
    EXPECT_EQ((lastControl[20] << 8) | lastControl[21], 2);          // delay numerator
    EXPECT_EQ((lastControl[22] << 8) | lastControl[23], 30);         // delay denominator

    // A plain PNG reader shows the first frame.
    auto first = PNGCodec::decode(*file);
    ASSERT_TRUE(first.hasValue()) << first.error().description;
    EXPECT_EQ(first->pixelWidth(), 4);
    EXPECT_EQ(first->pixelAt(3, 2), (PixelRGBA8 { 255, 0, 0, 255 }));
}

TEST(APNGWriter, RefusesWrongSizesAndEmptyAnimations)
{
    EXPECT_FALSE(APNGWriter::make(0, 3));
    EXPECT_FALSE(APNGWriter::make(20000, 3));
    auto writer = APNGWriter::make(4, 3);
    EXPECT_FALSE(writer->finish().hasValue());
    EXPECT_FALSE(writer->addFrame(solid(3, 3, 0, 0, 0), 1, 30).hasValue());
    EXPECT_EQ(writer->frameCount(), 0u);
}

} // namespace
