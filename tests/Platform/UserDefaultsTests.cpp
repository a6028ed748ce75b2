/*
 * Checks that changes to UserDefaults show in the defaults at once but reach the store only
 * through synchronize. Each test works on a store in memory that counts its saves and can be told
 * to fail, so both sides can be compared.
 */
#include "Platform/Foundation/UserDefaults.h"

#include "Platform/Foundation/InMemoryDefaultsStore.h"
#include "Platform/Foundation/Object.h"

#include <gtest/gtest.h>

namespace UserDefaultsTests {

using namespace platform;

namespace {

struct Defaults {
    std::shared_ptr<InMemoryDefaultsStore> store = std::make_shared<InMemoryDefaultsStore>(Value::Dictionary { { "kept", Value(3) } });
    // Must stay below the store: members are initialised in the order of their declaration, and
    // this one takes the store's pointer.
    UserDefaults defaults { store };
};

} // namespace

TEST(UserDefaultsTests, TypedSettersKeepTypesApart)
{
    Defaults d;
    // The same "one" goes in as four types. If any were folded into another, the type checks below
    // would fail.
    d.defaults.setBool(true, "b");
    d.defaults.setInteger(1, "i");
    d.defaults.setDouble(1.0, "r");
    EXPECT_TRUE(d.defaults.setObject(Value("1"), "t"));

    EXPECT_EQ(d.defaults.objectForKey("b"), Value(true));
    EXPECT_TRUE(d.defaults.objectForKey("i")->isInteger());
    EXPECT_TRUE(d.defaults.objectForKey("r")->isReal());
    EXPECT_TRUE(d.defaults.objectForKey("t")->isText());
    EXPECT_EQ(d.defaults.objectForKey("kept"), Value(3));
    EXPECT_EQ(d.defaults.objectForKey("missing"), std::nullopt);
}

TEST(UserDefaultsTests, WritesReachTheStoreOnlyBySynchronize)
{
    Defaults d;
    d.defaults.setInteger(5, "n");
    d.defaults.removeObjectForKey("kept");
    EXPECT_EQ(d.store->saveCount(), 0);
    EXPECT_EQ(d.store->savedValues().count("n"), 0u);

    EXPECT_TRUE(d.defaults.synchronize());
    // A save replaces the stored dictionary as a whole: "n" is added and the removed "kept" is
    // gone.
    EXPECT_EQ(d.store->savedValues(), (Value::Dictionary { { "n", Value(5) } }));
    EXPECT_EQ(d.defaults.dictionaryRepresentation(), d.store->savedValues());
}

TEST(UserDefaultsTests, SynchronizeReportsAFailingStore)
{
    Defaults d;
    d.store->setFailsSaving(true);
    d.defaults.setInteger(5, "n");
    EXPECT_FALSE(d.defaults.synchronize());
    // A failed save does not roll back the value in memory.
    EXPECT_EQ(d.defaults.objectForKey("n"), Value(5));
}

TEST(UserDefaultsTests, SetObjectRefusesWhatCannotBeStored)
{
    Defaults d;
    EXPECT_FALSE(d.defaults.setObject(Value(std::make_shared<Object>()), "object"));
    // Null is refused inside an array, although a bare null is accepted as a removal.
    EXPECT_FALSE(d.defaults.setObject(Value(Value::Array { Value(1), Value() }), "nullInside"));
    // The bytes FF and FE never occur in valid UTF-8.
    EXPECT_FALSE(d.defaults.setObject(Value("\xFF\xFE"), "notUTF8"));
    EXPECT_FALSE(d.defaults.setObject(Value(1), "\xFF"));
    // The result of setInteger is not looked at here; that the bad key was dropped shows in the
    // dictionary below.
    d.defaults.setInteger(1, "\xFF");
    EXPECT_EQ(d.defaults.dictionaryRepresentation(), (Value::Dictionary { { "kept", Value(3) } }));
    EXPECT_TRUE(d.defaults.synchronize());
}

TEST(UserDefaultsTests, SettingNullRemoves)
{
    Defaults d;
    EXPECT_TRUE(d.defaults.setObject(Value(), "kept"));
    EXPECT_EQ(d.defaults.objectForKey("kept"), std::nullopt);
}

TEST(UserDefaultsTests, InMemoryDefaultsStartWithTheGivenValues)
{
    auto defaults = UserDefaults::makeInMemory({ { "a", Value("x") } });
    EXPECT_EQ(defaults->objectForKey("a"), Value("x"));
    EXPECT_TRUE(defaults->synchronize());
}

} // namespace UserDefaultsTests
