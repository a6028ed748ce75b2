/*
 * Checks LoadedImages against facts the running process can establish itself: its own executable
 * path, the ELF header in memory and addresses whose owner is known. The same images are reached
 * by list, by index and by address, and the answers must agree.
 */
#include "Platform/Loader/LoadedImages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace LoadedImagesTests {

namespace {

namespace fs = std::filesystem;
using platform::LoadedImages;

std::string programPath()
{
    // On Linux this link leads to the running executable, which gives a path obtained
    // independently of LoadedImages.
    return fs::read_symlink("/proc/self/exe").string();
}

bool endsWith(const std::string& text, const std::string& end)
{
    // The size test must come first: with a shorter text the unsigned subtraction would wrap
    // around and compare would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Exists only for its address, which lies in the test executable.
void functionOfTheProgram() {}

TEST(LoadedImages, ListsTheProgramFirstAndThePlatformLibraryWithTheirHeaders)
{
    const auto images = LoadedImages::all();
    ASSERT_FALSE(images.empty());
    EXPECT_EQ(images.size(), LoadedImages::count());
    EXPECT_EQ(images.front().path, programPath());

    bool foundPlatform = false;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const auto& image = images[i];
        EXPECT_EQ(LoadedImages::path(i), image.path) << i;
        if (!image.path || !endsWith(*image.path, "/libPlatform.so"))
            continue;
        foundPlatform = true;
        ASSERT_NE(image.header, nullptr);
        // The literal is split because E is a hex digit and would otherwise be read as part of the
        // \x7F escape.
        EXPECT_EQ(std::memcmp(image.header, "\x7F" "ELF", 4), 0);
        EXPECT_NE(image.programHeaders, nullptr);
        EXPECT_GT(image.programHeaderCount, 0u);
    }
    EXPECT_TRUE(foundPlatform);
}

TEST(LoadedImages, ImagePastTheEndIsAbsent)
{
    EXPECT_EQ(LoadedImages::image(LoadedImages::count() + 5), std::nullopt);
    EXPECT_EQ(LoadedImages::path(LoadedImages::count() + 5), std::nullopt);
}

TEST(LoadedImages, FindsTheImageContainingAnAddress)
{
    const auto platform = LoadedImages::pathOfImageContaining(reinterpret_cast<const void*>(&LoadedImages::count));
    ASSERT_TRUE(platform);
    EXPECT_TRUE(endsWith(*platform, "/libPlatform.so")) << *platform;
    EXPECT_EQ(LoadedImages::pathOfImageContaining(reinterpret_cast<const void*>(&functionOfTheProgram)), programPath());
    int onTheStack = 0;
    EXPECT_EQ(LoadedImages::pathOfImageContaining(&onTheStack), std::nullopt);
    EXPECT_EQ(LoadedImages::pathOfImageContaining(nullptr), std::nullopt);
}

} // namespace

} // namespace LoadedImagesTests
