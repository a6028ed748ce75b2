/*
 * Checks how an about animation's artwork becomes a list of frames, and how artworks and
 * configurations compare. The fixture writes small images into a temporary folder, builds artworks
 * from them through short helpers and asks for their images with a fallback picture. Widths and
 * red values tell the results apart: they show which file a frame came from, which part of a strip
 * it was cut from, or that the fallback was given instead. The configuration tests at the end need
 * no files, since they compare values without loading anything.
 */
#include "Frameworks/HVBrandingKit/Panels/IconBurst/HVAboutAnimationArtwork.h"
#include "Frameworks/HVBrandingKit/Panels/IconBurst/HVAboutAnimationConfiguration.h"

#include "Platform/Graphics/PNGCodec.h"
#include "tests/Platform/FoundationFixtures.h"
#include "tests/Support/SpecialFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>
#include "tests/Support/NonFinite.h"

namespace HVAboutAnimationArtworkTests {

using hv::HVAboutAnimationArtwork;
using hv::HVAboutAnimationConfiguration;
using hv::HVAboutAnimationStyle;
using hv::HVBrandingImageSource;
using Artwork = HVAboutAnimationArtwork;

namespace {

using hv::test::nan;
// The two ends of the range, for strip bounds whose difference overflows a signed 64-bit integer.
constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();

// An image `height` pixels high whose rows from the bottom are coloured in
// bands of 32: the bottom band's red is 10, the next 20, and so on.
std::string bandedPNG(int width, int height)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0xFF);
    for (int row = 0; row < height; ++row) {
        // Row 0 is the top of the image, so rows are counted back from the last one. At height
        // 128, row 127 gives band 0 and red 10, while row 0 gives 127 / 32 = 3 and red 40.
        const int band = (height - 1 - row) / 32;
        for (int column = 0; column < width; ++column)
            pixels[(static_cast<std::size_t>(row) * width + column) * 4] = static_cast<std::uint8_t>(10 * (band + 1));
    }
    const auto bytes = platform::PNGCodec::encode(*platform::Image::make(width, height, std::move(pixels)));
    return std::string(bytes->begin(), bytes->end());
}

class ArtworkFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        write("Strip.png", bandedPNG(10, 128));
        // Four frames of 32 need 128 rows, and this strip has 127.
        write("Short.png", bandedPNG(10, 127));
        write("Icon.png", bandedPNG(5, 5));
        // Frame files are named prefix, number from 1, then the extension. The gap series stops at
        // 2 so that asking for 3 fails. The bytes are PNG in spite of the names, so these frames
        // load only if the content decides the format.
        for (const char* name : { "Spin/spin.1.tiff", "Spin/spin.2.tiff", "Spin/spin.3.tiff", "Spin/a1.1.tiff", "Spin/gap.1.tiff", "Spin/gap.2.tiff" })
            write(name, bandedPNG(4, 4));
    }
    void write(const std::string& name, const std::string& bytes) { platform::testing::writeFile(folder / name, bytes); }
    HVBrandingImageSource source(const std::string& name) const
    {
        return HVBrandingImageSource::bundleResource(name, std::nullopt, folder.path().string(), std::nullopt);
    }
    // The bounds are half-open: 0 to 4 means the four frames 0, 1, 2 and 3.
    Artwork strip(double frameHeight, std::int64_t lower, std::int64_t upper, const std::string& name = "Strip.png") const
    {
        return Artwork::verticalStrip(source(name), frameHeight, lower, upper);
    }
    Artwork spin(const std::string& prefix, std::int64_t count) const { return Artwork::animation(source("Spin"), prefix, count); }
    // No file of the fixture is 3 pixels wide (they are 10, 5 and 4), so the width tells the
    // fallback from a real single frame.
    static bool isFallbackAlone(const std::vector<platform::Image>& frames)
    {
        return frames.size() == 1 && frames[0].pixelWidth() == 3;
    }

    platform::testing::TemporaryDirectory folder;
    const platform::Image fallback = *platform::Image::make(3, 3, std::vector<std::uint8_t>(36, 0x40));
};

TEST_F(ArtworkFrames, StripCutsBandsFromTheBottomUp)
{
    const auto frames = strip(32, 0, 4).images(fallback);
    ASSERT_EQ(frames.size(), 4u);
    for (std::size_t index = 0; index < frames.size(); ++index) {
        EXPECT_EQ(frames[index].pixelWidth(), 10);
        EXPECT_EQ(frames[index].pixelHeight(), 32);
        // The first and last rows of a frame must both have its band's red; a cut one row off
        // would pick up a neighbour's colour at one of them.
        EXPECT_EQ(frames[index].pixelAt(5, 0).r, 10 * (index + 1));
        EXPECT_EQ(frames[index].pixelAt(5, 31).r, 10 * (index + 1));
    }
    // A fractional frame height: whole pixels, the exact point size.
    const auto fractional = strip(32.7, 0, 3).images(fallback);
    ASSERT_EQ(fractional.size(), 3u);
    EXPECT_EQ(fractional[0].pixelHeight(), 32);
    EXPECT_DOUBLE_EQ(fractional[0].pointSize().height, 32.7);
}

TEST_F(ArtworkFrames, UnusableStripsGiveTheFallbackAlone)
{
    // Empty, reversed and negative ranges are refused, as are heights that are zero, negative or
    // not finite. 513 frames of 0.2 points come to 102.6, which would fit the strip, so its length
    // is not what rules them out. Likewise 1e-300 times the largest integer is still almost
    // nothing, so a check of the total height alone would let that huge count through.
    const std::vector<Artwork> strips {
        strip(32, 0, 4, "Short.png"), // one point too short
        strip(32, 2, 2), strip(32, 3, 1), strip(32, -1, 2), strip(0.2, 0, 513),
        strip(0, 0, 1), strip(-32, 0, 1), strip(nan, 0, 1), strip(std::numeric_limits<double>::infinity(), 0, 1),
        // Bounds whose difference does not fit in 64 bits.
        strip(32, int64Min, int64Max), strip(1e-300, 0, int64Max),
        strip(32, 0, 1, "Missing.png"),
    };
    for (const auto& artwork : strips)
        EXPECT_TRUE(isFallbackAlone(artwork.images(fallback)));
}

TEST_F(ArtworkFrames, FolderFramesAllOrNothing)
{
    EXPECT_EQ(spin("spin", 3).images(fallback).size(), 3u);
    // A prefix ending in a digit still takes its full stop: a1.1.tiff.
    EXPECT_EQ(spin("a1", 1).images(fallback).size(), 1u);
    // One frame is also what the fallback gives, so the width of 4 proves that the file was read.
    EXPECT_EQ(spin("a1", 1).images(fallback)[0].pixelWidth(), 4);

    // Opening a fifo to read normally blocks until a writer comes, so a loader that tried it could
    // hang the test.
    ASSERT_TRUE(hv::test::makeSpecialFile(folder / "Spin/fifo.1.tiff", hv::test::SpecialFile::fifo));
    // The prefix "../Spin/spin" leads back to a file that exists, so it must be refused for its
    // path parts and not for a missing frame. The explicit length 6 keeps the null character
    // inside the string; cut off there, it would read as the valid prefix "spin".
    const std::vector<Artwork> unusable {
        spin("spin", 0), spin("spin", 513), spin("spin", -1),
        spin("gap", 3),                                         // a file missing
        spin("fifo", 1),                                        // not a regular file: never opened
        spin("../Spin/spin", 1), spin("x/spin", 1), spin(".", 1), spin("..", 1), spin(std::string("spin\0x", 6), 1),
        Artwork::animation(source("Nowhere"), "spin", 1),       // no folder
        Artwork::animation(HVBrandingImageSource::assetName("Spin"), "spin", 1),
    };
    for (const auto& artwork : unusable)
        EXPECT_TRUE(isFallbackAlone(artwork.images(fallback)));
}

TEST_F(ArtworkFrames, SingleImagesAndTheAppIcon)
{
    const auto icon = Artwork::image(source("Icon.png")).images(fallback);
    ASSERT_EQ(icon.size(), 1u);
    EXPECT_EQ(icon[0].pixelWidth(), 5);
    EXPECT_TRUE(isFallbackAlone(Artwork::image(source("Missing.png")).images(fallback)));
    // The test program has no app icon to offer, so this too ends in the fallback.
    EXPECT_TRUE(isFallbackAlone(Artwork::appIcon().images(fallback)));
}

TEST(AboutAnimationConfiguration, EqualityAndStyles)
{
    EXPECT_EQ(hv::allAboutAnimationStyles.front(), HVAboutAnimationStyle::tossedIcons);
    EXPECT_EQ(hv::allAboutAnimationStyles.back(), HVAboutAnimationStyle::bouncingMarbles);
    // Each listed style must survive the way to its name and back, which fails if two styles share
    // a name.
    for (const auto style : hv::allAboutAnimationStyles)
        EXPECT_EQ(hv::aboutAnimationStyleNamed(hv::aboutAnimationStyleName(style)), style);

    const auto standard = HVAboutAnimationConfiguration::standard();
    EXPECT_EQ(standard, HVAboutAnimationConfiguration(HVAboutAnimationStyle::tossedIcons, 4, Artwork::appIcon(), 48, 1.0));
    auto faster = standard;
    faster.speed = 2;
    EXPECT_NE(faster, standard);
    // NaN is unequal to itself, and the configuration's equality follows its fields, so even the
    // same object compares unequal. The strips with a NaN frame height below behave alike.
    auto notANumber = standard;
    notANumber.imageSize = nan;
    EXPECT_NE(notANumber, notANumber);
    const auto source = HVBrandingImageSource::assetName("Strip");
    EXPECT_EQ(Artwork::verticalStrip(source, 32, 0, 4), Artwork::verticalStrip(source, 32, 0, 4));
    EXPECT_NE(Artwork::verticalStrip(source, nan, 0, 4), Artwork::verticalStrip(source, nan, 0, 4));
    EXPECT_NE(Artwork::verticalStrip(source, 32, 0, 4), Artwork::verticalStrip(source, 32, 0, 5));
    EXPECT_NE(Artwork::animation(source, "spin", 3), Artwork::image(source));
}

} // namespace

} // namespace HVAboutAnimationArtworkTests
