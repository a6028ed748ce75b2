/*
 * Encodes small pictures to PNG and builds TIFF bytes by hand, then decodes them through ImageIO
 * or the codecs and compares pixels, point sizes and error codes. Broken PNG and TIFF input is
 * made by cutting or patching those same valid bytes, so a case differs from a readable file in a
 * known way. Tests that touch the disk work in a directory made and removed around each of them.
 * The last tests cover repeated drawing and the caller's size limits.
 */
#include "Platform/Graphics/ImageIO.h"
#include "Platform/Graphics/PNGCodec.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/TIFFCodec.h"
#include "PNGTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace ImageIOTests {

using namespace platform;

namespace {

// 3 × 2: opaque red, half-transparent green, fully transparent; then a grey row.
Image sampleImage(Size pointSize = {})
{
    // Colours are already multiplied by alpha: green 64 at alpha 128 stands for about 128
    // unmultiplied.
    std::vector<std::uint8_t> premultiplied {
        255, 0, 0, 255, 0, 64, 0, 128, 0, 0, 0, 0,
        100, 100, 100, 255, 10, 20, 30, 255, 200, 150, 100, 255
    };
    return *Image::make(3, 2, premultiplied, pointSize);
}

// The enum is scoped and does not convert by itself, while an error carries its code as an
// integer.
std::int64_t code(ImageIOError e)
{
    return static_cast<std::int64_t>(e);
}

std::vector<std::uint8_t> encodedSample()
{
    auto png = PNGCodec::encode(sampleImage());
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed encode is only
    // recorded here.
    EXPECT_TRUE(png.hasValue());
    return *png;
}

TEST(PNGCodec, RoundTripsPixelsAndPointSize)
{
    // 3 × 2 pixels over 1.5 × 1 points is two pixels a point on both axes.
    const Image original = sampleImage({ 1.5, 1 });
    auto png = PNGCodec::encode(original);
    ASSERT_TRUE(png.hasValue());
    auto decoded = ImageIO::decode(*png);
    ASSERT_TRUE(decoded.hasValue()) << decoded.error().description;
    EXPECT_EQ(decoded->pixelWidth(), 3);
    EXPECT_EQ(decoded->pixelHeight(), 2);
    EXPECT_NEAR(decoded->pointSize().width, 1.5, 0.01);
    EXPECT_NEAR(decoded->pointSize().height, 1, 0.01);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const PixelRGBA8 a = original.pixelAt(x, y), b = decoded->pixelAt(x, y);
            // PNG stores unmultiplied colour, so dividing by alpha and multiplying again may round
            // a channel by one. Alpha itself is stored as it is and must match exactly.
            EXPECT_NEAR(a.r, b.r, 1);
            EXPECT_NEAR(a.g, b.g, 1);
            EXPECT_NEAR(a.b, b.b, 1);
            EXPECT_EQ(a.a, b.a);
        }
    EXPECT_EQ(ImageIO::decode(encodedSample())->pointSize(), (Size { 3, 2 })); // no pHYs: one pixel per point
}

TEST(PNGCodec, TwiceDensityImagesComeBackAtExactlyHalfTheirPixelSize)
{
    // 144 dpi is stored as 5669 pixels per metre; the point size must still be
    // exactly half, or cells cropped from a 2x sheet gain a row.
    const std::vector<std::uint8_t> pixels(64 * 128 * 4, 255);
    auto image = Image::make(64, 128, pixels, Size { 32, 64 });
    ASSERT_TRUE(image);
    auto png = PNGCodec::encode(*image);
    ASSERT_TRUE(png.hasValue());
    auto decoded = ImageIO::decode(*png);
    ASSERT_TRUE(decoded.hasValue());
    // Compared without tolerance: 5669 pixels per metre is 143.9926 dpi, and plain arithmetic
    // would give about 32.0016 points instead of 32.
    EXPECT_EQ(decoded->pointSize(), (Size { 32, 64 }));
}

TEST(PNGCodec, ReportsBrokenData)
{
    const std::vector<std::uint8_t> png = encodedSample();
    const auto chunks = pngtest::chunks(png);
    const auto idat = std::find_if(chunks.begin(), chunks.end(), [](const auto& c) { return c.type == "IDAT"; });
    // Stops before the iterator is dereferenced below if no such chunk was found.
    ASSERT_NE(idat, chunks.end());

    std::vector<std::uint8_t> truncated(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(idat->offset + 10));
    std::vector<std::uint8_t> corrupt = png;
    // The chunk's stored CRC is left alone, so it no longer matches the changed byte.
    corrupt[idat->offset + 9] ^= 0xff;
    std::vector<std::uint8_t> huge = png; // IHDR claims 20000 pixels wide, with a valid CRC
    // The width follows the 8-byte signature and the chunk's 4-byte length and 4-byte type, hence
    // byte 16. The CRC covers type and data, 4 + 13 = 17 bytes from byte 12, and so sits at byte
    // 29. Renewing it leaves the size as the only thing to object to.
    pngtest::putU32(huge, 16, 20000);
    pngtest::putU32(huge, 29, pngtest::crc32(huge.data() + 12, 17));
    // Five of the eight signature bytes: a correct beginning counts as truncated, whereas the text
    // below counts as an unknown format.
    const std::vector<std::uint8_t> signatureOnly(png.begin(), png.begin() + 5);
    const std::vector<std::uint8_t> text { 'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd' };

    // Holds a reference to the bytes, so each vector must be a named local that outlives the loop.
    struct Case {
        const char* name;
        const std::vector<std::uint8_t>& bytes;
        ImageIOError expected;
    };
    for (const Case& c : { Case { "truncated", truncated, ImageIOError::truncated }, Case { "corrupt", corrupt, ImageIOError::corrupt },
             Case { "huge", huge, ImageIOError::imageTooLarge }, Case { "cut signature", signatureOnly, ImageIOError::truncated },
             Case { "not an image", text, ImageIOError::unknownFormat } }) {
        auto result = ImageIO::decode(c.bytes);
        ASSERT_FALSE(result.hasValue()) << c.name;
        EXPECT_EQ(result.error().domain, imageIOErrorDomain) << c.name;
        EXPECT_EQ(result.error().code, code(c.expected)) << c.name << ": " << result.error().description;
        EXPECT_FALSE(result.error().description.empty());
    }
}

// Gives each test a directory of its own under the system's temporary one. The process id in the
// name keeps test programs running at the same time apart, and removing everything afterwards lets
// the next test start empty.
class ImageFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() / ("hv-imageio-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string path(const char* name) const { return (m_dir / name).string(); }

private:
    std::filesystem::path m_dir;
};

TEST_F(ImageFiles, ReadsWhatWasWrittenAndRefusesMissingOrOversizedFiles)
{
    ASSERT_TRUE(ImageIO::writeFile(path("a.png"), encodedSample()).hasValue());
    auto image = ImageIO::readFile(path("a.png"));
    ASSERT_TRUE(image.hasValue());
    EXPECT_EQ(image->pixelAt(0, 0), (PixelRGBA8 { 255, 0, 0, 255 }));

    auto missing = ImageIO::readFile(path("none.png"));
    ASSERT_FALSE(missing.hasValue());
    EXPECT_EQ(missing.error().code, code(ImageIOError::fileNotFound));

    // The file is valid and readable, but a PNG's signature and header chunk alone take 33 bytes,
    // so a bound of 16 must refuse it.
    auto bounded = ImageIO::readFileBounded(path("a.png"), 16);
    ASSERT_FALSE(bounded.hasValue());
    EXPECT_EQ(bounded.error().code, code(ImageIOError::fileTooLarge));
}

TEST_F(ImageFiles, APictureWrittenAsPNGReadsBackAndADirectoryIsRefusedUntouched)
{
    ASSERT_TRUE(ImageIO::writePNGFile(path("b.png"), sampleImage()).hasValue());
    auto image = ImageIO::readFile(path("b.png"));
    ASSERT_TRUE(image.hasValue());
    EXPECT_EQ(image->pixelAt(0, 1), (PixelRGBA8 { 100, 100, 100, 255 }));

    std::filesystem::create_directory(path("folder"));
    auto refused = ImageIO::writePNGFile(path("folder"), sampleImage());
    ASSERT_FALSE(refused.hasValue());
    EXPECT_EQ(refused.error().code, code(ImageIOError::writeFailed));
    // The refusal must also leave the directory in place, not replace it with a file.
    EXPECT_TRUE(std::filesystem::is_directory(path("folder")));
}

// A baseline little-endian TIFF: 4 × 2 RGBA with unassociated alpha, top row
// opaque red, bottom row blue at half alpha, with the given resolution. A
// declared size other than 4 × 2 keeps those eight pixels of data.
std::vector<std::uint8_t> tiffFixture(std::uint32_t dpi, std::uint16_t unit, std::uint32_t declaredWidth = 4, std::uint32_t declaredHeight = 2)
{
    const std::uint32_t w = 4, h = 2;
    std::vector<std::uint8_t> b;
    // Low byte first, as the "II" mark at the start of the file promises.
    auto u16 = [&](std::uint16_t v) { b.push_back(std::uint8_t(v)); b.push_back(std::uint8_t(v >> 8)); };
    auto u32 = [&](std::uint32_t v) { u16(std::uint16_t(v)); u16(std::uint16_t(v >> 16)); };
    const std::uint16_t entries = 13;
    // The first free byte after the 8-byte header, the 2-byte entry count, 13 entries of 12 bytes
    // and the 4-byte link: 170. The bit depths then lie at 170, the resolutions at 178 and 186,
    // and the pixels at 194. Adding an entry means raising the count above, or all these offsets
    // go wrong.
    const std::uint32_t extra = 8 + 2 + entries * 12 + 4;
    const std::uint32_t bitsAt = extra, xresAt = extra + 8, yresAt = extra + 16, pixelsAt = extra + 24;
    b.insert(b.end(), { 'I', 'I', 42, 0 });
    u32(8);
    u16(entries);
    // A 16-bit value written as 32 bits still reads correctly, since little-endian order puts its
    // two bytes first. TIFF wants the entries in ascending tag order.
    auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) { u16(tag); u16(type); u32(count); u32(value); };
    entry(256, 4, 1, declaredWidth);
    entry(257, 4, 1, declaredHeight);
    // Four 16-bit depths need 8 bytes and do not fit in the 4-byte value field, so the entry holds
    // their offset.
    entry(258, 3, 4, bitsAt);
    entry(259, 3, 1, 1);
    entry(262, 3, 1, 2);
    entry(273, 4, 1, pixelsAt);
    entry(277, 3, 1, 4);
    // The strip is described by the real height and byte count, so a different declared size
    // changes only the first two entries.
    entry(278, 3, 1, h);
    entry(279, 4, 1, w * h * 4);
    entry(282, 5, 1, xresAt);
    entry(283, 5, 1, yresAt);
    entry(296, 3, 1, unit);
    entry(338, 3, 1, 2);
    u32(0);
    for (int i = 0; i < 4; ++i)
        u16(8);
    // Each resolution is a fraction, numerator then denominator: 144 / 1.
    u32(dpi);
    u32(1);
    u32(dpi);
    u32(1);
    for (std::uint32_t i = 0; i < w; ++i)
        b.insert(b.end(), { 255, 0, 0, 255 });
    for (std::uint32_t i = 0; i < w; ++i)
        b.insert(b.end(), { 0, 0, 255, 128 });
    return b;
}

TEST(TIFFCodec, PointSizeFollowsTheResolution)
{
    struct Case {
        std::uint32_t dpi;
        std::uint16_t unit;
        Size points;
    };
    // With the unit in inches, 4 pixels at 144 dpi are 4 × 72 / 144 = 2 points. Unit 1 names no
    // absolute length, so the resolution is ignored and a pixel is a point.
    for (const Case& c : { Case { 144, 2, { 2, 1 } }, Case { 72, 2, { 4, 2 } }, Case { 144, 1, { 4, 2 } } }) {
        auto image = ImageIO::decode(tiffFixture(c.dpi, c.unit));
        ASSERT_TRUE(image.hasValue()) << image.error().description;
        EXPECT_EQ(image->pixelWidth(), 4);
        EXPECT_EQ(image->pointSize(), c.points) << c.dpi << " dpi, unit " << c.unit;
    }
    auto image = TIFFCodec::decode(tiffFixture(144, 2));
    EXPECT_EQ(image->pixelAt(0, 0), (PixelRGBA8 { 255, 0, 0, 255 }));
    EXPECT_EQ(image->pixelAt(3, 1), (PixelRGBA8 { 0, 0, 128, 128 })); // premultiplied
}

TEST(TIFFCodec, ReportsTruncatedData)
{
    std::vector<std::uint8_t> bytes = tiffFixture(144, 2);
    // Of the 226 bytes, 206 end within the pixels, 40 within the third entry and 6 within the
    // header.
    for (std::size_t keep : { bytes.size() - 20, std::size_t { 40 }, std::size_t { 6 } }) {
        auto image = TIFFCodec::decode(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep)));
        ASSERT_FALSE(image.hasValue()) << keep;
        EXPECT_EQ(image.error().domain, imageIOErrorDomain);
    }
}

// A few bytes declaring a picture of 16384 × 8192 (512 MiB of pixels) are
// refused from the size alone once the caller states a smaller largest
// picture; a picture at the limit still decodes.
// A decoded file keeps the drawing backend's words, so drawing it again and
// again reads its own pixels and keeps no converted copy beside them.
TEST(ImageIO, DecodedPicturesAreDrawnFromTheirOwnPixels)
{
    for (const auto& [format, bytes] : { std::pair { "PNG", encodedSample() }, std::pair { "TIFF", tiffFixture(72, 2) } }) {
        auto image = ImageIO::decode(bytes);
        ASSERT_TRUE(image.hasValue()) << format;
        EXPECT_EQ(image->pixelOrder(), Image::PixelOrder::native) << format;
        auto context = BitmapContext::make(8, 8);
        // An image that needs converting keeps its copy from the second draw on, so a single draw
        // would prove nothing.
        for (int draw = 0; draw < 3; ++draw)
            context->drawImage(*image, context->bounds());
        EXPECT_EQ(image->backendBytes(), 0u) << format;
    }
}

TEST(ImageIO, PicturesLargerThanTheCallersLimitAreRefusedFromTheirDeclaredSize)
{
    std::vector<std::uint8_t> hugePNG = encodedSample();
    pngtest::putU32(hugePNG, 16, 16384);
    pngtest::putU32(hugePNG, 20, 8192);
    // One CRC covers both width and height, so it is renewed after both are patched.
    pngtest::putU32(hugePNG, 29, pngtest::crc32(hugePNG.data() + 12, 17));
    const std::vector<std::uint8_t> hugeTIFF = tiffFixture(72, 2, 16384, 8192);
    const ImageSizeLimit limit { 4096, 4096 };
    struct Case {
        const char* name;
        const std::vector<std::uint8_t>& bytes;
    };
    for (const Case& c : { Case { "PNG", hugePNG }, Case { "TIFF", hugeTIFF } }) {
        auto result = ImageIO::decode(c.bytes, limit);
        ASSERT_FALSE(result.hasValue()) << c.name;
        EXPECT_EQ(result.error().code, code(ImageIOError::imageTooLarge)) << c.name << ": " << result.error().description;
    }
    // The codecs apply the limit themselves when called directly, too.
    EXPECT_EQ(PNGCodec::decode(hugePNG, limit).error().code, code(ImageIOError::imageTooLarge));
    EXPECT_EQ(TIFFCodec::decode(hugeTIFF, limit).error().code, code(ImageIOError::imageTooLarge));

    // Each side is limited on its own.
    EXPECT_EQ(ImageIO::decode(encodedSample(), { 2, 100 }).error().code, code(ImageIOError::imageTooLarge));
    // The height of 2 exceeds 1 although the width of 4 is far below 100.
    EXPECT_EQ(ImageIO::decode(tiffFixture(72, 2), { 100, 1 }).error().code, code(ImageIOError::imageTooLarge));
    // The limit is inclusive: a picture of exactly that size decodes.
    EXPECT_TRUE(ImageIO::decode(encodedSample(), { 3, 2 }).hasValue());
    EXPECT_TRUE(ImageIO::decode(tiffFixture(72, 2), { 4, 2 }).hasValue());
}

} // namespace

} // namespace ImageIOTests
