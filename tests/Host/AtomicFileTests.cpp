/*
 * Checks writeFileAtomically by what it leaves on disk: new contents after a success, and no extra
 * folder entry after a success or a failure. Counting the entries catches a leftover temporary
 * file whatever its name.
 */
#include "Host/AtomicFile.h"
#include "HostTestSupport.h"

#include <gtest/gtest.h>

using namespace host;
using namespace host::test;
namespace fs = std::filesystem;

TEST(AtomicFile, ReplacesTheFileAndLeavesNothingElse)
{
    TemporaryDirectory directory;
    const auto path = directory.path() / "frame.png";
    writeFile(path, "old contents");
    const std::vector<std::uint8_t> bytes { 1, 2, 3 };
    ASSERT_TRUE(writeFileAtomically(path.string(), bytes));
    EXPECT_EQ(readFile(path), bytes);
    EXPECT_EQ(std::distance(fs::directory_iterator(directory.path()), fs::directory_iterator()), 1);
    // The mode must be exactly 0644; a file left with the owner-only mode that mkstemp gives would
    // fail here.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0644));
}

TEST(AtomicFile, FailsWithoutLeavingATemporaryFile)
{
    TemporaryDirectory directory;
    auto missingFolder = writeFileAtomically((directory.path() / "nowhere/frame.png").string(), std::vector<std::uint8_t> { 1 });
    ASSERT_FALSE(missingFolder);
    EXPECT_NE(missingFolder.error().description.find("nowhere/frame.png"), std::string::npos);

    // A non-empty directory occupies the target path, so the write must fail. That directory is
    // the single entry counted below.
    fs::create_directory(directory.path() / "occupied");
    writeFile(directory.path() / "occupied/inside", "x");
    EXPECT_FALSE(writeFileAtomically((directory.path() / "occupied").string(), std::vector<std::uint8_t> { 1 }));
    EXPECT_EQ(std::distance(fs::directory_iterator(directory.path()), fs::directory_iterator()), 1);
}
