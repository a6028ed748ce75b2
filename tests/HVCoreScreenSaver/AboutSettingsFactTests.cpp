/*
 * Checks the text that describes a setting in the about sheet: its title, and a value with the
 * range or choices and the default. Fixed words such as "Default" come from the core's string
 * tables, while titles and choice labels are looked up in the saver's own Saver.strings, here in a
 * temporary folder. Where that folder has no entry, the English texts of the saver's controls
 * stand. The fixture joins both sources in fact, and expectLines runs a table of cases through it.
 */
#include "AboutContent/Shared/AboutSettings.h"
#include "AboutContent/Shared/AboutStrings.h"
#include "Platform/Foundation/Bundle.h"

#include "tests/HVCoreScreenSaver/TestSupport.h"

#include <gtest/gtest.h>

namespace hv::AboutSettingsFactTests {
namespace {

using platform::testing::writeFile;

// The core's own AboutUI tables, as the about sheet reads them.
std::shared_ptr<const platform::Bundle> coreResources()
{
    // Opens the tables in the source tree, so a change to their wording changes what the tests
    // below must expect.
    return platform::Bundle::open(HV_SOURCE_ROOT "/Resources/HVCoreScreenSaver");
}

// Holds plain pointers, so strings built at run time must outlive the call. The French test keeps
// its own in named locals for that.
struct LineCase {
    const char* saver;
    const char* id;
    const char* value;
};

class AboutSettingsFactTest : public ::testing::Test {
protected:
    std::optional<AboutSetting> fact(const char* saver, const char* id, const char* language) const
    {
        // The order differs from this helper's: here the id comes before the saver. Both are
        // texts, so a swap would still compile.
        return AboutSettings::fact(id, saver, m_resources.path().string(), AboutStrings(language, coreResources()));
    }
    void expectLines(const std::vector<LineCase>& cases, const char* language) const
    {
        for (const LineCase& line : cases) {
            const auto setting = fact(line.saver, line.id, language);
            // A missing line ends this helper but not the test that called it, because ASSERT_TRUE
            // only returns from the function it stands in.
            ASSERT_TRUE(setting) << line.saver << " " << line.id;
            EXPECT_EQ(setting->value, line.value) << language << " " << line.saver << " " << line.id;
        }
    }

    test::TemporaryDirectory m_resources;
};

TEST_F(AboutSettingsFactTest, EnglishLinesForEveryKindOfControl)
{
    // The form follows the control. A number gives its range and default on one line, with the
    // unit after the upper bound and again after the default. A choice lists its labels and puts
    // the default on a second line. A switch or a free text gives the default alone.
    expectLines({
                    { "Cellfall", "density", "0–98% · Default: 75%" },
                    { "Cellfall", "erase", "1,000–25,000 steps · Default: 10,000 steps" },
                    { "Cellfall", "rate", "10–100 FPS · Default: 35 FPS" },
                    { "Beamfan", "rate", "10–100 · Default: 75" },
                    { "Beamfan", "appearance", "Classic · Rainbow\nDefault: Rainbow" },
                    { "Cellfall", "classicSize", "Default: Off" },
                    { "Tilesplit", "patternInterval", "0.01–10 seconds · Default: 2 seconds" },
                    { "Glintfield", "GlintfieldRotation", "20–180 seconds · Default: 90 seconds" },
                    { "Stonefly", "StoneflySaucerOn", "Default: On" },
                    { "Duskwatch", "DuskwatchSound", "Default: On" },
                    { "Tunnelrush", "TunnelrushWillRotate", "Clockwise · None · Counterclockwise\nDefault: None" },
                    { "Glyphrain", "GlyphrainTraceNumber", "Default: (800) 555 - 0690" },
                    { "Glyphrain", "GlyphrainGlyphDensity", "10–100 · Default: 75" },
                    { "Glyphrain", "GlyphrainGlyphMode", "From top · From bottom · Both\nDefault: Both" },
                    { "Glyphrain", "GlyphrainTraceMode", "None · Random · Fixed\nDefault: Random" },
                    { "Blazegrid", "BlazegridDefensePercent", "0–60 · Default: 25" },
                    { "Seedgrid", "SeedgridDensity", "Coarse · Medium · Fine\nDefault: Medium" },
                    { "Staticsnow", "StaticsnowGrain", "Fine · Medium · Coarse\nDefault: Fine" },
                    { "Sayscroll", "SayscrollLibrary",
                        "Clichés · Brannock · Magic 8 Ball · Properties of Life · Tesselby · Morrowan · Utopian Technology\n"
                        "Default: Clichés" },
                    { "Shapeburst", "ShapeburstFragments", "10–80 · Default: 30" },
                },
        "en");
    const auto towerstack = fact("Towerstack", "TowerstackAnimationType", "en");
    ASSERT_TRUE(towerstack);
    EXPECT_TRUE(towerstack->value.ends_with("\nDefault: Fade")) << towerstack->value;
    EXPECT_EQ(fact("Cellfall", "density", "en")->title, "Empty space");
}

TEST_F(AboutSettingsFactTest, FrenchLinesUseTheFrenchTableAndFormatters)
{
    // French groups thousands with U+202F and puts U+00A0 before "%" and "secondes". Both look
    // like plain spaces on screen, and an ordinary space typed in their place would fail the
    // comparison.
    const std::string narrowSpace = "\u202F";
    const std::string grouped = "1" + narrowSpace + "000–25" + narrowSpace + "000 étapes · Par défaut : 10" + narrowSpace + "000 étapes";
    const std::string noBreakSpace = "\u00A0";
    const std::string percent = "0–98" + noBreakSpace + "% · Par défaut : 75" + noBreakSpace + "%";
    const std::string seconds = "0,01–10" + noBreakSpace + "secondes · Par défaut : 2" + noBreakSpace + "secondes";
    expectLines({
                    { "Cellfall", "erase", grouped.c_str() },
                    { "Cellfall", "density", percent.c_str() },
                    { "Cellfall", "rate", "10–100 i/s · Par défaut : 35 i/s" },
                    { "Cellfall", "classicSize", "Par défaut : Désactivé" },
                    { "Tilesplit", "patternInterval", seconds.c_str() },
                    { "Stonefly", "StoneflySaucerOn", "Par défaut : Activé" },
                    { "Staticsnow", "StaticsnowGrain", "Fine · Medium · Coarse\nPar défaut : Fine" },
                    { "Blazegrid", "BlazegridDefensePercent", "0–60 · Par défaut : 25" },
                },
        "fr");
}

TEST_F(AboutSettingsFactTest, TitlesAndLabelsComeFromTheSaverStringsOfTheLanguageThenEnglish)
{
    writeFile(m_resources / "en.lproj" / "Saver.strings", "\"density\" = \"Space (en)\";\n\"erase\" = \"Steps (en)\";\n");
    // The key "appearance.1" is the setting's id and the label's index from 0, so it replaces
    // "Rainbow" both in the list and after "Par défaut". Index 0 has no entry and stays "Classic".
    writeFile(m_resources / "fr.lproj" / "Saver.strings", "\"density\" = \"Espace vide\";\n\"appearance.1\" = \"Arc-en-ciel\";\n");
    // A table whose values are not all texts adds nothing.
    writeFile(m_resources / "de.lproj" / "Saver.strings",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>density</key><string>Leerraum</string>"
        "<key>erase</key><integer>3</integer></dict></plist>");

    EXPECT_EQ(fact("Cellfall", "density", "fr")->title, "Espace vide");
    // The French table has no "erase", so the English one is asked next.
    EXPECT_EQ(fact("Cellfall", "erase", "fr")->title, "Steps (en)");
    EXPECT_EQ(fact("Cellfall", "density", "en")->title, "Space (en)");
    EXPECT_EQ(fact("Cellfall", "density", "de")->title, "Space (en)");
    EXPECT_EQ(fact("Beamfan", "appearance", "fr")->value, "Classic · Arc-en-ciel\nPar défaut : Arc-en-ciel");
    // A language that is no plain tag never names a folder.
    EXPECT_EQ(fact("Cellfall", "density", "../fr")->title, "Space (en)");
}

TEST_F(AboutSettingsFactTest, UnknownSettingsAndSaversGiveNoLine)
{
    // StarfoldSpeed does exist, but it belongs to another saver.
    EXPECT_FALSE(fact("Cellfall", "StarfoldSpeed", "en"));
    EXPECT_FALSE(fact("cellfall", "density", "en"));
    EXPECT_FALSE(fact("", "density", "en"));
}

} // namespace
} // namespace hv::AboutSettingsFactTests
