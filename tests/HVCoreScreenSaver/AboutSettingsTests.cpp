/*
 * Pins down the catalogue of savers and their controls: how many each listed saver has, and for
 * some of them the key, kind, initial value and suffix. The controls decide which directives a
 * Settings document must hold and what the about sheet says of each setting. A setting added to or
 * taken from a listed saver must therefore be counted here as well.
 */
#include "AboutContent/Shared/AboutMarkdown.h"
#include "AboutContent/Shared/AboutSettings.h"

#include <gtest/gtest.h>

namespace hv::AboutSettingsTests {
namespace {

TEST(AboutSettings, TheCatalogueKnowsEverySaverWithItsNumberOfSettings)
{
    const std::pair<const char*, std::size_t> catalogue[] = {
        { "Batvolley", 3 }, { "Beamfan", 8 }, { "Blazegrid", 2 }, { "Cellfall", 4 }, { "Creeperline", 2 },
        { "Curvetail", 2 }, { "Dimscribe", 1 }, { "Duskwatch", 5 }, { "Gasketfall", 1 }, { "Glintfield", 3 },
        { "Glyphrain", 8 }, { "Hoopcast", 3 }, { "Kissring", 2 }, { "Loopbloom", 3 }, { "Orbglow", 2 },
        { "Orbitrae", 2 }, { "Pebblerun", 3 }, { "Quotewire", 2 }, { "Reefgrow", 1 }, { "Ridgewend", 1 },
        { "Roamshape", 3 }, { "Sayscroll", 3 }, { "Seedgrid", 3 }, { "Shapeburst", 3 }, { "Skyburst", 2 },
        { "Smudgefold", 2 }, { "Starfold", 3 }, { "Staticsnow", 2 }, { "Stonefly", 2 }, { "Tilesplit", 2 },
        { "Towerstack", 4 }, { "Tunnelrush", 3 }, { "Wavetrace", 1 }, { "Wedgetrail", 2 }, { "Zapline", 3 },
    };
    for (const auto& [saver, count] : catalogue) {
        EXPECT_EQ(AboutSettings::controls(saver).size(), count) << saver;
        // Each id is distinct, so a Settings document can place each exactly once.
        EXPECT_EQ(AboutSettings::ids(saver).size(), count) << saver;
    }
    EXPECT_TRUE(AboutSettings::controls("towerstack").empty());
}

TEST(AboutSettings, OwnPanelListsComeFromTheEffectsDefinitions)
{
    // Controls are picked by position, so one inserted early in a definition shifts the indexes
    // used below.
    const auto cellfall = AboutSettings::controls("Cellfall");
    EXPECT_EQ(cellfall[0].key, "density");
    EXPECT_EQ(cellfall[0].kind, HVControl::Kind::integer(0, 98));
    EXPECT_EQ(cellfall[0].initial, 75);
    EXPECT_EQ(cellfall[0].suffix, "%");
    // The suffix brings its own space: "%" follows the number directly, while FPS is set apart
    // from it.
    EXPECT_EQ(cellfall[2].suffix, " FPS");
    EXPECT_EQ(cellfall[3].kind, HVControl::Kind::toggle(0, 1));

    const auto beamfan = AboutSettings::controls("Beamfan");
    EXPECT_EQ(beamfan[0].kind, HVControl::Kind::choice({ "Classic", "Rainbow" }));
    // For a choice the initial value is an index from 0, so 1 means "Rainbow".
    EXPECT_EQ(beamfan[0].initial, 1);
    EXPECT_EQ(beamfan[4].key, "rate");
    EXPECT_EQ(beamfan[4].initial, 75);
    EXPECT_TRUE(beamfan[4].suffix.empty());
    EXPECT_EQ(beamfan[6].kind, HVControl::Kind::integer(0, 20));

    EXPECT_EQ(AboutSettings::ids("Tilesplit"), (std::set<std::string> { "patternInterval", "classicScale" }));
    const auto settings = AboutMarkdown::parse("{{setting:classicScale}}\n{{setting:patternInterval}}", AboutTab::settings, "Tilesplit");
    ASSERT_TRUE(settings) << settings.error().description;
    EXPECT_EQ(settings->size(), 2u);
}

} // namespace
} // namespace hv::AboutSettingsTests
