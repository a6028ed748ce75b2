#include "Platform/Foundation/DefaultsWriter.h"

#include "FoundationFixtures.h"
#include "Platform/Foundation/JSONFileDefaultsStore.h"
#include "Platform/Foundation/UserDefaults.h"

#include <gtest/gtest.h>

namespace DefaultsWriterTests {

using namespace platform;

namespace {

// A preferences model's flags written through the host's writer come back
// from the JSON file as Booleans, beside the numbers and texts next to them.
TEST(DefaultsWriter, BooleansRoundTripThroughTheJSONStoreAsBooleans)
{
    platform::testing::TemporaryDirectory folder;
    const auto file = folder / "com.halvorn.gallery.json";
    {
        auto writer = makeDefaultsWriter(std::make_shared<UserDefaults>(std::make_shared<JSONFileDefaultsStore>(file)));
        writer("Tintshell.AnimateAurora", Value(false));
        writer("Tintshell.IncreaseContrast", Value(true));
        writer("Tintshell.Finish", Value("ice"));
        writer("count", Value(1));
        writer("flags", Value(Value::Array { Value(true), Value(0) }));
    } // written at once: nothing is synchronized when the writer goes
    const auto values = UserDefaults(std::make_shared<JSONFileDefaultsStore>(file)).dictionaryRepresentation();
    const Value stored(values);
    ASSERT_TRUE(stored.find("Tintshell.AnimateAurora"));
    EXPECT_TRUE(stored.find("Tintshell.AnimateAurora")->isBoolean());
    EXPECT_EQ(stored.find("Tintshell.AnimateAurora")->boolean(), false);
    EXPECT_EQ(stored.find("Tintshell.IncreaseContrast")->boolean(), true);
    EXPECT_TRUE(stored.find("count")->isInteger());
    EXPECT_FALSE(stored.find("count")->isBoolean());
    const auto* flags = stored.find("flags")->array();
    ASSERT_TRUE(flags && flags->size() == 2);
    EXPECT_TRUE((*flags)[0].isBoolean());
    EXPECT_TRUE((*flags)[1].isInteger());
}

} // namespace

} // namespace DefaultsWriterTests
