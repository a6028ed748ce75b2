/*
 * Checks the Starfold saver as built on disk, and how its effect image finds the saver it belongs
 * to. The first tests open the built bundle and compare the settings list exported by the effect
 * image with the core's. The others lay out small bundles in a temporary folder. Some ask the
 * locator alone, without loading code; the rest copy the real image into the layout, load it and
 * create its view by class name, which must succeed only inside a saver with an identifier.
 */
#include "tests/Effects/EffectTestSupport.h"

#include "HVBuildSettings.h"
#include "HVCoreScreenSaver/About/HVEffectControlLists.h"
#include "HVCoreScreenSaver/Runtime/HVEffectSaverLocator.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Loader/DynamicLoader.h"
#include "Platform/ScreenSaver/ScreenSaverView.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

namespace hv::StarfoldSaverTests {
namespace {

namespace fs = std::filesystem;
using effects::test::TemporaryDirectory;
using effects::test::builtStarfoldEffectImage;
using effects::test::builtStarfoldSaver;
using effects::test::writeBundleInfo;

// A missing key and a value that is not text both give the empty string, so a caller testing for
// non-empty text covers both.
std::string infoText(const platform::Bundle& bundle, std::string_view key)
{
    auto value = bundle.objectForInfoDictionaryKey(key);
    return value && value->text() ? *value->text() : std::string();
}

TEST(StarfoldSaver, IsAssembledWithItsEffectFrameworksAndStrings)
{
    auto saver = platform::Bundle::open(builtStarfoldSaver().string());
    ASSERT_TRUE(saver);
    EXPECT_EQ(saver->bundleIdentifier(), std::string(hv::build::CollectionIdentifierPrefix) + ".savers.Starfold");
    // The saver's own principal class is the gate's entry view, in its launcher.
    EXPECT_EQ(saver->principalClassName(), "SaverEntryView");
    // Asserted because the next line dereferences the optional.
    ASSERT_TRUE(saver->executablePath());
    EXPECT_TRUE(std::filesystem::exists(*saver->executablePath()));
    EXPECT_TRUE(saver->pathForResource("Compatibility", "json"));
    EXPECT_TRUE(saver->pathForResource("Failsafe", "strings", "", "en"));
    EXPECT_FALSE(infoText(*saver, "CFBundleVersion").empty());
    EXPECT_FALSE(infoText(*saver, "CFBundleShortVersionString").empty());
    EXPECT_EQ(saver->localizedString("StarfoldStarCount", "", "Saver"), "Stars");
    for (const char* framework : { "HVBrandingKit", "HVCoreScreenSaver" }) {
        // The frameworks and the implementation are bundles nested in the saver, so each is opened
        // by its own path. Opening the saver does not prove that they are there.
        auto bundle = platform::Bundle::open(saver->privateFrameworksPath() + "/" + framework + ".framework");
        ASSERT_TRUE(bundle) << framework;
        EXPECT_TRUE(bundle->executablePath()) << framework;
    }
    auto implementation = platform::Bundle::open(saver->builtInPlugInsPath() + "/Implementation.bundle");
    ASSERT_TRUE(implementation);
    EXPECT_EQ(implementation->principalClassName(), "StarfoldView");
    // Compared as strings, so both sides have to spell the path alike; two spellings of the same
    // file would not match.
    EXPECT_EQ(implementation->executablePath(), builtStarfoldEffectImage().string());
}

// Compares field by field, so a field added to HVControl is checked only once it is named here as
// well.
bool sameControl(const HVControl& a, const HVControl& b)
{
    return a.key == b.key && a.title == b.title && a.kind == b.kind && a.initial == b.initial && a.initialText == b.initialText
        && a.zeroIsMissing == b.zeroIsMissing && a.offset == b.offset && a.suffix == b.suffix;
}

// The core's copy (for the about sheet) and the effect image's own copy are
// compiled from one source; they are two objects with equal contents.
TEST(StarfoldSaver, EffectImageAndCoreHoldTheSameSettingsList)
{
    auto handle = platform::DynamicLoader::open(builtStarfoldEffectImage().string());
    ASSERT_TRUE(handle.hasValue());
    using Accessor = const std::vector<HVControl>* (*)();
    // dlsym finds the accessor by its plain exported name, and the cast gives it a type the
    // compiler cannot check. The exported function therefore has to keep exactly this signature.
    auto accessor = reinterpret_cast<Accessor>(dlsym(handle.value(), "hvEffectControlsStarfold"));
    ASSERT_NE(accessor, nullptr);
    const std::vector<HVControl>* effectList = accessor();
    const std::vector<HVControl>* coreList = HVEffectControlLists::controls("Starfold");
    ASSERT_TRUE(effectList && coreList);
    // Equal addresses would mean that one copy was being compared with itself, and the loop below
    // would prove nothing.
    EXPECT_NE(effectList, coreList);
    // The loop indexes both lists by the core's length, so different lengths have to stop the test
    // here.
    ASSERT_EQ(effectList->size(), coreList->size());
    for (std::size_t i = 0; i < coreList->size(); ++i)
        EXPECT_TRUE(sameControl((*effectList)[i], (*coreList)[i])) << (*coreList)[i].key;
    EXPECT_EQ(coreList->back().key, "StarfoldFrameRate");
    EXPECT_EQ(HVEffectControlLists::controls("Nothing"), nullptr);
}

// Saver layouts on disk, checked without loading anything.
struct LocatorCase {
    const char* name;
    const char* effectBundle; // relative to the case folder
    const char* saver;        // folder given a bundle identifier; empty: none
    bool found;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LocatorCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const LocatorCase& c, std::ostream* out) { *out << c.name; }

class EnclosingSaver : public ::testing::TestWithParam<LocatorCase> { };

TEST_P(EnclosingSaver, IsFoundOnlyAboveContentsPlugIns)
{
    const LocatorCase& c = GetParam();
    TemporaryDirectory folder;
    // Looks at the first character: an empty name means that no saver folder is written at all.
    if (*c.saver)
        writeBundleInfo(folder.path() / c.saver, "com.example.saver");
    writeBundleInfo(folder.path() / c.effectBundle, "com.example.effect");
    auto effect = platform::Bundle::open((folder.path() / c.effectBundle).string());
    ASSERT_TRUE(effect);
    auto saver = HVEffectSaverLocator::enclosingSaverBundle(*effect);
    EXPECT_EQ(saver != nullptr, c.found);
    // The expectation above does not stop the test, so the pointer is tested again before use.
    if (saver && c.found) {
        EXPECT_EQ(saver->bundleIdentifier(), "com.example.saver");
    }
}

// From A.saver/Contents/PlugIns/Implementation.bundle the saver is three levels up. The refused
// cases with a saver keep that depth and change one folder or the extension, so depth alone must
// not be enough. The names become parts of test names and have to be unique, made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Layouts, EnclosingSaver,
    ::testing::Values(
        LocatorCase { "installed", "A.saver/Contents/PlugIns/Implementation.bundle", "A.saver", true },
        LocatorCase { "anyPlugInName", "A.saver/Contents/PlugIns/Other.bundle", "A.saver", true },
        LocatorCase { "nestedInResources", "A.saver/Contents/Resources/Implementation.bundle", "A.saver", false },
        LocatorCase { "notABundleFolder", "A.saver/Contents/PlugIns/Implementation.plugin", "A.saver", false },
        LocatorCase { "plugInsOutsideContents", "A.saver/Other/PlugIns/Implementation.bundle", "A.saver", false },
        LocatorCase { "nearTheRoot", "Implementation.bundle", "", false }),
    [](const ::testing::TestParamInfo<LocatorCase>& info) { return std::string(info.param.name); });

// The host's path: the effect image's own class, created by name with a frame
// and the preview flag, from a copy of the image placed in each layout.
class StarfoldViewLoading : public ::testing::Test {
protected:
    // Points the configuration folder into the test's own directory before a view is created, so
    // that the user's settings there do not affect it.
    void SetUp() override
    {
        ::setenv("XDG_CONFIG_HOME", (m_folder.path() / "config").c_str(), 1);
    }

    // Copies the built effect image to `relative` and creates its principal view.
    platform::ObjectRef viewFromCopyAt(const fs::path& relative)
    {
        const fs::path image = m_folder.path() / relative;
        fs::create_directories(image.parent_path());
        // copy_file throws if the target exists, so a test can use each relative path once.
        fs::copy_file(builtStarfoldEffectImage(), image);
        // canonical needs an existing file, so it follows the copy. It resolves symbolic links,
        // and the same string then serves both for loading and for the class lookup.
        const std::string path = fs::canonical(image).string();
        auto handle = platform::DynamicLoader::open(path);
        if (!handle.hasValue())
            return nullptr;
        // The path is part of the lookup because several copies of the image, each with a
        // StarfoldView, may be loaded in one process.
        auto viewClass = platform::Runtime::shared().lookupClass("StarfoldView", path);
        if (!viewClass)
            return nullptr;
        return platform::Runtime::shared().instantiate(*viewClass, platform::ScreenSaverView::initializerArguments({ { 0, 0 }, { 320, 200 } }, true));
    }

    const fs::path& folder() const { return m_folder.path(); }

private:
    // GoogleTest builds a new fixture for each test, so every test starts with an empty folder of
    // its own.
    TemporaryDirectory m_folder;
};

TEST_F(StarfoldViewLoading, FromABuildFolderGivesNoView)
{
    // No bundle information is written here, so the image has neither a bundle nor a saver around
    // it.
    EXPECT_EQ(viewFromCopyAt("build/lib/StarfoldEffect"), nullptr);
}

// Three components above this bundle lies a saver with an identifier, but the
// effect is not one of its plug-ins: that saver must not be adopted.
TEST_F(StarfoldViewLoading, FromABundleNestedElsewhereInASaverGivesNoView)
{
    writeBundleInfo(folder() / "Other.saver", "com.example.other");
    writeBundleInfo(folder() / "Other.saver/Contents/Resources/Effect.bundle", "com.example.effect");
    EXPECT_EQ(viewFromCopyAt("Other.saver/Contents/Resources/Effect.bundle/Contents/MacOS/StarfoldEffect"), nullptr);
}

TEST_F(StarfoldViewLoading, FromASaverWithoutIdentifierGivesNoView)
{
    // The folders are those of an installed saver; only the identifier is empty. A correct
    // position is therefore not enough for a view.
    writeBundleInfo(folder() / "Anonymous.saver", "");
    writeBundleInfo(folder() / "Anonymous.saver/Contents/PlugIns/Implementation.bundle", "com.example.effect");
    EXPECT_EQ(viewFromCopyAt("Anonymous.saver/Contents/PlugIns/Implementation.bundle/Contents/MacOS/StarfoldEffect"), nullptr);
}

TEST_F(StarfoldViewLoading, FromAnInstalledSaverGivesTheView)
{
    // Both bundles have to be described before the view is created, because creation depends on
    // finding the enclosing saver. Apart from its name, this layout differs from the anonymous one
    // only in the saver's identifier.
    writeBundleInfo(folder() / "Mine.saver", "com.example.mine");
    writeBundleInfo(folder() / "Mine.saver/Contents/PlugIns/Implementation.bundle", "com.example.effect");
    auto view = viewFromCopyAt("Mine.saver/Contents/PlugIns/Implementation.bundle/Contents/MacOS/StarfoldEffect");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->runtimeClassName(), "StarfoldView");
    EXPECT_TRUE(platform::Runtime::shared().objectDerives(*view, "HVConfiguredSaverView"));
}

TEST_F(StarfoldViewLoading, ArgumentsOtherThanAFrameAndAFlagGiveNoView)
{
    writeBundleInfo(folder() / "Mine.saver", "com.example.mine");
    const fs::path image = folder() / "Mine.saver/Contents/PlugIns/Implementation.bundle/Contents/MacOS/StarfoldEffect";
    fs::create_directories(image.parent_path());
    fs::copy_file(builtStarfoldEffectImage(), image);
    const std::string path = fs::canonical(image).string();
    // Loading and class lookup are asserted separately, so the null expected at the end can come
    // only from instantiate and not from an earlier step.
    ASSERT_TRUE(platform::DynamicLoader::open(path).hasValue());
    auto viewClass = platform::Runtime::shared().lookupClass("StarfoldView", path);
    ASSERT_TRUE(viewClass);
    // A dictionary takes the place of the value that initializerArguments builds from a frame and
    // a flag. It must be refused with null, not turned into a view with made-up defaults.
    EXPECT_EQ(platform::Runtime::shared().instantiate(*viewClass, platform::Value(platform::Value::Dictionary { { "coder", "archive" } })), nullptr);
}

} // namespace
} // namespace hv::StarfoldSaverTests
