/*
 * Checks that opening a shared object gives a stable handle and that a failed open comes back as
 * an error with the loader's own text. That text is pending state which one read uses up, so the
 * tests reach it by two routes: DynamicLoader::open, which leaves nothing pending, and a direct
 * dlopen, whose text lastErrorText or clearLastError then takes.
 */
#include "Platform/Loader/DynamicLoader.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace DynamicLoaderTests {

namespace {

namespace fs = std::filesystem;
using platform::DynamicLoader;

const std::string platformLibrary = std::string(HV_BUILD_ROOT) + "/lib/libPlatform.so";

TEST(DynamicLoader, OpensASharedObjectAndGivesTheSameHandleAgain)
{
    const auto first = DynamicLoader::open(platformLibrary);
    ASSERT_TRUE(first) << first.error().description;
    EXPECT_NE(*first, nullptr);
    const auto second = DynamicLoader::open(platformLibrary);
    ASSERT_TRUE(second);
    // The first open is not closed in between, so the object is still loaded and dlopen returns
    // the same handle.
    EXPECT_EQ(*first, *second);
}

TEST(DynamicLoader, ReportsTheLoadersTextForAMissingImage)
{
    const std::string missing = fs::temp_directory_path() / "DynamicLoaderTests-missing.so";
    const auto result = DynamicLoader::open(missing);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().domain, DynamicLoader::errorDomain);
    EXPECT_NE(result.error().description.find(missing), std::string::npos) << result.error().description;
    EXPECT_NE(result.error().description.find("No such file"), std::string::npos) << result.error().description;
    // The open consumed the loader's pending text.
    EXPECT_EQ(DynamicLoader::lastErrorText(), std::nullopt);
}

TEST(DynamicLoader, RefusesAFileThatIsNotAnImage)
{
    // The process id keeps two runs at the same time from sharing one file.
    const fs::path text = fs::temp_directory_path() / ("DynamicLoaderTests-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(text) << "not an image, but long enough to be read as a header by the loader\n";
    const auto result = DynamicLoader::open(text);
    // Removed before the assertions, because a failed ASSERT_FALSE returns at once and would leave
    // the file behind.
    fs::remove(text);
    ASSERT_FALSE(result);
    EXPECT_FALSE(result.error().description.empty());
}

TEST(DynamicLoader, LastErrorTextIsReadOnceAndCanBeCleared)
{
    EXPECT_EQ(::dlopen("/nonexistent/DynamicLoaderTests.so", RTLD_NOW), nullptr);
    const auto text = DynamicLoader::lastErrorText();
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("/nonexistent/DynamicLoaderTests.so"), std::string::npos);
    EXPECT_EQ(DynamicLoader::lastErrorText(), std::nullopt);

    // Fails once more because the read above used up the first text; otherwise clearing would have
    // nothing to drop.
    EXPECT_EQ(::dlopen("/nonexistent/DynamicLoaderTests.so", RTLD_NOW), nullptr);
    DynamicLoader::clearLastError();
    EXPECT_EQ(DynamicLoader::lastErrorText(), std::nullopt);
}

} // namespace

} // namespace DynamicLoaderTests
