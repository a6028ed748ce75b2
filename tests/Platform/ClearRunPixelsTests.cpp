#include "Platform/Graphics/ClearRunPixels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ClearRunPixelsTests {

using namespace platform;

namespace {

// A 9 × 4 image from rows of '.' (clear) and letters (a pixel whose bytes
// depend on the letter; 'z' has colour but no alpha, which is still ink).
Image drawn(const std::vector<std::string>& rows, Image::PixelOrder order = Image::PixelOrder::rgba, Size points = {})
{
    const int width = static_cast<int>(rows.front().size());
    std::vector<std::uint8_t> bytes;
    for (const auto& row : rows)
        for (const char c : row) {
            const auto v = static_cast<std::uint8_t>(c == '.' ? 0 : c);
            bytes.insert(bytes.end(), { v, static_cast<std::uint8_t>(v / 2), 0, static_cast<std::uint8_t>(c == 'z' || c == '.' ? 0 : 200) });
        }
    return *Image::make(width, static_cast<int>(rows.size()), std::move(bytes), order, points);
}

} // namespace

// Packed and unpacked, every picture comes back whole: its bytes, their
// order and its point size, whatever its runs look like.
TEST(ClearRunPixels, UnpacksToTheSamePicture)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases {
        { "clear", { ".........", ".........", ".........", "........." } },
        { "full", { "abcdefghi", "abcdefghi", "abcdefghi", "abcdefghi" } },
        { "ink at both ends of a row", { "a.......b", ".........", "ab.....cd", "........." } },
        { "runs in the middle", { "..ab..c..", ".a.b.c.d.", "...zz....", "....a...." } },
        { "one pixel", { ".........", ".........", "........i", "........." } },
    };
    for (const Case& c : cases) {
        for (const auto order : { Image::PixelOrder::rgba, Image::PixelOrder::native }) {
            const Image image = drawn(c.rows, order, { 4.5, 2 });
            const auto back = ClearRunPixels::pack(image).unpack();
            ASSERT_TRUE(back) << c.name;
            EXPECT_EQ(back->pixelOrder(), order) << c.name;
            EXPECT_EQ(back->pointSize(), image.pointSize()) << c.name;
            const std::vector<std::uint8_t> before(image.storedBytes(), image.storedBytes() + image.bytesPerRow() * image.pixelHeight());
            const std::vector<std::uint8_t> after(back->storedBytes(), back->storedBytes() + back->bytesPerRow() * back->pixelHeight());
            EXPECT_EQ(after, before) << c.name;
        }
    }
}

// A mostly clear picture is held in a fraction of its bytes.
TEST(ClearRunPixels, HoldsAMostlyClearPictureInAFractionOfItsBytes)
{
    std::vector<std::string> rows(40, std::string(200, '.'));
    for (std::size_t y = 10; y < 30; ++y)
        rows[y].replace(50, 60, std::string(60, 'q'));
    const Image image = drawn(rows);
    const auto packed = ClearRunPixels::pack(image);
    EXPECT_LT(packed.byteCount(), std::size_t(image.bytesPerRow() * image.pixelHeight()) / 5);
}

} // namespace ClearRunPixelsTests
