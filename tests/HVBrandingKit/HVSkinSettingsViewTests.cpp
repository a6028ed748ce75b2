#include "Frameworks/HVBrandingKit/Skins/Settings/HVSkinPreferencesModel.h"
#include "Frameworks/HVBrandingKit/Skins/Settings/HVSkinSettingsTabs.h"
#include "Frameworks/HVBrandingKit/Skins/Settings/HVSkinSettingsView.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetPreferencesModel.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetSettingsView.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Panel.h"
#include "Platform/UI/PopUpButton.h"
#include "Platform/UI/UITestDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace HVSkinSettingsViewTests {

using namespace hv;
using platform::AccessibilityDisplayOptions;
using platform::Button;
using platform::ControlStateValue;
using platform::UITestDriver;
using platform::Value;

namespace {

class HVSkinSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { AccessibilityDisplayOptions::resetOverrides(); }
    void TearDown() override { AccessibilityDisplayOptions::resetOverrides(); }

    void systemChanges()
    {
        platform::NotificationCenter::workspaceCenter().post(AccessibilityDisplayOptions::didChangeNotification, nullptr);
    }

    std::unique_ptr<HVSkinPreferencesModel> makeModel(Value::Dictionary snapshot)
    {
        return std::make_unique<HVSkinPreferencesModel>(snapshot, false, HVSkinSelection::blackChrome(), std::nullopt,
            HVPreferencesWriter { [this](std::string_view key, const Value& value) { written.emplace_back(key, value); },
                [this] { ++changes; } });
    }

    std::vector<std::pair<std::string, Value>> written;
    int changes = 0;
};

// Every key set, so nothing is seeded.
Value::Dictionary stored(const char* family)
{
    return { { "Tintshell.Family", Value(family) }, { "Tintshell.Appearance", Value("system") },
        { "Tintshell.AnimateAurora", Value(true) }, { "Tintshell.IncreaseContrast", Value(false) },
        { "Tintshell.ReduceTransparency", Value(false) }, { "Tintshell.ReduceMotion", Value(false) } };
}

TEST_F(HVSkinSettingsTest, TheAuroraSwitchFollowsTheFamilyAndTheAccommodationsInForce)
{
    struct Case {
        const char* family;
        bool systemReduceTransparency;
        bool userReduceMotion;
        bool enabled;
    };
    const Case cases[] { { "chrome", false, false, false }, { "auroraRainbow", false, false, true },
        { "auroraRainbow", true, false, false }, { "auroraRainbow", false, true, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.family) + (c.systemReduceTransparency ? " system transparency" : "")
            + (c.userReduceMotion ? " user motion" : ""));
        AccessibilityDisplayOptions::setReduceTransparencyOverride(c.systemReduceTransparency);
        auto snapshot = stored(c.family);
        snapshot["Tintshell.ReduceMotion"] = Value(c.userReduceMotion);
        auto model = makeModel(snapshot);
        HVSkinSettingsView view(*model);
        UITestDriver driver(view);
        auto* toggle = driver.find<Button>("tintshell.animateAurora");
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->isEnabled(), c.enabled);
        EXPECT_EQ(toggle->state(), ControlStateValue::on) << "a disabled switch still shows the stored value";
        EXPECT_EQ(driver.toggle("tintshell.animateAurora"), c.enabled);
    }
}

TEST_F(HVSkinSettingsTest, PickersWriteThePreferenceAsAPersonChoosesIt)
{
    auto model = makeModel(stored("chrome"));
    HVSkinSettingsView view(*model);
    UITestDriver driver(view);
    ASSERT_TRUE(driver.selectPopUpItem("tintshell.family", 0)) << driver.lastError();
    EXPECT_TRUE(written.empty()) << "the family already chosen";
    ASSERT_TRUE(driver.selectPopUpItem("tintshell.family", 2));
    EXPECT_EQ(written.size(), 6u);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(model->value().selection.family, HVSkinFamily::auroraRainbow);
    EXPECT_TRUE(driver.find<Button>("tintshell.animateAurora")->isEnabled());

    ASSERT_TRUE(driver.toggle("tintshell.animateAurora"));
    EXPECT_FALSE(model->value().animateAurora);
    ASSERT_TRUE(driver.toggle("tintshell.reduceMotion"));
    EXPECT_TRUE(model->value().reduceMotion);
    EXPECT_FALSE(driver.find<Button>("tintshell.animateAurora")->isEnabled());
    EXPECT_EQ(changes, 3);

    // The preview follows the scheme for "Follow System" only.
    view.setEnvironmentOverrides({ .colorScheme = platform::ColorScheme::dark });
    EXPECT_EQ(view.previewStyle().requestedFinish(), HVSkinFinish::auroraRainbowDark);
    view.setEnvironmentOverrides({ .colorScheme = platform::ColorScheme::light });
    EXPECT_EQ(view.previewStyle().requestedFinish(), HVSkinFinish::auroraRainbowLight);
    ASSERT_TRUE(driver.selectPopUpItem("tintshell.appearance", 2));
    EXPECT_EQ(view.previewStyle().requestedFinish(), HVSkinFinish::auroraRainbowDark);
}

TEST_F(HVSkinSettingsTest, AnAccommodationTheSystemHasOnIsShownOnAndFixed)
{
    auto model = makeModel(stored("rainbow"));
    HVSkinSettingsView view(*model);
    UITestDriver driver(view);
    AccessibilityDisplayOptions::setIncreaseContrastOverride(true);
    systemChanges();
    auto* toggle = driver.find<Button>("tintshell.increaseContrast");
    EXPECT_EQ(toggle->state(), ControlStateValue::on);
    EXPECT_FALSE(toggle->isEnabled());
    EXPECT_FALSE(driver.toggle("tintshell.increaseContrast"));
    EXPECT_TRUE(written.empty());
    AccessibilityDisplayOptions::setIncreaseContrastOverride(false);
    systemChanges();
    EXPECT_EQ(toggle->state(), ControlStateValue::off) << "the user's own stored flag shows again";
    EXPECT_TRUE(toggle->isEnabled());
}

TEST_F(HVSkinSettingsTest, TheTabsRestoreTheModelBeforeTheHostAndCloseWithReturnOrEscape)
{
    auto model = makeModel(stored("brushedMetal"));
    std::vector<std::string> calls;
    auto sounds = std::make_shared<platform::Label>(platform::Rect { 0, 0, 200, 40 }, "sounds");
    auto tabs = std::make_shared<HVSkinSettingsTabs>(
        *model,
        [&] {
            calls.push_back("host reset, family " + rawValue(model->value().selection.family));
        },
        [&] { calls.push_back("done"); }, nullptr, sounds, std::make_shared<platform::View>());
    platform::Panel panel({ 0, 0, 480, 640 });
    panel.setContentView(tabs);
    panel.makeKeyAndOrderFront();
    UITestDriver driver(panel);
    ASSERT_NE(driver.find("tintshell.family"), nullptr);
    ASSERT_TRUE(driver.selectPopUpItem("tintshell.tabs", 1));
    EXPECT_EQ(driver.find("tintshell.family"), nullptr);
    ASSERT_TRUE(driver.click("tintshell.restoreDefaults")) << driver.lastError();
    EXPECT_EQ(written.size(), 6u);
    ASSERT_TRUE(driver.pressKey(platform::Key::returnKey));
    ASSERT_TRUE(driver.pressKey(platform::Key::escape));
    EXPECT_EQ(calls, (std::vector<std::string> { "host reset, family chrome", "done", "done" }));
}

TEST(HVVelvetSettingsView, PickingAMaterialWritesBothKeysEvenWhenItIsAlreadyChosen)
{
    std::vector<std::pair<std::string, Value>> written;
    HVVelvetPreferencesModel model({ { "Velvet", Value("orange") } }, { "Velvet", "VelvetLast" },
        [](std::span<const HVRainbowGlassFinish> candidates) { return candidates.front(); },
        { [&](std::string_view key, const Value& value) { written.emplace_back(key, value); }, {} });
    HVVelvetSettingsView view(model, false);
    UITestDriver driver(view);
    auto* picker = driver.find<platform::PopUpButton>("tintshell.velvetColor");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->titleOfSelectedItem(), "Orange");
    EXPECT_EQ(picker->itemTitles().front(), "Random");
    written.clear();
    int published = 0;
    model.materialPublisher().add([&](HVVelvetMaterial) { ++published; });

    ASSERT_TRUE(driver.selectPopUpItem("tintshell.velvetColor", 9)) << driver.lastError();
    EXPECT_EQ(picker->titleOfSelectedItem(), "Black Velvet");
    EXPECT_EQ(model.material(), HVVelvetMaterial::black);
    EXPECT_EQ(written, (std::vector<std::pair<std::string, Value>> { { "Velvet", Value("black") }, { "VelvetLast", Value("black") } }));
    ASSERT_TRUE(driver.selectPopUpItem("tintshell.velvetColor", 9));
    EXPECT_EQ(written.size(), 4u);
    EXPECT_EQ(published, 1);
    EXPECT_TRUE(view.preview().isStill());
}

} // namespace

} // namespace HVSkinSettingsViewTests
