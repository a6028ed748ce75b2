/*
 * Checks what a Bundle reports about itself, using real file trees written into temporary
 * directories: its information dictionary, resources, localized strings, executable and the bundle
 * that encloses a file. The SaverBundle tests share a fixture that builds one tree and opens it
 * before each test, while the plain Bundle tests build smaller trees of their own. Where an answer
 * depends on language, a ScopedPreferredLanguages has to be in scope before the question is asked,
 * and one open bundle may be asked under several preferences in turn. The last test goes further
 * and loads a shared library from inside a bundle, to trace a code address back to a directory.
 */
#include "Platform/Foundation/Bundle.h"

#include "FoundationFixtures.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>

namespace BundleTests {

using namespace platform;
using platform::testing::ScopedPreferredLanguages;
using platform::testing::TemporaryDirectory;
using platform::testing::utf16WithByteOrderMark;
using platform::testing::writeFile;
using platform::testing::xmlPropertyList;

namespace fs = std::filesystem;

namespace {

// The kinds of value matter as much as the keys: CFBundleVersion is an integer and
// HVSocialSharingPrototype a boolean, and the first test expects both back unconverted.
// CFBundleDevelopmentRegion names en, the language the tests fall back to when no preference
// matches.
const char* const saverInfo = R"(<dict>
  <key>CFBundleIdentifier</key><string>com.example.Fixture</string>
  <key>CFBundleName</key><string>Fixture</string>
  <key>CFBundleVersion</key><integer>42</integer>
  <key>CFBundleShortVersionString</key><string>1.2</string>
  <key>CFBundleExecutable</key><string>FixtureLauncher</string>
  <key>CFBundleDevelopmentRegion</key><string>en</string>
  <key>NSPrincipalClass</key><string>FixtureView</string>
  <key>HVSocialSharingPrototype</key><true/>
</dict>)";

// A saver bundle in the Contents layout with English, German, French and Base
// localizations, a German InfoPlist table, and resources in and out of lproj folders.
class SaverBundle : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = directory / "Fixture.saver";
        const fs::path contents = root / "Contents";
        const fs::path resources = contents / "Resources";
        writeFile(contents / "Info.plist", xmlPropertyList(saverInfo));
        // The literal is split because a hex escape takes every hex digit that follows: written in
        // one piece, the E of ELF would be read as part of \x7F.
        writeFile(contents / "MacOS" / "FixtureLauncher", "\x7F" "ELF");
        writeFile(resources / "en.lproj" / "Saver.strings", "\"done\" = \"Done\";\n\"only.en\" = \"English only\";\n");
        // This table is UTF-16 with a byte order mark while the English one is plain 8-bit text,
        // so looking up "done" in either language also exercises the decoding of its file.
        writeFile(resources / "de.lproj" / "Saver.strings", utf16WithByteOrderMark(u"\"done\" = \"Fertig\";", true));
        writeFile(resources / "de.lproj" / "InfoPlist.strings", "\"CFBundleName\" = \"Attrappe\";\n");
        // Only French has a table of this name, so a lookup in it under German preferences has
        // nothing to find.
        writeFile(resources / "fr.lproj" / "Other.strings", "\"done\" = \"Termin\xC3\xA9\";\n");
        // Gives Base a folder on disk, which localizations() must nevertheless leave out.
        writeFile(resources / "Base.lproj" / "Main.strings", "");
        writeFile(resources / "en.lproj" / "Note.txt", "en");
        writeFile(resources / "de.lproj" / "Note.txt", "de");
        writeFile(resources / "Images" / "Logo.png", "png");
        writeFile(resources / "Compatibility.json", "{}");
        // The entry stops after the equals sign, so the table cannot be parsed. It is still a file
        // of its type: listings include it, while lookups in it give the default.
        writeFile(resources / "Broken.strings", "\"done\" = ");
        // A plain file with the extension of a language folder. It must not be counted as a
        // localization.
        writeFile(resources / "NotADirectory.lproj", "");
        bundle = Bundle::open(root.string());
        // A fatal failure in SetUp keeps the test body from running, so the tests may dereference
        // bundle without checking it.
        ASSERT_TRUE(bundle);
    }

    // Builds the expected path from root, the same path the bundle was opened with. The results
    // are compared as strings, so the spelling has to match, not just the file it leads to.
    std::string resource(const std::string& relative) const { return (root / "Contents" / "Resources" / relative).string(); }

    // Declared first and so destroyed last, after the bundle that was opened inside it.
    TemporaryDirectory directory;
    fs::path root;
    std::shared_ptr<Bundle> bundle;
};

} // namespace

TEST_F(SaverBundle, ReadsItsInformationPropertyList)
{
    EXPECT_EQ(bundle->bundlePath(), root.string());
    EXPECT_EQ(bundle->resourcePath(), (root / "Contents" / "Resources").string());
    EXPECT_EQ(bundle->executablePath(), (root / "Contents" / "MacOS" / "FixtureLauncher").string());
    // The fixture creates neither Frameworks nor PlugIns, so these two paths follow from the
    // layout and do not depend on the folders being there.
    EXPECT_EQ(bundle->privateFrameworksPath(), (root / "Contents" / "Frameworks").string());
    EXPECT_EQ(bundle->builtInPlugInsPath(), (root / "Contents" / "PlugIns").string());
    EXPECT_EQ(bundle->bundleIdentifier(), std::optional<std::string>("com.example.Fixture"));
    EXPECT_EQ(bundle->principalClassName(), std::optional<std::string>("FixtureView"));
    EXPECT_EQ(bundle->runtimeClassName(), "NSBundle");

    // A version stored as a number stays a number: callers tell the kinds apart.
    const auto version = bundle->objectForInfoDictionaryKey("CFBundleVersion");
    ASSERT_TRUE(version);
    EXPECT_TRUE(version->isInteger());
    EXPECT_EQ(version->integer(), 42);
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("HVSocialSharingPrototype"), std::optional<Value>(Value(true)));
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("Absent"), std::nullopt);
}

TEST_F(SaverBundle, LocalizesInformationKeysFromInfoPlistStrings)
{
    // No folder is named de-DE, so the first case needs the region dropped to reach de. In the
    // last case ja matches nothing, and the second preference is tried before the development
    // region.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases {
        { { "de-DE" }, "Attrappe" },
        { { "en" }, "Fixture" },
        { { "ja" }, "Fixture" },            // falls back to the development region, which has no table
        { { "ja", "de" }, "Attrappe" },
    };
    for (const auto& [languages, name] : cases) {
        // Lasts for one pass of the loop. The bundle was opened once in SetUp, so a name
        // remembered from the German case would fail the English one that follows.
        ScopedPreferredLanguages preferred(languages);
        EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleName"), std::optional<Value>(Value(name))) << languages.front();
        // Only keys the table holds are localized.
        EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleShortVersionString"), std::optional<Value>(Value("1.2")));
    }
    // The information dictionary itself stays as read.
    EXPECT_EQ(*bundle->infoDictionary().find("CFBundleName"), Value("Fixture"));
}

TEST_F(SaverBundle, ListsLocalizationsWithoutBaseInAFixedOrder)
{
    // The fixture writes en before de, and directory listings promise no order, so the result has
    // to be sorted.
    EXPECT_EQ(bundle->localizations(), (std::vector<std::string> { "de", "en", "fr" }));
    EXPECT_EQ(bundle->developmentLocalization(), "en");

    ScopedPreferredLanguages preferred({ "fr-CA", "de" });
    // fr-CA is satisfied by fr. The list stops at the first preference that matches, so de is not
    // in it although the bundle has it. The search order then adds the development localization,
    // en, as a last resort.
    EXPECT_EQ(bundle->preferredLocalizations(), (std::vector<std::string> { "fr" }));
    EXPECT_EQ(bundle->localizationSearchOrder(), (std::vector<std::string> { "fr", "en" }));
}

TEST_F(SaverBundle, FindsResourcesBySubfolderAndLocalization)
{
    ScopedPreferredLanguages preferred({ "de" });
    EXPECT_EQ(bundle->pathForResource("Compatibility", "json"), resource("Compatibility.json"));
    EXPECT_EQ(bundle->pathForResource("Logo", "png", "Images"), resource("Images/Logo.png"));
    // Subfolders are not searched unless named: the same file was found one line up by giving
    // Images.
    EXPECT_EQ(bundle->pathForResource("Logo", "png"), std::nullopt);
    // Both en.lproj and de.lproj hold a Note.txt, so the preferred language decides which one is
    // returned.
    EXPECT_EQ(bundle->pathForResource("Note", "txt"), resource("de.lproj/Note.txt"));
    EXPECT_EQ(bundle->pathForResource("only", ""), std::nullopt);
    EXPECT_EQ(bundle->pathForResource("Compatibility.json", ""), resource("Compatibility.json"));
    // Folders are resources too: this is how a language folder is found.
    EXPECT_EQ(bundle->pathForResource("de", "lproj"), resource("de.lproj"));
    EXPECT_EQ(bundle->pathForResource("ja", "lproj"), std::nullopt);
    // An explicit localization searches that folder alone.
    EXPECT_EQ(bundle->pathForResource("Note", "txt", "", std::string("en")), resource("en.lproj/Note.txt"));
    EXPECT_EQ(bundle->pathForResource("Note", "txt", "", std::string("fr")), std::nullopt);
    // The file exists, but outside the language folders, and naming a localization rules out the
    // unlocalized resources.
    EXPECT_EQ(bundle->pathForResource("Compatibility", "json", "", std::string("de")), std::nullopt);
    EXPECT_EQ(bundle->pathForResource("", "json"), std::nullopt);
}

TEST_F(SaverBundle, UnmatchedLanguagesFallBackToTheDevelopmentLocalization)
{
    ScopedPreferredLanguages preferred({ "ja" });
    EXPECT_EQ(bundle->preferredLocalizations(), (std::vector<std::string> { "en" }));
    EXPECT_EQ(bundle->pathForResource("Note", "txt"), resource("en.lproj/Note.txt"));
    EXPECT_EQ(bundle->localizedString("done", "fallback", "Saver"), "Done");
}

TEST_F(SaverBundle, ListsResourcesOfAType)
{
    ScopedPreferredLanguages preferred({ "de" });
    // Unlocalized files come first, then those of the German folder by name. The English
    // Saver.strings does not appear beside the German one, and the tables of French and Base are
    // left out.
    EXPECT_EQ(bundle->pathsForResources("strings"),
              (std::vector<std::string> { resource("Broken.strings"), resource("de.lproj/InfoPlist.strings"), resource("de.lproj/Saver.strings") }));
    EXPECT_EQ(bundle->pathsForResources("png", "Images"), (std::vector<std::string> { resource("Images/Logo.png") }));
}

TEST_F(SaverBundle, LooksUpLocalizedStrings)
{
    ScopedPreferredLanguages preferred({ "de" });
    EXPECT_EQ(bundle->localizedString("done", "fallback", "Saver"), "Fertig");
    // The German table lacks this key: the default answers, not the English text.
    EXPECT_EQ(bundle->localizedString("only.en", "fallback", "Saver"), "fallback");
    // A table that does not exist, and below one that cannot be parsed, give the default just as a
    // missing key does.
    EXPECT_EQ(bundle->localizedString("done", "fallback", "Missing"), "fallback");
    EXPECT_EQ(bundle->localizedString("done", "", "Missing"), "done");
    EXPECT_EQ(bundle->localizedString("done", "fallback", "Broken"), "fallback");
    // The table of another language is not consulted.
    EXPECT_EQ(bundle->localizedString("done", "fallback", "Other"), "fallback");
}

TEST_F(SaverBundle, LanguageFolderOpensAsAFlatBundle)
{
    // The folder has neither Contents nor an Info.plist, so the opened directory is itself the
    // resource folder, and the information dictionary is still a dictionary rather than null.
    const auto german = Bundle::open(*bundle->pathForResource("de", "lproj"));
    ASSERT_TRUE(german);
    EXPECT_EQ(german->resourcePath(), resource("de.lproj"));
    EXPECT_EQ(german->bundleIdentifier(), std::nullopt);
    EXPECT_EQ(german->executablePath(), std::nullopt);
    EXPECT_TRUE(german->localizations().empty());
    EXPECT_TRUE(german->infoDictionary().isDictionary());

    // Whatever the user prefers, the folder's own tables answer.
    ScopedPreferredLanguages preferred({ "en" });
    EXPECT_EQ(german->localizedString("done", "fallback", "Saver"), "Fertig");
    EXPECT_EQ(german->localizedString("absent", "fallback", "Saver"), "fallback");
    // No Info.plist supplies this name. It comes from InfoPlist.strings alone, so a table can
    // answer for a key that the information dictionary lacks.
    EXPECT_EQ(german->objectForInfoDictionaryKey("CFBundleName"), std::optional<Value>(Value("Attrappe")));
}

TEST(Bundle, OpensOnlyDirectories)
{
    TemporaryDirectory directory;
    writeFile(directory / "file.bundle", "");
    // The extension does not make a bundle: a regular file is refused, while the directory below
    // opens without any of the usual bundle folders.
    EXPECT_FALSE(Bundle::open((directory / "file.bundle").string()));
    EXPECT_FALSE(Bundle::open((directory / "absent.bundle").string()));
    EXPECT_FALSE(Bundle::open(""));
    EXPECT_TRUE(Bundle::open(directory.path().string()));
}

TEST(Bundle, ToleratesMissingOrBrokenInformationPropertyLists)
{
    TemporaryDirectory directory;
    // Three ways to have no usable information: XML that breaks off, a well-formed list whose root
    // is an array, and no Info.plist at all. Each must open with an empty dictionary and en as the
    // development localization.
    writeFile(directory / "Broken.bundle" / "Contents" / "Info.plist", "<plist><dict><key>");
    writeFile(directory / "Wrong.bundle" / "Contents" / "Info.plist", xmlPropertyList("<array/>"));
    writeFile(directory / "Empty.bundle" / "Contents" / "Resources" / "x.txt", "");
    for (const char* name : { "Broken.bundle", "Wrong.bundle", "Empty.bundle" }) {
        const auto bundle = Bundle::open((directory / name).string());
        ASSERT_TRUE(bundle) << name;
        EXPECT_EQ(bundle->infoDictionary(), Value(Value::Dictionary {})) << name;
        EXPECT_EQ(bundle->bundleIdentifier(), std::nullopt);
        EXPECT_EQ(bundle->developmentLocalization(), "en");
        EXPECT_EQ(bundle->preferredLocalizations(), (std::vector<std::string> { "en" }));
    }
}

TEST(Bundle, ExecutableNamesCannotLeaveTheBundle)
{
    TemporaryDirectory directory;
    writeFile(directory / "Outside", "");
    // Read from Contents/MacOS, the three steps up pass Contents and Escape.bundle and arrive at
    // the Outside file written above, which must not be reported as this bundle's executable.
    writeFile(directory / "Escape.bundle" / "Contents" / "Info.plist",
              xmlPropertyList("<dict><key>CFBundleExecutable</key><string>../../../Outside</string></dict>"));
    const auto bundle = Bundle::open((directory / "Escape.bundle").string());
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->executablePath(), std::nullopt);
}

TEST(Bundle, SupportsBothFrameworkLayouts)
{
    TemporaryDirectory directory;
    // Resources lies directly in the framework and holds the Info.plist. That list names no
    // executable, so the expected one takes the folder's name without its extension.
    const fs::path shallow = directory / "Shallow.framework";
    writeFile(shallow / "Shallow", "");
    writeFile(shallow / "Resources" / "Info.plist", xmlPropertyList("<dict><key>CFBundleIdentifier</key><string>com.example.Shallow</string></dict>"));
    writeFile(shallow / "Resources" / "en.lproj" / "AboutUI.strings", "\"title\" = \"About\";");

    // Here the executable's name differs from the folder's, so the test passes only if
    // CFBundleExecutable is used.
    const fs::path deep = directory / "Deep.framework";
    writeFile(deep / "Contents" / "MacOS" / "DeepBinary", "");
    writeFile(deep / "Contents" / "Info.plist",
              xmlPropertyList("<dict><key>CFBundleIdentifier</key><string>com.example.Deep</string>"
                              "<key>CFBundleExecutable</key><string>DeepBinary</string></dict>"));

    const auto shallowBundle = Bundle::open(shallow.string());
    ASSERT_TRUE(shallowBundle);
    EXPECT_EQ(shallowBundle->bundleIdentifier(), std::optional<std::string>("com.example.Shallow"));
    EXPECT_EQ(shallowBundle->executablePath(), (shallow / "Shallow").string());
    EXPECT_EQ(shallowBundle->resourcePath(), (shallow / "Resources").string());
    EXPECT_EQ(shallowBundle->localizations(), (std::vector<std::string> { "en" }));
    EXPECT_EQ(shallowBundle->localizedString("title", "", "AboutUI"), "About");

    const auto deepBundle = Bundle::open(deep.string());
    ASSERT_TRUE(deepBundle);
    EXPECT_EQ(deepBundle->bundleIdentifier(), std::optional<std::string>("com.example.Deep"));
    EXPECT_EQ(deepBundle->executablePath(), (deep / "Contents" / "MacOS" / "DeepBinary").string());
}

TEST(Bundle, FindsTheBundleEnclosingAnImage)
{
    TemporaryDirectory directory;
    const fs::path saver = directory / "Fixture.saver";
    const fs::path effect = saver / "Contents" / "PlugIns" / "Implementation.bundle";
    const fs::path framework = saver / "Contents" / "Frameworks" / "HVCore.framework";
    writeFile(saver / "Contents" / "MacOS" / "FixtureLauncher", "");
    writeFile(effect / "Contents" / "MacOS" / "FixtureEffect", "");
    // Two folders that are not bundles, A and Versions, lie between this file and the framework,
    // so the search has to go on upwards past them.
    writeFile(framework / "Versions" / "A" / "HVCore", "");
    writeFile(directory / "loose" / "libthing.so", "");

    const std::vector<std::pair<fs::path, std::optional<fs::path>>> cases {
        { saver / "Contents" / "MacOS" / "FixtureLauncher", saver },
        { effect / "Contents" / "MacOS" / "FixtureEffect", effect },        // the nearest bundle, not the saver
        { framework / "Versions" / "A" / "HVCore", framework },
        { saver / "Contents" / "MacOS" / ".." / "MacOS" / "FixtureLauncher", saver },
        { directory / "loose" / "libthing.so", std::nullopt },
    };
    for (const auto& [image, expected] : cases) {
        const auto bundle = Bundle::bundleForImagePath(image.string());
        // Turning the result into an optional path lets one comparison cover both outcomes,
        // without dereferencing a null bundle.
        EXPECT_EQ(bundle ? std::optional<fs::path>(bundle->bundlePath()) : std::nullopt, expected) << image;
    }
    EXPECT_FALSE(Bundle::bundleForImagePath(""));
}

TEST(Bundle, FindsTheBundleOfALoadedImage)
{
    EXPECT_FALSE(Bundle::bundleContainingAddress(nullptr));
    // This test program lives in no bundle.
    static const int local = 0;
    // The variable is static so that its address belongs to the program's own image. A stack
    // address belongs to no image and would not exercise the lookup.
    EXPECT_FALSE(Bundle::bundleContainingAddress(&local));

    // Load a copy of a small system library from inside a bundle and ask for
    // the bundle of one of its functions.
    fs::path library;
    for (const char* candidate : { "/lib/x86_64-linux-gnu/libz.so.1", "/usr/lib/x86_64-linux-gnu/libz.so.1", "/lib64/libz.so.1", "/usr/lib/libz.so.1" }) {
        if (fs::exists(candidate)) {
            library = candidate;
            break;
        }
    }
    if (library.empty())
        GTEST_SKIP() << "no zlib to load";
    TemporaryDirectory directory;
    const fs::path bundlePath = directory / "Loaded.bundle";
    const fs::path image = bundlePath / "Contents" / "MacOS" / "Loaded";
    fs::create_directories(image.parent_path());
    // copy_file follows symbolic links, so the bundle gets the library's contents even where the
    // system path is a link. It does not create folders, hence the call before it.
    fs::copy_file(library, image);
    void* handle = dlopen(image.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    // Asking through the handle finds the copy's function even if the program already has another
    // zlib loaded.
    void* function = dlsym(handle, "zlibVersion");
    ASSERT_NE(function, nullptr);

    const auto bundle = Bundle::bundleContainingAddress(function);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->bundlePath(), bundlePath.string());
    // Unloading has to wait until after the lookup, because the address can be traced to an image
    // only while that image is loaded.
    dlclose(handle);
}

} // namespace BundleTests
