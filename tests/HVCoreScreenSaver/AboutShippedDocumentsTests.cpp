/*
 * Loads the real documents and string tables of the source tree, so that a missing or broken one
 * fails a test. The first test walks from each saver to the languages its descriptor lists and on
 * to the tabs, and looks up every setting that a loaded document names. The second compares the
 * keys of the translated AboutUI tables with the English ones.
 */
#include "AboutContent/Shared/AboutLoader.h"
#include "AboutContent/Shared/AboutSettings.h"
#include "AboutContent/Shared/AboutStrings.h"
#include "HVCoreScreenSaver/About/HVEffectControlLists.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/StringsTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace hv::AboutShippedDocumentsTests {
namespace {

const std::filesystem::path resources = HV_SOURCE_ROOT "/Resources";

// Every saver of the collection: the configured effects and the three with their own panels.
std::set<std::string> collection()
{
    std::set<std::string> savers { "Beamfan", "Cellfall", "Tilesplit" };
    for (const std::string& effect : HVEffectControlLists::effects())
        savers.insert(effect);
    return savers;
}

TEST(AboutShippedDocuments, EverySaverShipsEveryTabInEveryLanguageItLists)
{
    const AboutStrings strings("en", platform::Bundle::open((resources / "HVCoreScreenSaver").string()));
    const auto savers = collection();
    // Catches an effect lost from the list, and also an empty list, with which the loop below
    // would pass without checking anything.
    ASSERT_EQ(savers.size(), 29u);
    for (const std::string& saver : savers) {
        const auto about = (resources / saver / "About").string();
        const auto descriptor = AboutSettings::readDescriptor(about);
        ASSERT_TRUE(descriptor) << saver;
        EXPECT_EQ(AboutSettings::saver(*descriptor), saver);
        EXPECT_EQ(descriptor->languages.front(), "en") << saver;
        for (const std::string& language : descriptor->languages) {
            for (const AboutTab tab : aboutTabAllCases) {
                const auto document = AboutLoader::load(about, language, tab);
                EXPECT_FALSE(document.unavailable) << saver << " " << language << " " << rawValue(tab);
                // The loader covers up a broken translation by returning the English text, with
                // unavailable still unset. A bad "fr" document shows itself here and in the
                // language below, as "en" with fallback set.
                EXPECT_FALSE(document.fallback) << saver << " " << language << " " << rawValue(tab);
                EXPECT_EQ(document.language, language);
                for (const AboutBlock& block : document.blocks) {
                    // Every directive gives a line: no Settings tab shows "unavailable".
                    if (const auto* setting = std::get_if<AboutBlock::Setting>(&block.kind)) {
                        // Takes the saver's own folder, not its About folder, because the language
                        // folders with Saver.strings are looked up there.
                        EXPECT_TRUE(AboutSettings::fact(setting->id, saver, (resources / saver).string(), strings)) << saver << " " << setting->id;
                    }
                }
            }
        }
    }
}

TEST(AboutShippedDocuments, EveryTranslationOfTheAboutUITableHasEveryEnglishKey)
{
    const auto english = platform::StringsTable::readFile((resources / "HVCoreScreenSaver" / "en.lproj" / "AboutUI.strings").string());
    ASSERT_TRUE(english);
    for (const char* language : { "fr", "ar" }) {
        const auto path = resources / "HVCoreScreenSaver" / (std::string(language) + ".lproj") / "AboutUI.strings";
        const auto translated = platform::StringsTable::readFile(path.string());
        ASSERT_TRUE(translated) << language;
        // Equal sizes and every English key found mean equal sets of keys. One key missing and one
        // too many would keep the size but fail the lookup.
        ASSERT_EQ(translated->size(), english->size()) << language;
        for (const auto& [key, value] : english->entries())
            EXPECT_TRUE(translated->lookup(key)) << language << " " << key;
    }
}

} // namespace
} // namespace hv::AboutShippedDocumentsTests
