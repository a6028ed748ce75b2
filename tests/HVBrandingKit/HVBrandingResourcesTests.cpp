/*
 * Checks how framework resources are found: a name and extension become a path inside the
 * framework's folder, given only when the file is there. The fixture points the process-wide
 * folder override at an empty temporary directory and clears it afterwards. The last test runs
 * without an override, against the folder filled by the build.
 */
#include "Frameworks/HVBrandingKit/Shared/HVBrandingResources.h"

#include "tests/Platform/FoundationFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace HVBrandingResourcesTests {

using hv::HVBrandingResources;

namespace {

class ResourceFolder : public ::testing::Test {
protected:
    void SetUp() override { HVBrandingResources::setResourceDirectoryOverride(folder.path().string()); }
    // Runs after a failed assertion too, so the override cannot leak into tests that expect the
    // real folder.
    void TearDown() override { HVBrandingResources::setResourceDirectoryOverride(std::nullopt); }

    platform::testing::TemporaryDirectory folder;
};

} // namespace

TEST_F(ResourceFolder, URLsNameFilesThatExist)
{
    EXPECT_EQ(HVBrandingResources::frameworkBundleURL(), folder.path().string());
    // The folder exists but is empty, so a path that could merely be composed is not enough.
    EXPECT_FALSE(HVBrandingResources::rainbowPaletteURL());
    EXPECT_FALSE(HVBrandingResources::infoPanelSoundURL());

    platform::testing::writeFile(folder / "RainbowPalette.json", "{}");
    platform::testing::writeFile(folder / "Halvorn_22_m.caf", "caff");
    EXPECT_EQ(HVBrandingResources::rainbowPaletteURL(), (folder / "RainbowPalette.json").string());
    EXPECT_EQ(HVBrandingResources::infoPanelSoundURL(), (folder / "Halvorn_22_m.caf").string());

    // Looked up afresh every time: a file removed is no longer named.
    std::filesystem::remove(folder / "RainbowPalette.json");
    EXPECT_FALSE(HVBrandingResources::rainbowPaletteURL());
}

TEST_F(ResourceFolder, LocalizedFoldersAreSearchedToo)
{
    // The caller passes no localization here, and the path returned includes the .lproj folder
    // where the file was found.
    platform::testing::writeFile(folder / "en.lproj/Halvorn_22_m.caf", "caff");
    EXPECT_EQ(HVBrandingResources::infoPanelSoundURL(), (folder / "en.lproj/Halvorn_22_m.caf").string());
}

TEST_F(ResourceFolder, AFolderThatIsGoneGivesNoURL)
{
    // Replaces the fixture's override with a folder that was never created. A missing folder
    // yields an absent path, and TearDown still clears the override.
    HVBrandingResources::setResourceDirectoryOverride((folder / "gone").string());
    EXPECT_FALSE(HVBrandingResources::resourcePath("RainbowPalette", "json"));
}

TEST(HVBrandingResources, OutsideABundleTheBuildTreeFolderStandsForTheFramework)
{
    // Normalizing removes "." and ".." parts from the build root, because the comparisons below
    // are textual and do not resolve paths on disk.
    const auto expected = (std::filesystem::path(HV_BUILD_ROOT) / "Resources" / "HVBrandingKit").lexically_normal();
    EXPECT_EQ(std::filesystem::path(HVBrandingResources::frameworkBundleURL()), expected);
    // Since a path is given for existing files alone, this also requires that the build has
    // already produced the artwork.
    EXPECT_EQ(HVBrandingResources::resourcePath("Orrelan-2026-black-ink", "png"), (expected / "Orrelan-2026-black-ink.png").string());
    // Drawn by the build into the framework's resources beside the ink.
    EXPECT_EQ(HVBrandingResources::resourcePath("Prismloop", "png"), (expected / "Prismloop.png").string());
    EXPECT_EQ(HVBrandingResources::resourcePath("Halvorn-ice-preview", "png"), (expected / "Halvorn-ice-preview.png").string());
}

} // namespace HVBrandingResourcesTests
