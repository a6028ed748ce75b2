/*
 * Checks image sources, small values that name a picture by bundle resource, asset name or
 * application icon, and turn it into a file path or a decoded image on request. The fixture tests
 * write real and broken files into a temporary folder, pass that folder as the bundle, and follow
 * a source from its parts to a path and then to pixels. Other tests cover equality, the built-in
 * sources and the ink artwork the build generates. The folder that stands for the framework bundle
 * is process-wide state, so a test that overrides it puts it back before it ends.
 */
#include "Frameworks/HVBrandingKit/Panels/Profile/HVBrandingImageSource.h"

#include "Frameworks/HVBrandingKit/Shared/HVBrandingResources.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/Graphics/PNGCodec.h"
#include "tests/Platform/FoundationFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace HVBrandingImageSourceTests {

using hv::HVBrandingImageSource;
using hv::HVBrandingResources;
using Source = HVBrandingImageSource;

namespace {

// Makes an opaque white picture, encodes it as PNG and returns the bytes as a string, the form in
// which the fixture writes text files too.
std::string pngBytes(int width, int height)
{
    // The cast comes first so the whole product is computed as size_t: 6 by 4 pixels at four bytes
    // each gives 96 bytes.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0xFF);
    const auto image = platform::Image::make(width, height, std::move(pixels));
    const auto bytes = platform::PNGCodec::encode(*image);
    return std::string(bytes->begin(), bytes->end());
}

// A flat bundle folder: a real PNG, a "PNG" that is text, and a localized PNG.
class ImageSourceBundle : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::testing::writeFile(folder / "Art.png", pngBytes(6, 4));
        platform::testing::writeFile(folder / "Notes.png", "not an image");
        platform::testing::writeFile(folder / "de.lproj/Local.png", pngBytes(2, 2));
    }
    // Fills in the temporary folder as the bundle, so lookups made through this helper stay away
    // from the main bundle and the framework's resources.
    Source resource(std::string name, std::optional<std::string> extension, std::optional<std::string> localization = std::nullopt) const
    {
        return Source::bundleResource(std::move(name), std::move(extension), folder.path().string(), std::move(localization));
    }

    // Googletest builds a new fixture for each test, so files written by one test, such as
    // Wide.png, are not seen by another.
    platform::testing::TemporaryDirectory folder;
};

} // namespace

TEST_F(ImageSourceBundle, ResourceURLFindsFilesOfTheNamedBundle)
{
    EXPECT_EQ(resource("Art", "png").resourceURL(), (folder / "Art.png").string());
    // No extension (or an empty one): the name is the whole file name.
    EXPECT_EQ(resource("Art.png", std::nullopt).resourceURL(), (folder / "Art.png").string());
    EXPECT_EQ(resource("Art.png", "").resourceURL(), (folder / "Art.png").string());
    // A localization names a subfolder: "de" leads to de.lproj inside the bundle folder.
    EXPECT_EQ(resource("Local", "png", "de").resourceURL(), (folder / "de.lproj/Local.png").string());

    EXPECT_FALSE(resource("Missing", "png").resourceURL());
    // Art.png exists at the top of the folder, yet asking for it in "fr" finds nothing. A named
    // localization does not fall back to the unlocalized file.
    EXPECT_FALSE(resource("Art", "png", "fr").resourceURL());
    EXPECT_FALSE(Source::bundleResource("Art", "png", (folder / "nowhere").string(), std::nullopt).resourceURL());
    // Asset names and the application icon have no file of their own to point at, so they give no
    // path even when a file of the same name lies in the folder.
    EXPECT_FALSE(Source::assetName("Art").resourceURL());
    EXPECT_FALSE(Source::systemApplicationIcon().resourceURL());
}

TEST_F(ImageSourceBundle, ImageIsReadOnlyFromAFileThatIsAnImage)
{
    // The 6 by 4 size matches what SetUp wrote and is not square, so swapped width and height
    // would show.
    const auto art = resource("Art", "png").nsImage();
    ASSERT_TRUE(art);
    EXPECT_EQ(art->pixelWidth(), 6);
    EXPECT_EQ(art->pixelHeight(), 4);

    // Finding and decoding are separate steps. The text file has a path because it exists, and
    // fails when its bytes are read as an image.
    const auto notes = resource("Notes", "png");
    EXPECT_TRUE(notes.resourceURL());
    EXPECT_FALSE(notes.nsImage());
    EXPECT_FALSE(resource("Missing", "png").nsImage());

    // A picture wider than any artwork is refused from its header.
    const int widest = Source::maximumImageSize.width;
    // One row is enough to cross the width limit while keeping the test picture small.
    platform::testing::writeFile(folder / "Wide.png", pngBytes(widest + 1, 1));
    EXPECT_FALSE(resource("Wide", "png").nsImage());
    // The same path is rewritten at exactly the limit. This shows that the limit itself is
    // allowed, and that the earlier refusal is not remembered for the path.
    platform::testing::writeFile(folder / "Wide.png", pngBytes(widest, 1));
    EXPECT_TRUE(resource("Wide", "png").nsImage());
}

TEST_F(ImageSourceBundle, AnAbsentBundleMeansTheMainBundleNotTheFrameworks)
{
    // With the override in place Art.png counts as a framework resource, which the next line
    // confirms. The source without a bundle must still miss it, because it looks in the main
    // bundle.
    HVBrandingResources::setResourceDirectoryOverride(folder.path().string());
    EXPECT_TRUE(HVBrandingResources::resourcePath("Art", "png"));
    EXPECT_FALSE(Source::bundleResource("Art", "png", std::nullopt, std::nullopt).resourceURL());
    // EXPECT failures do not leave the test, so this reset is reached even when a check above
    // fails. Without it later tests would look for framework resources in a deleted folder.
    HVBrandingResources::setResourceDirectoryOverride(std::nullopt);
}

// An empty name and an unknown name both end in an absent image, with no placeholder in its place.
TEST(HVBrandingImageSource, AssetNamesTheHostDoesNotRegisterGiveNoImage)
{
    EXPECT_FALSE(Source::assetName("").nsImage());
    EXPECT_FALSE(Source::assetName("NoSuchHalvornAsset").nsImage());
}

TEST(HVBrandingImageSource, TheApplicationIconIsAlwaysThere)
{
    const auto icon = Source::systemApplicationIcon().nsImage();
    ASSERT_TRUE(icon);
    EXPECT_GT(icon->pixelWidth(), 0);
    EXPECT_GT(icon->pointSize().width, 0);
}

TEST(HVBrandingImageSource, BuiltInSourcesNameFilesOfTheFrameworkBundle)
{
    // Pairs a built-in source with the parts it must be made of. The factory is stored instead of
    // its result, so the source is made inside the loop.
    struct BuiltIn {
        std::function<Source()> make;
        const char* name;
        const char* extension;
    };
    const BuiltIn builtIns[] = {
        { Source::orrelanBlackInk2026, "Orrelan-2026-black-ink", "png" },
        { Source::orrelanWhiteInk2026, "Orrelan-2026-white-ink", "png" },
        { Source::halvornGlass, "Halvorn_130x39", "png" },
        { Source::orrelanDark, "Orrelan-alpha-bg", "png" },
        { Source::orrelanLight, "orrelan", "tiff" },
    };
    for (const auto& builtIn : builtIns) {
        const Source source = builtIn.make();
        // The pointer is null when the source holds another case, so the assertion has to come
        // before the parts are read.
        const auto* resource = source.as<Source::BundleResource>();
        ASSERT_TRUE(resource) << builtIn.name;
        EXPECT_EQ(resource->name, builtIn.name);
        EXPECT_EQ(resource->extension, builtIn.extension);
        EXPECT_EQ(resource->bundleURL, HVBrandingResources::frameworkBundleURL()) << builtIn.name;
        EXPECT_FALSE(resource->localization) << builtIn.name;
    }
}

// A built-in source takes the framework folder's path when it is made and keeps it. The one made
// under the override still points at the empty folder afterwards, so it differs from a new one and
// finds no image.
TEST(HVBrandingImageSource, BuiltInSourcesFollowTheFrameworkBundleAtEachAccess)
{
    platform::testing::TemporaryDirectory other;
    HVBrandingResources::setResourceDirectoryOverride(other.path().string());
    const auto moved = Source::orrelanBlackInk2026();
    HVBrandingResources::setResourceDirectoryOverride(std::nullopt);
    EXPECT_NE(moved, Source::orrelanBlackInk2026());
    EXPECT_FALSE(moved.nsImage());
}

TEST(HVBrandingImageSource, EqualityNamesTheSameThing)
{
    // The two spellings differ in bytes, five against six, though Unicode treats them as the same
    // text. A plain byte comparison would fail the rows that use them.
    const std::string composed = "Caf\xC3\xA9";     // é as one character
    const std::string decomposed = "Cafe\xCC\x81";  // e and a combining acute
    // Fixes the name as "Art", so rows built with it differ in extension, bundle or localization
    // alone.
    const auto resource = [](std::optional<std::string> extension, std::optional<std::string> bundle, std::optional<std::string> localization) {
        return Source::bundleResource("Art", std::move(extension), std::move(bundle), std::move(localization));
    };
    struct Pair {
        Source a;
        Source b;
        bool equal;
        const char* what;
    };
    const Pair pairs[] = {
        { Source::assetName(composed), Source::assetName(decomposed), true, "canonically equivalent names" },
        { Source::assetName("Logo"), Source::assetName("logo"), false, "names differing in case" },
        { Source::systemApplicationIcon(), Source::systemApplicationIcon(), true, "two application icons" },
        { Source::assetName("Art"), resource("png", std::nullopt, std::nullopt), false, "different cases" },
        { Source::assetName(""), Source::systemApplicationIcon(), false, "different cases without names" },
        { resource("png", "/b", "de"), resource("png", "/b", "de"), true, "same resource" },
        { resource(std::nullopt, "/b", std::nullopt), resource("", "/b", std::nullopt), false, "absent versus empty extension" },
        { resource("png", std::nullopt, std::nullopt), resource("png", "/b", std::nullopt), false, "main bundle versus a bundle URL" },
        { resource("png", "/b", std::nullopt), resource("png", "/c", std::nullopt), false, "different bundles" },
        { resource("png", "/b", std::nullopt), resource("png", "/b", "de"), false, "absent versus present localization" },
        { Source::bundleResource(composed, "png", "/b", std::nullopt), Source::bundleResource(decomposed, "png", "/b", std::nullopt), true, "equivalent resource names" },
    };
    for (const auto& pair : pairs) {
        // Compared in both directions, since equality has to be symmetric.
        EXPECT_EQ(pair.a == pair.b, pair.equal) << pair.what;
        EXPECT_EQ(pair.b == pair.a, pair.equal) << pair.what;
    }
}

// The ink artwork the build draws for the branded panel, read through the
// built-in sources from the build tree's resource folder.
TEST(HVBrandingImageSource, InkArtworkIsDrawnOnATransparentGround)
{
    // The level is the value expected in red, green and blue alike: 0 for black ink, 255 for
    // white.
    struct Ink {
        Source source;
        std::uint8_t level;
    };
    const Ink inks[] = { { Source::orrelanBlackInk2026(), 0 }, { Source::orrelanWhiteInk2026(), 255 } };
    for (const auto& ink : inks) {
        const auto image = ink.source.nsImage();
        ASSERT_TRUE(image) << "generated artwork missing from " << HVBrandingResources::frameworkBundleURL();
        EXPECT_EQ(image->pixelWidth(), 755);
        EXPECT_EQ(image->pixelHeight(), 852);
        // The last valid indices are one less than the size, so the corners tested reach (754,
        // 851) in a 755 by 852 picture.
        const int right = image->pixelWidth() - 1, bottom = image->pixelHeight() - 1;
        for (const auto& [x, y] : { std::pair { 0, 0 }, { right, 0 }, { 0, bottom }, { right, bottom } })
            EXPECT_EQ(image->pixelAt(x, y).a, 0) << "corner " << x << "," << y;

        // Solid ink of the right colour covers a fair share, as a drawing does.
        const auto straight = image->unpremultipliedRGBA();
        std::size_t inked = 0, transparent = 0;
        // Steps through four-byte pixels with alpha at offset 3. Ink must be fully opaque to
        // count, because clear pixels may also hold zeros and would otherwise pass for black.
        for (std::size_t i = 0; i < straight.size(); i += 4) {
            if (straight[i + 3] == 255 && straight[i] == ink.level && straight[i + 1] == ink.level && straight[i + 2] == ink.level)
                ++inked;
            if (straight[i + 3] == 0)
                ++transparent;
        }
        // For 755 by 852 this is 643,260 pixels, so more than 12,865 must be solid ink and more
        // than 321,630 fully clear.
        const std::size_t pixels = straight.size() / 4;
        EXPECT_GT(inked, pixels / 50);
        EXPECT_GT(transparent, pixels / 2);
    }
}

TEST(HVBrandingImageSource, InkArtworksAreTheSameDrawingInTwoInks)
{
    const auto black = Source::orrelanBlackInk2026().nsImage();
    const auto white = Source::orrelanWhiteInk2026().nsImage();
    ASSERT_TRUE(black && white);
    // Equal sizes are required first, because the loop below indexes both buffers with the length
    // of one.
    ASSERT_EQ(black->pixels().size(), white->pixels().size());
    // Starts at the first alpha byte and moves one pixel at a time, leaving out the colours, which
    // are meant to differ. ASSERT stops at the first mismatch instead of reporting thousands.
    for (std::size_t i = 3; i < black->pixels().size(); i += 4)
        ASSERT_EQ(black->pixels()[i], white->pixels()[i]) << "alpha differs at byte " << i;
}

} // namespace HVBrandingImageSourceTests
