/*
 * Checks how the skin preferences model turns a stored snapshot into a value, writes changes back
 * and mixes in the system's accommodations. Most tests give the model a writer that records each
 * key, to see which keys went out and in how many changes; the last one puts a defaults object
 * over a store in memory and counts saves. Building a model can already write, because absent keys
 * are seeded, so a test that looks at later changes clears the log first. Accessibility overrides
 * are shared by the whole process and are reset around each test.
 */
#include "Frameworks/HVBrandingKit/Skins/Settings/HVSkinPreferencesModel.h"
#include "Platform/Foundation/InMemoryDefaultsStore.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace HVSkinPreferencesTests {

using namespace hv;
using platform::Value;

namespace {

// What the host's writer received, key by key, and how many changes.
struct WriteLog {
    std::vector<std::pair<std::string, Value>> pairs;
    int changes = 0;

    // Both closures hold this log's address, so the log must stay in place and outlive the model.
    // The tests declare it first, which makes it the last to be destroyed.
    HVPreferencesWriter writer()
    {
        return { [this](std::string_view key, const Value& value) { pairs.emplace_back(std::string(key), value); },
            [this] { ++changes; } };
    }
    // The map keeps the first of several pairs with the same key, so after two writes it would
    // still give the older value. Clear the log before the change to be looked at.
    std::map<std::string, Value> asMap() const { return { pairs.begin(), pairs.end() }; }
    void clear() { pairs.clear(), changes = 0; }
};

class HVSkinPreferencesTest : public ::testing::Test {
protected:
    void SetUp() override { platform::AccessibilityDisplayOptions::resetOverrides(); }
    void TearDown() override { platform::AccessibilityDisplayOptions::resetOverrides(); }

    // What an existing installation starts from. Both halves differ from the chrome and system of
    // a new one, so a row shows where a missing key was filled from.
    const HVSkinSelection rainbowDark { HVSkinFamily::rainbow, HVSkinAppearance::dark };
};

TEST_F(HVSkinPreferencesTest, SnapshotsAreReadKeyByKeyAndOnlyAbsentKeysAreSeeded)
{
    struct Case {
        const char* what;
        Value::Dictionary snapshot;
        bool existing;
        HVSkinFamily family;
        HVSkinAppearance appearance;
        bool animateAurora;
        bool increaseContrast;
        // The keys written during construction, in alphabetical order because the collected keys
        // are sorted before the comparison.
        std::vector<std::string> seeded;
    };
    const std::vector<std::string> all { "Tintshell.AnimateAurora", "Tintshell.Appearance", "Tintshell.Family",
        "Tintshell.IncreaseContrast", "Tintshell.ReduceMotion", "Tintshell.ReduceTransparency" };
    // A key that is present but unusable falls back like an absent one, yet is not seeded: the
    // fourth row holds all six keys, "Rainbow" with its capital among them, and expects no write.
    // The fallback works key by key, so the third row keeps its own brushedMetal and takes only
    // dark from the existing installation.
    const Case cases[] {
        { "empty, new installation", {}, false, HVSkinFamily::chrome, HVSkinAppearance::system, true, false, all },
        { "empty, existing installation", {}, true, HVSkinFamily::rainbow, HVSkinAppearance::dark, true, false, all },
        { "family only", { { "Tintshell.Family", Value("brushedMetal") } }, true, HVSkinFamily::brushedMetal, HVSkinAppearance::dark, true,
            false,
            { "Tintshell.AnimateAurora", "Tintshell.Appearance", "Tintshell.IncreaseContrast", "Tintshell.ReduceMotion",
                "Tintshell.ReduceTransparency" } },
        { "family naming nothing, appearance in capitals, flags of wrong types",
            { { "Tintshell.Family", Value("Rainbow") }, { "Tintshell.Appearance", Value("Light") },
                { "Tintshell.AnimateAurora", Value("no") }, { "Tintshell.IncreaseContrast", Value(1) },
                { "Tintshell.ReduceTransparency", Value(true) }, { "Tintshell.ReduceMotion", Value(0.0) } },
            false, HVSkinFamily::chrome, HVSkinAppearance::system, true, false, {} },
        { "every key well formed",
            { { "Tintshell.Family", Value("auroraRainbow") }, { "Tintshell.Appearance", Value("light") },
                { "Tintshell.AnimateAurora", Value(false) }, { "Tintshell.IncreaseContrast", Value(true) } },
            false, HVSkinFamily::auroraRainbow, HVSkinAppearance::light, false, true,
            { "Tintshell.ReduceMotion", "Tintshell.ReduceTransparency" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteLog log;
        HVSkinPreferencesModel model(c.snapshot, c.existing, rainbowDark, std::nullopt, log.writer());
        EXPECT_EQ(model.value().selection.family, c.family);
        EXPECT_EQ(model.value().selection.appearance, c.appearance);
        EXPECT_EQ(model.value().animateAurora, c.animateAurora);
        EXPECT_EQ(model.value().increaseContrast, c.increaseContrast);
        std::vector<std::string> keys;
        for (const auto& [key, value] : log.pairs) {
            keys.push_back(key);
            // Seeds carry the value in force, so an existing installation gets rainbow and dark
            // written, not the defaults of a new one.
            EXPECT_EQ(value, model.value().storedValues().at(key)) << key;
        }
        std::ranges::sort(keys);
        EXPECT_EQ(keys, c.seeded);
        EXPECT_EQ(log.changes, c.seeded.empty() ? 0 : 1) << "the seeded keys go out together";
    }
}

TEST_F(HVSkinPreferencesTest, ChangesWriteAllSixKeysTogetherAndEqualValuesNothing)
{
    WriteLog log;
    HVSkinPreferencesModel model({ { "Tintshell.Family", Value(7) } }, false, rainbowDark, HVSkinGlowColor::violet, log.writer());
    // Drops the five keys seeded at construction. The family was present, as a number, and so was
    // not among them.
    log.clear();
    int published = 0;
    model.valuePublisher().add([&](const HVSkinPreferences&) { ++published; });

    model.setValue(model.value());
    EXPECT_TRUE(log.pairs.empty());
    model.modifyValue([](HVSkinPreferences& value) { value.selection.appearance = HVSkinAppearance::dark; });
    EXPECT_EQ(log.pairs.size(), 6u);
    EXPECT_EQ(log.changes, 1);
    EXPECT_EQ(log.asMap().at("Tintshell.Family"), Value("chrome")) << "the rejected number is replaced by the next write";
    EXPECT_EQ(log.asMap().at("Tintshell.Appearance"), Value("dark"));
    EXPECT_EQ(log.asMap().at("Tintshell.ReduceMotion"), Value(false));
    EXPECT_EQ(published, 2);

    // reset: defaults already in force write six keys and publish nothing.
    log.clear();
    model.reset();
    EXPECT_EQ(log.pairs.size(), 6u);
    EXPECT_EQ(model.value(), HVSkinPreferences::defaults());
    EXPECT_EQ(published, 3);
    // The first reset turned dark back to system, which was the third event published. The second
    // finds nothing to change.
    log.clear();
    model.reset();
    EXPECT_EQ(log.pairs.size(), 6u);
    EXPECT_EQ(log.changes, 1);
    EXPECT_EQ(published, 3);
}

TEST_F(HVSkinPreferencesTest, TheSystemsAccommodationsAddToTheUsersAndAreNeverStored)
{
    WriteLog log;
    HVSkinPreferencesModel model({ { "Tintshell.Family", Value("rainbow") } }, false, rainbowDark, HVSkinGlowColor::blue, log.writer());
    log.clear();
    int systemPublished = 0;
    model.systemPublisher().add([&](const HVSkinDisplayOptions&) { ++systemPublished; });

    // No appearance was stored, so the selection follows the system and the argument alone decides
    // between dark and light.
    auto style = model.style(true);
    EXPECT_EQ(style.requestedFinish(), HVSkinFinish::rainbowDark);
    EXPECT_FALSE(style.increaseContrast());
    EXPECT_EQ(style.launchGlow(), HVSkinGlowColor::blue);
    EXPECT_EQ(style.wellTone(), HVSkinWellTone::deep);
    EXPECT_EQ(model.style(false).requestedFinish(), HVSkinFinish::rainbowLight);

    // The override changes what the system reports, and the post tells the model to take it in.
    // The style then joins the user's flag with the system's, while value() keeps the user's own
    // false.
    platform::AccessibilityDisplayOptions::setIncreaseContrastOverride(true);
    platform::NotificationCenter::workspaceCenter().post(platform::AccessibilityDisplayOptions::didChangeNotification, nullptr);
    EXPECT_TRUE(model.display().increaseContrast);
    EXPECT_TRUE(model.style(true).increaseContrast());
    EXPECT_FALSE(model.value().increaseContrast);
    EXPECT_TRUE(log.pairs.empty());
    // Every notification publishes, changed or not.
    platform::NotificationCenter::workspaceCenter().post(platform::AccessibilityDisplayOptions::didChangeNotification, nullptr);
    EXPECT_EQ(systemPublished, 2);
}

TEST_F(HVSkinPreferencesTest, TheDefaultsObjectReceivesEachChangeInOneSave)
{
    auto store = std::make_shared<platform::InMemoryDefaultsStore>(
        Value::Dictionary { { "Tintshell.Family", Value("auroraRainbow") }, { "Tintshell.AnimateAurora", Value("yes") } });
    auto defaults = std::make_shared<platform::UserDefaults>(store);
    auto model = HVSkinPreferencesModel::make(defaults, false, rainbowDark, std::nullopt);
    // The four absent keys were seeded in a single save.
    EXPECT_EQ(store->saveCount(), 1);
    EXPECT_EQ(store->savedValues().at("Tintshell.AnimateAurora"), Value("yes")) << "a rejected key stays until a change";
    EXPECT_EQ(store->savedValues().at("Tintshell.ReduceMotion"), Value(false));

    model->modifyValue([](HVSkinPreferences& value) { value.reduceMotion = true; });
    EXPECT_EQ(store->saveCount(), 2);
    EXPECT_EQ(store->savedValues().at("Tintshell.AnimateAurora"), Value(true));
    EXPECT_EQ(store->savedValues().at("Tintshell.ReduceMotion"), Value(true));

    // A released model no longer follows the system.
    model.reset();
    // The reset above is the pointer's own, which destroys the model, and not the model's reset to
    // defaults. This post therefore finds no model left.
    platform::NotificationCenter::workspaceCenter().post(platform::AccessibilityDisplayOptions::didChangeNotification, nullptr);
    EXPECT_EQ(store->saveCount(), 2);
}

} // namespace

} // namespace HVSkinPreferencesTests
