/*
 * Checks the control lists of six savers against the catalogue that looks them up by saver name,
 * and pins the values of single rows. The first test holds all six lists to the same rules. The
 * second reads rows by fixed position, so inserting or reordering rows in a list can break it even
 * when each row is right.
 */
#include "AboutContent/Shared/AboutSettings.h"
#include "AboutContent/Shared/CatalogueOnlyControls.h"

#include <gtest/gtest.h>

namespace hv::CatalogueOnlyControlsTests {
namespace {

TEST(CatalogueOnlyControls, TheCatalogueGivesTheSixListsByName)
{
    struct Case {
        const char* saver;
        const std::vector<HVControl>& controls;
        std::size_t count;
    };
    const Case cases[] = {
        { "Blazegrid", blazegridControls(), 2 },
        { "Seedgrid", seedgridControls(), 3 },
        { "Shapeburst", shapeburstControls(), 3 },
        { "Staticsnow", staticsnowControls(), 2 },
        { "Sayscroll", sayscrollControls(), 3 },
        { "Glyphrain", glyphrainControls(), 8 },
    };
    for (const Case& test : cases) {
        const auto catalogued = AboutSettings::controls(test.saver);
        ASSERT_EQ(catalogued.size(), test.controls.size()) << test.saver;
        for (std::size_t index = 0; index < catalogued.size(); ++index) {
            EXPECT_EQ(catalogued[index].key, test.controls[index].key);
            EXPECT_EQ(catalogued[index].kind, test.controls[index].kind);
        }
        // A number written out here catches a row missing from the list and the catalogue alike,
        // which the comparison above would pass.
        EXPECT_EQ(AboutSettings::ids(test.saver).size(), test.count) << test.saver;
        for (const HVControl& control : test.controls) {
            EXPECT_TRUE(control.key.starts_with(test.saver)) << control.key;
            // With no offset, the stored number of a choice is its index, which the check of the
            // initial value below relies on.
            EXPECT_EQ(control.offset, 0) << control.key;
            EXPECT_TRUE(control.suffix.empty()) << control.key;
            EXPECT_FALSE(std::holds_alternative<HVControl::Kind::Toggle>(control.kind.value)) << control.key;
            // The Settings tab reads the default label at the initial index.
            if (const auto* choice = std::get_if<HVControl::Kind::Choice>(&control.kind.value)) {
                // The cast turns a negative initial value into a huge one, so this one comparison
                // rejects both ends: with three labels only 0, 1 and 2 pass.
                EXPECT_LT(std::size_t(control.initial), choice->labels.size()) << control.key;
            }
        }
    }
    // Lookup is by exact case, and an unknown or empty name gives an empty list instead of a
    // failure.
    EXPECT_TRUE(AboutSettings::controls("glyphrain").empty());
    EXPECT_TRUE(AboutSettings::controls("").empty());
}

TEST(CatalogueOnlyControls, RowsThatTheSettingsLinesDependOn)
{
    const auto& glyphrain = glyphrainControls();
    EXPECT_EQ(glyphrain[5].key, "GlyphrainGlyphMode");
    // Both accessors throw on a mismatch, std::get for a row that is no choice and at for an index
    // past the labels, so the test fails rather than reads out of range.
    EXPECT_EQ(std::get<HVControl::Kind::Choice>(glyphrain[5].kind.value).labels.at(std::size_t(glyphrain[5].initial)), "Both");
    EXPECT_EQ(std::get<HVControl::Kind::Choice>(glyphrain[6].kind.value).labels.at(std::size_t(glyphrain[6].initial)), "Random");
    EXPECT_TRUE(glyphrain[7].kind.isText());
    EXPECT_EQ(glyphrain[7].initialText, "(800) 555 - 0690");
    EXPECT_TRUE(glyphrain[0].zeroIsMissing);
    EXPECT_TRUE(glyphrain[1].zeroIsMissing);
    EXPECT_FALSE(glyphrain[2].zeroIsMissing);
    EXPECT_TRUE(blazegridControls()[1].zeroIsMissing);
    EXPECT_EQ(blazegridControls()[0].kind, HVControl::Kind::integer(0, 60));
    EXPECT_EQ(blazegridControls()[0].initial, 25);
    EXPECT_EQ(std::get<HVControl::Kind::Choice>(seedgridControls()[0].kind.value).labels,
        (std::vector<std::string> { "Coarse", "Medium", "Fine" }));
    EXPECT_EQ(std::get<HVControl::Kind::Choice>(staticsnowControls()[0].kind.value).labels,
        (std::vector<std::string> { "Fine", "Medium", "Coarse" }));
    EXPECT_EQ(std::get<HVControl::Kind::Choice>(sayscrollControls()[0].kind.value).labels.size(), 7u);
}

} // namespace
} // namespace hv::CatalogueOnlyControlsTests
