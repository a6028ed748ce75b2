/*
 * Checks the parts of the About document that need no view: tab identifiers, the descriptor's JSON
 * decoding and the lookup of interface strings. Tabs and descriptors are tested on plain values,
 * while the string tests write a small bundle with English and French tables to a temporary
 * folder. Those tables hold deliberate gaps and mismatched templates, so that each step from the
 * language to English to the key itself is reached.
 */
#include "AboutContent/Shared/AboutDocument.h"
#include "AboutContent/Shared/AboutStrings.h"

#include "tests/HVCoreScreenSaver/TestSupport.h"

#include "Platform/Foundation/Bundle.h"

#include <gtest/gtest.h>

namespace hv::AboutDocumentTests {
namespace {

using platform::testing::writeFile;

TEST(AboutTab, CasesRawValuesAndTitles)
{
    EXPECT_EQ(aboutTabAllCases, (std::array { AboutTab::overview, AboutTab::settings, AboutTab::history }));
    EXPECT_EQ(rawValue(AboutTab::history), "HistoryAndCredits");
    EXPECT_EQ(title(AboutTab::history), "History & Credits");
    EXPECT_EQ(title(AboutTab::overview), "Overview");
    // Every tab must survive the trip to its raw value and back. The lookups below show that
    // matching is exact: a different first letter, or the title in place of the raw value, finds
    // nothing.
    for (const AboutTab tab : aboutTabAllCases)
        EXPECT_EQ(aboutTab(rawValue(tab)), tab);
    EXPECT_EQ(aboutTab("historyAndCredits"), std::nullopt);
    EXPECT_EQ(aboutTab("History & Credits"), std::nullopt);
    EXPECT_EQ(aboutTab(""), std::nullopt);
}

TEST(AboutDescriptor, DecodesOnlyTheThreeTypedMembers)
{
    struct Case {
        const char* json;
        bool decodes;
    };
    // Unknown members and an empty language list are accepted. A wrong type, a missing member or
    // one bad array element rejects the whole descriptor. 1.5 must not be cut to 1, and
    // 18446744073709551615, beyond a signed 64-bit integer, must fail and not wrap.
    const Case cases[] = {
        { R"({"schema":1,"saver":"Starfold","languages":["en","fr"],"extra":true})", true },
        { R"({"schema":1,"saver":"Starfold","languages":[]})", true },
        { R"({"schema":"1","saver":"Starfold","languages":["en"]})", false },
        { R"({"schema":1.5,"saver":"Starfold","languages":["en"]})", false },
        { R"({"schema":1,"languages":["en"]})", false },
        { R"({"schema":1,"saver":"Starfold"})", false },
        { R"({"schema":1,"saver":"Starfold","languages":["en",2]})", false },
        { R"({"schema":18446744073709551615,"saver":"S","languages":[]})", false },
        { R"([1,2])", false },
        { R"({"schema":1,)", false },
    };
    for (const Case& test : cases) {
        const std::string json = test.json;
        const auto decoded = AboutDescriptor::decode({ reinterpret_cast<const std::uint8_t*>(json.data()), json.size() });
        EXPECT_EQ(decoded.has_value(), test.decodes) << json;
    }
    const std::string json = R"({"schema":1,"saver":"Starfold","languages":["fr","en"]})";
    EXPECT_EQ(AboutDescriptor::decode({ reinterpret_cast<const std::uint8_t*>(json.data()), json.size() }),
        (AboutDescriptor { 1, "Starfold", { "fr", "en" } }));
}

class AboutStringsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFile(m_folder / "en.lproj" / "AboutUI.strings",
            "\"Done\" = \"Done (en)\";\n\"Overview\" = \"Overview (en)\";\n\"About %@\" = \"About %@\";\n");
        // The French table swaps two arguments, adds a %d its key lacks and asks for two arguments
        // where the key has one; the format test uses all three.
        writeFile(m_folder / "fr.lproj" / "AboutUI.strings",
            "\"Done\" = \"Terminé\";\n\"Overview\" = \"Overview\";\n\"%1$@ to %2$@\" = \"de %2$@ à %1$@ 100%%\";\n"
            "\"Default: %@\" = \"Défaut : %@ %d\";\n\"On %@\" = \"Sur %1$@ et %2$@\";\n");
        m_bundle = platform::Bundle::open(m_folder.path().string());
        ASSERT_TRUE(m_bundle);
    }

    test::TemporaryDirectory m_folder;
    std::shared_ptr<platform::Bundle> m_bundle;
};

TEST_F(AboutStringsTest, LooksUpTheLanguageThenEnglishThenGivesTheKey)
{
    // There is no fr-CA folder, so the lookup settles on fr. "Settings" is in neither table and
    // comes back as its own key.
    const AboutStrings french("fr-CA", m_bundle);
    EXPECT_EQ(french.text("Done"), "Terminé");
    // A translation equal to its key counts as missing.
    EXPECT_EQ(french.text("Overview"), "Overview (en)");
    EXPECT_EQ(french.text("About %@"), "About %@");
    EXPECT_EQ(french.text("Settings"), "Settings");

    const AboutStrings german("de", m_bundle);
    EXPECT_EQ(german.text("Done"), "Done (en)");
    // The text is English, but the locale stays the one asked for.
    EXPECT_EQ(german.locale().identifier(), "de");

    const AboutStrings noBundle("fr", nullptr);
    EXPECT_EQ(noBundle.text("Done"), "Done");
}

TEST_F(AboutStringsTest, FormatFillsTheTranslationOrFallsBackToTheEnglishKey)
{
    const AboutStrings french("fr", m_bundle);
    // Numbered places let the translation reorder its arguments, and %% comes out as a single
    // percent sign.
    EXPECT_EQ(french.format("%1$@ to %2$@", { "1", "2" }), "de 2 à 1 100%");
    EXPECT_EQ(french.format("About %@", { "hV Starfold" }), "About hV Starfold");
    // A translation that is no template, or asks for other arguments than
    // the English key, gives the English key filled in.
    EXPECT_EQ(french.format("Default: %@", { "On" }), "Default: On");
    // The key has one place, so "a" fills it and "b" is left over; the translation would have used
    // both.
    EXPECT_EQ(french.format("On %@", { "a", "b" }), "On a");
    // A missing argument leaves its place empty.
    EXPECT_EQ(french.format("%1$@ to %2$@", { "1" }), "de  à 1 100%");
}

} // namespace
} // namespace hv::AboutDocumentTests
