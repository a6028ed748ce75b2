/*
 * Runs the about loader against small about folders on disk and checks which document it picks for
 * a language and a tab. A test writes About.json, which names the saver and its languages, then
 * Markdown files by language and tab, and then calls load. The result tells which language the
 * text came from, whether that was a fallback, and whether nothing could be shown. A bad document
 * makes the loader try the next language, while a bad descriptor leaves all tabs unavailable.
 */
#include "AboutContent/Shared/AboutLoader.h"
#include "AboutContent/Shared/AboutMarkdown.h"
#include "AboutContent/Shared/AboutSettings.h"

#include "tests/HVCoreScreenSaver/TestSupport.h"
#include "tests/Support/SpecialFile.h"

#include <gtest/gtest.h>

namespace hv::AboutLoaderTests {
namespace {

using platform::testing::writeFile;

// Names all three Starfold settings once, as a Settings document must to be accepted, and so
// parses to three blocks.
constexpr const char* validSettings = "{{setting:StarfoldStarCount}}\n{{setting:StarfoldSpeed}}\n{{setting:StarfoldFrameRate}}\n";

// An about folder of the Starfold saver, written as a test needs it.
class AboutLoaderTest : public ::testing::Test {
protected:
    std::filesystem::path about() const { return m_folder / "About"; }
    std::string directory() const { return about().string(); }

    // Pastes languages in as raw JSON and puts quotes round saver only, so the caller has to pass
    // a whole array, such as ["pt","en"].
    void descriptor(const std::string& languages, const std::string& saver = "Starfold", int schema = 1)
    {
        writeFile(about() / "About.json",
            "{\"schema\":" + std::to_string(schema) + ",\"saver\":\"" + saver + "\",\"languages\":" + languages + "}");
    }
    // The tab's raw value is the file name, so the history tab of "fr" lands in
    // fr.lproj/HistoryAndCredits.md.
    void document(const std::string& language, AboutTab tab, const std::string& text)
    {
        writeFile(about() / (language + ".lproj") / (rawValue(tab) + ".md"), text);
    }
    AboutLoadedDocument load(const std::string& language, AboutTab tab = AboutTab::overview) const
    {
        return AboutLoader::load(directory(), language, tab);
    }

    test::TemporaryDirectory m_folder;
};

TEST_F(AboutLoaderTest, FallsBackFromThePreferredLanguageToEnglish)
{
    descriptor(R"(["pt","en"])");
    document("en", AboutTab::overview, "English");
    document("pt", AboutTab::overview, "Português");

    // A regional tag that ends at its own base language is no fallback: "pt-BR" takes "pt" with
    // the flag unset. "fr" is not listed, so English steps in and sets it.
    struct Case {
        const char* language;
        const char* from;
        bool fallback;
    };
    const Case cases[] = {
        { "en", "en", false },
        { "en-GB", "en", false },
        { "fr", "en", true },
        { "pt-BR", "pt", false },
        { "pt", "pt", false },
    };
    for (const Case& test : cases) {
        const auto loaded = load(test.language);
        EXPECT_FALSE(loaded.unavailable) << test.language;
        EXPECT_EQ(loaded.language, test.from) << test.language;
        EXPECT_EQ(loaded.fallback, test.fallback) << test.language;
        EXPECT_EQ(loaded.saver, "Starfold");
    }
    EXPECT_EQ(load("en").blocks, (std::vector { AboutBlock { 0, AboutBlock::Paragraph {}, "English" } }));
}

TEST_F(AboutLoaderTest, AnInvalidDocumentPassesToTheNextLanguage)
{
    descriptor(R"(["fr","en"])");
    const auto french = [&](const std::string& text) { document("fr", AboutTab::settings, text); };
    const auto english = [&](const std::string& text) { document("en", AboutTab::settings, text); };

    french(validSettings);
    english("<b>not allowed</b>");
    auto loaded = load("fr", AboutTab::settings);
    EXPECT_EQ(loaded.language, "fr");
    EXPECT_FALSE(loaded.fallback);
    EXPECT_EQ(loaded.blocks.size(), 3u);

    // This French text leaves out two of the three directives, so it counts as invalid although
    // its lines are well formed.
    french("# Réglages\n{{setting:StarfoldSpeed}}\n");
    english(validSettings);
    loaded = load("fr", AboutTab::settings);
    EXPECT_EQ(loaded.language, "en");
    EXPECT_TRUE(loaded.fallback);

    // With both languages invalid nothing is left to try. The result then has no blocks and keeps
    // the language asked for, "fr", with unavailable set and fallback unset; the saver still comes
    // from the valid descriptor.
    english("{{setting:Nope}}");
    EXPECT_EQ(load("fr", AboutTab::settings), (AboutLoadedDocument { {}, "fr", false, true, "Starfold" }));
}

TEST_F(AboutLoaderTest, CorruptOversizedAndSpecialDocumentsAreSkipped)
{
    descriptor(R"(["fr","en"])");
    document("en", AboutTab::history, "English history");
    const auto french = about() / "fr.lproj" / "HistoryAndCredits.md";

    writeFile(french, "Histoire \xff\xfe");
    EXPECT_EQ(load("fr", AboutTab::history).language, "en") << "not UTF-8";

    writeFile(french, std::string(AboutMarkdown::byteLimit + 1, 'a'));
    EXPECT_EQ(load("fr", AboutTab::history).language, "en") << "one byte too large";
    const auto tooLarge = AboutLoader::read(french.string());
    ASSERT_FALSE(tooLarge);
    EXPECT_EQ(tooLarge.error().description, AboutLoader::sizeMessage);

    writeFile(french, std::string(AboutMarkdown::byteLimit, 'a'));
    EXPECT_EQ(load("fr", AboutTab::history).language, "fr") << "exactly the limit";

    for (const test::SpecialFile kind : test::everySpecialFile) {
        ASSERT_TRUE(test::makeSpecialFile(french, kind)) << test::specialFileName(kind);
        const auto loaded = load("fr", AboutTab::history);
        EXPECT_EQ(loaded.language, "en") << test::specialFileName(kind);
        EXPECT_TRUE(loaded.fallback) << test::specialFileName(kind);
    }
}

TEST_F(AboutLoaderTest, ADescriptorWithoutACataloguedSaverMakesEveryTabUnavailable)
{
    // Good documents for all tabs, so that only the descriptor can be the cause when a tab is
    // unavailable.
    for (const AboutTab tab : aboutTabAllCases)
        document("en", tab, tab == AboutTab::settings ? validSettings : "Text");
    const AboutLoadedDocument unavailable { {}, "de", false, true, "unavailable" };

    struct Case {
        std::string name;
        std::function<void()> write;
    };
    const std::string json = R"({"schema":1,"saver":"Starfold","languages":["en"]})";
    // The oversized case pads valid JSON with trailing spaces, which JSON allows, so its length
    // alone is at fault. The FIFO case has to stay last, since a case after it would write to a
    // FIFO without a reader.
    const Case cases[] = {
        { "missing", [&] { std::filesystem::remove(about() / "About.json"); } },
        { "corrupt", [&] { writeFile(about() / "About.json", "{\"schema\":1,"); } },
        { "oversized", [&] { writeFile(about() / "About.json", json + std::string(AboutSettings::descriptorByteLimit + 1 - json.size(), ' ')); } },
        { "schema 2", [&] { descriptor(R"(["en"])", "Starfold", 2); } },
        { "letter case", [&] { descriptor(R"(["en"])", "starfold"); } },
        { "no languages", [&] { writeFile(about() / "About.json", R"({"schema":1,"saver":"Starfold"})"); } },
        { "FIFO", [&] { test::makeSpecialFile(about() / "About.json", test::SpecialFile::fifo); } },
    };
    for (const Case& test : cases) {
        test.write();
        for (const AboutTab tab : aboutTabAllCases)
            EXPECT_EQ(AboutLoader::load(directory(), "de", tab), unavailable) << test.name;
    }

    // The largest descriptor accepted (the FIFO goes first: writing would wait for a reader).
    std::filesystem::remove(about() / "About.json");
    writeFile(about() / "About.json", json + std::string(AboutSettings::descriptorByteLimit - json.size(), ' '));
    EXPECT_EQ(AboutSettings::saver(directory()), "Starfold");
    EXPECT_EQ(load("de").language, "en");
}

TEST_F(AboutLoaderTest, LanguageTagsThatAreNotPlainNeverBecomePaths)
{
    // A valid document outside the about folder, one ".." away.
    descriptor(R"(["../escape","en"])");
    // The listed "../escape" would turn into About/../escape.lproj, which is this folder. The text
    // in it is valid, so a loader that followed the tag would report that language and not "en".
    writeFile(m_folder / "escape.lproj" / "Overview.md", "Escaped");
    writeFile(m_folder / "About" / "x" / "Overview.md", "Escaped");
    document("en", AboutTab::overview, "English");

    // The length 3 is given because the literal would otherwise end at its NUL and leave the plain
    // tag "e".
    for (const std::string& tag : { std::string("../escape"), std::string("x/"), std::string("e\0n", 3), std::string(".."), std::string("") }) {
        EXPECT_FALSE(AboutLoader::isPlainLanguageTag(tag));
        const auto loaded = load(tag);
        EXPECT_EQ(loaded.language, "en");
        EXPECT_TRUE(loaded.fallback);
    }
    EXPECT_TRUE(AboutLoader::isPlainLanguageTag("zh-Hant_TW"));
}

TEST_F(AboutLoaderTest, AnEmptyLanguageListChoosesEnglish)
{
    // An empty array is still a valid descriptor, unlike one without the languages key, which
    // makes all tabs unavailable.
    descriptor("[]");
    document("en", AboutTab::overview, "English");
    EXPECT_EQ(AboutLoader::language({ "fr" }, {}), "en");
    const auto loaded = load("fr");
    EXPECT_EQ(loaded.language, "en");
    EXPECT_TRUE(loaded.fallback);
}

} // namespace
} // namespace hv::AboutLoaderTests
