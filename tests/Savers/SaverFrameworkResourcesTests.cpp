// The frameworks inside an assembled saver carry their own resources and, once
// the saver is loaded, find them in their own bundles: nothing is read from
// the build tree.

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Loader/DynamicLoader.h"
#include "tests/Platform/FoundationFixtures.h"
#include "tests/Savers/SaverTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <fstream>
#include <iterator>

namespace SaverFrameworkResourcesTests {

namespace {

namespace fs = std::filesystem;
using namespace hv::savers::test;
using nlohmann::json;

// The tests check resources in two ways. On disk, each listed resource is looked up through its
// framework's bundle in the saver and compared byte for byte with the one in the framework's build
// output. At run time, a child process loads the saver and asks the branding framework itself,
// through functions found by symbol name, which bundle and palette it uses; the answers come back
// as JSON and must point into the saver.
std::string fileBytes(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(stream), {} };
}

TEST(SaverFrameworkResources, EachFrameworkCopyCarriesTheResourcesItWasBuiltWith)
{
    struct Resource {
        const char* framework;
        const char* name;
        const char* extension;
    };
    // A resource added to one of these frameworks is checked only once it has a row here.
    const Resource resources[] = {
        { "HVBrandingKit", "RainbowPalette", "json" },
        { "HVBrandingKit", "Orrelan-2026-black-ink", "png" },
        { "HVBrandingKit", "Orrelan-2026-white-ink", "png" },
        { "HVCoreScreenSaver", "Halvorn-ice-preview", "png" },
    };
    for (const auto& resource : resources) {
        const fs::path folder = frameworkFolder(builtStarfoldSaver(), resource.framework);
        const auto bundle = platform::Bundle::open(folder.string());
        ASSERT_TRUE(bundle) << folder;
        const std::string fileName = std::string(resource.name) + "." + resource.extension;
        const auto path = bundle->pathForResource(resource.name, resource.extension);
        ASSERT_TRUE(path) << resource.framework << " lacks " << fileName;
        EXPECT_EQ(fs::path(*path), folder / "Resources" / fileName);
        EXPECT_EQ(fileBytes(*path), fileBytes(builtFrameworkResources(resource.framework) / fileName)) << fileName;
    }
}

// Asks the saver's own branding image, loaded by the saver's launcher, where
// its bundle and its palette are.
json brandingAnswers(const fs::path& saver, const fs::path& configuration)
{
    // The saver is loaded first, so the branding image is asked in the state the launcher leaves
    // it in. Each failure returns an "error" entry, which the test prints.
    if (!loadSaverView(saver, { { 0, 0 }, { 320, 200 } }, configuration))
        return { { "error", "no view" } };
    const auto image = frameworkFolder(saver, "HVBrandingKit") / "HVBrandingKit";
    auto handle = platform::DynamicLoader::open(image.string());
    if (!handle.hasValue())
        return { { "error", "branding image not loadable" } };
    // hv::HVBrandingResources::frameworkBundleURL() and ::rainbowPaletteURL(),
    // as the C++ library's ABI names functions returning its strings.
    using BundleURL = std::string (*)();
    using ResourceURL = std::optional<std::string> (*)();
    // The numbers in the symbol are name lengths (19 for HVBrandingResources), and B5cxx11 is the
    // library's ABI tag. The return type is not part of the name, so changing it in the framework
    // still resolves here, and the aliases above must be changed by hand. A renamed function gives
    // null and the error below.
    auto bundleURL = reinterpret_cast<BundleURL>(dlsym(handle.value(), "_ZN2hv19HVBrandingResources18frameworkBundleURLB5cxx11Ev"));
    auto paletteURL = reinterpret_cast<ResourceURL>(dlsym(handle.value(), "_ZN2hv19HVBrandingResources17rainbowPaletteURLB5cxx11Ev"));
    if (!bundleURL || !paletteURL)
        return { { "error", "branding entry points not found" } };
    return { { "bundle", bundleURL() }, { "palette", paletteURL().value_or("") } };
}

TEST(SaverFrameworkResources, TheLoadedBrandingFrameworkFindsItsOwnBundleBeforeTheBuildTree)
{
    platform::testing::TemporaryDirectory configuration;
    // Loading happens in a child process, which keeps the saver's frameworks out of the test
    // process.
    const auto answers = runInChildProcess([&] { return brandingAnswers(builtStarfoldSaver(), configuration.path()); });
    ASSERT_FALSE(answers.is_discarded());
    ASSERT_FALSE(answers.contains("error")) << answers.dump();
    const fs::path framework = frameworkFolder(builtStarfoldSaver(), "HVBrandingKit");
    EXPECT_EQ(fs::path(answers["bundle"].get<std::string>()), framework);
    // A palette that was not found arrives as an empty string and fails this comparison.
    EXPECT_EQ(fs::path(answers["palette"].get<std::string>()), framework / "Resources" / "RainbowPalette.json");
}

} // namespace

} // namespace SaverFrameworkResourcesTests
