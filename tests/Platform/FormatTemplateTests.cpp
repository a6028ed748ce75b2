#include "Platform/Foundation/FormatTemplate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace FormatTemplateTests {

using namespace platform;

namespace {

const std::vector<std::string> twoArguments { "Pebblerun", "3" };

TEST(FormatTemplate, RendersSequentialPositionalAndLiteralPercent)
{
    struct Case {
        const char* text;
        const char* rendered;
    };
    const Case cases[] {
        { "%@ has %@ drops", "Pebblerun has 3 drops" },
        { "%2$@ drops in %1$@ (%1$@)", "3 drops in Pebblerun (Pebblerun)" },
        { "Speed (%) at 100%%", "Speed (%) at 100%" },
        { "%@, %@ and %@", "Pebblerun, 3 and " }, // a missing argument leaves its place empty
        { "50% off", "50% off" },
        { "", "" },
    };
    for (const auto& c : cases) {
        auto parsed = FormatTemplate::parse(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->render(twoArguments), c.rendered) << c.text;
    }
}

TEST(FormatTemplate, RefusesWhatItDoesNotRender)
{
    for (const char* text : { "%d items", "%s", "%1$d", "%0$@", "%100$@", "%@ and %2$@", "%1", "%$@", "%lld" })
        EXPECT_FALSE(FormatTemplate::parse(text)) << text;
}

TEST(FormatTemplate, TranslationWithOtherPlaceholdersGivesWayToEnglish)
{
    const std::string english = "%@ has %@ drops";
    struct Case {
        const char* translation;
        const char* rendered;
    };
    const Case cases[] {
        { "%2$@ Tropfen in %1$@", "3 Tropfen in Pebblerun" }, // reordered, same positions
        { "%@ a %@ gouttes", "Pebblerun a 3 gouttes" },
        { "%@ hat Tropfen", "Pebblerun has 3 drops" }, // one placeholder lost
        { "%@ %@ %@", "Pebblerun has 3 drops" },        // one too many
        { "%1$@ hat %1$@", "Pebblerun has 3 drops" },   // the second argument never shown
        { "%@ hat %d Tropfen", "Pebblerun has 3 drops" }, // a conversion we do not make
        { "%1$@ und %@", "Pebblerun has 3 drops" },     // mixed kinds
    };
    for (const auto& c : cases)
        EXPECT_EQ(renderTranslatedFormat(english, c.translation, twoArguments), c.rendered) << c.translation;
    // English that is no template stands as it is.
    EXPECT_EQ(renderTranslatedFormat("%d left", "%@ übrig", twoArguments), "%d left");
}

} // namespace

} // namespace FormatTemplateTests
