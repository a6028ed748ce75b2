#include "tests/Host/HostTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace SaverhostOptionsTests {

using namespace host::test;
namespace fs = std::filesystem;

namespace {

// saverhost options on the built Starfold saver, its settings in `directory`.
ProgramResult options(const TemporaryDirectory& directory, std::vector<std::string> steps)
{
    std::vector<std::string> arguments { "options", HV_STARFOLD_SAVER, "--values" };
    arguments.insert(arguments.end(), steps.begin(), steps.end());
    return runSaverhost(arguments, directory.path(), { { "XDG_CONFIG_HOME", (directory.path() / "config").string() }, { "HV_GPU_DEVICE", "none" } });
}

// The height a PNG's header gives (big-endian, bytes 20 to 23); 0 when short.
std::uint32_t pngHeight(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof header))
        return 0;
    return std::uint32_t(header[20]) << 24 | std::uint32_t(header[21]) << 16 | std::uint32_t(header[22]) << 8 | header[23];
}

} // namespace

TEST(SaverhostOptions, APersonsRoundTripThroughTheSheet)
{
    TemporaryDirectory directory;
    auto moved = options(directory, { "--set", "StarfoldSpeed=40", "--press", "done", "--out", "sheet.png" });
    ASSERT_EQ(moved.exitStatus, 0) << moved.err;
    EXPECT_NE(moved.out.find("\"StarfoldSpeed\": 40"), std::string::npos) << moved.out;
    EXPECT_GT(fs::file_size(directory.path() / "sheet.png"), 1000u);

    // Reopened, the sheet shows the stored value; Revert to Defaults stores the defaults.
    auto reopened = options(directory, { "--press", "revert" });
    ASSERT_EQ(reopened.exitStatus, 0) << reopened.err;
    EXPECT_NE(reopened.out.find("\"StarfoldSpeed\": 100"), std::string::npos) << reopened.out;
    auto again = options(directory, {});
    EXPECT_NE(again.out.find("\"StarfoldSpeed\": 100"), std::string::npos) << again.out;
}

TEST(SaverhostOptions, StepsAPersonCannotTakeFail)
{
    TemporaryDirectory directory;
    for (const auto& steps : std::vector<std::vector<std::string>> {
             { "--set", "NoSuchControl=1" },
             { "--set", "StarfoldSpeed=fast" },
             { "--press", "done", "--press", "done" },
         }) {
        auto result = options(directory, steps);
        EXPECT_EQ(result.exitStatus, 1) << steps[1];
        EXPECT_FALSE(result.err.empty());
    }
}

TEST(SaverhostOptions, AboutShowsTheAboutSheetInFrontAndItIsWhatIsPictured)
{
    TemporaryDirectory directory;
    auto about = options(directory, { "--press", "about", "--out", "about.png" });
    ASSERT_EQ(about.exitStatus, 0) << about.err;
    EXPECT_NE(about.out.find("wrote the about sheet"), std::string::npos) << about.out;
    auto sheet = options(directory, { "--out", "sheet.png" });
    ASSERT_EQ(sheet.exitStatus, 0) << sheet.err;
    EXPECT_NE(sheet.out.find("wrote the options sheet"), std::string::npos) << sheet.out;
    // The about sheet is taller than the options sheet it covers.
    EXPECT_GT(pngHeight(directory.path() / "about.png"), pngHeight(directory.path() / "sheet.png"));
    EXPECT_EQ(pngHeight(directory.path() / "sheet.png"), 440u);
}

} // namespace SaverhostOptionsTests
