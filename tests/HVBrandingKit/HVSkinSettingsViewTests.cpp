/*
 * Checks the skin and velvet settings panels by working them as a person would and by comparing
 * what they draw. The first tests put a view over a model with a recording writer, let a UI driver
 * choose, click and press keys, then look at the written keys and the controls. The later ones
 * show whole panels in a window under a chosen desktop state and check pixels or positions. A
 * panel is built on a reference to its model, so the model has to outlive it. The desktop state is
 * set before the panel is built, except where a live switch is tested.
 */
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
#include "Platform/UI/Window.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/ColorContrast.h"
#include "Platform/UI/ControlDrawing.h"
#include "Platform/UI/NamedColor.h"
#include "tests/HVBrandingKit/DesktopTestSupport.h"
#include "tests/Support/PanelPixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <string_view>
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

    // Tells models that already exist to take in the options again, so set the override first. A
    // model built after the override needs no post.
    void systemChanges()
    {
        platform::NotificationCenter::workspaceCenter().post(AccessibilityDisplayOptions::didChangeNotification, nullptr);
    }

    // The writer records into the fixture, so a model must not outlive its test. The black chrome
    // selection is meant for existing installations and plays no part here, because the flag
    // before it is false.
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
    // The second row is the one usable state: the aurora family with neither accommodation on.
    // Each other row breaks one of those conditions, and it makes no difference whether the system
    // or the user does it.
    const Case cases[] { { "chrome", false, false, false }, { "auroraRainbow", false, false, true },
        { "auroraRainbow", true, false, false }, { "auroraRainbow", false, true, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.family) + (c.systemReduceTransparency ? " system transparency" : "")
            + (c.userReduceMotion ? " user motion" : ""));
        // Set in each row, true or false, so that the third row's override does not carry over to
        // the fourth. It comes before the model is built, since no notification is posted.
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
        // The driver returns false for a disabled control, so the result equals the enabled state.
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

    // The order matters: reducing motion disables the aurora switch, so that switch has to be used
    // first. The family and the two toggles make the three changes counted below.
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
    // Item 2 is dark. The scheme is still light from above, so a dark preview shows that an
    // explicit choice wins over it.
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
    // This pointer is used again after the second change, so the view has to update its controls
    // in place; rebuilding them would leave it dangling.
    auto* toggle = driver.find<Button>("tintshell.increaseContrast");
    // The stored flag is false, so the on state comes from the system alone.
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
            // Records the family at the moment of the call. It was brushedMetal, so chrome here
            // means that the model had been reset before the host was told.
            calls.push_back("host reset, family " + rawValue(model->value().selection.family));
        },
        [&] { calls.push_back("done"); }, nullptr, sounds, std::make_shared<platform::View>());
    platform::Panel panel({ 0, 0, 480, 640 });
    panel.setContentView(tabs);
    panel.makeKeyAndOrderFront();
    UITestDriver driver(panel);
    ASSERT_NE(driver.find("tintshell.family"), nullptr);
    // The other tab takes the pickers out of the view tree, yet restoring from there still resets
    // the skin model and writes its six keys.
    ASSERT_TRUE(driver.selectPopUpItem("tintshell.tabs", 1));
    EXPECT_EQ(driver.find("tintshell.family"), nullptr);
    ASSERT_TRUE(driver.click("tintshell.restoreDefaults")) << driver.lastError();
    EXPECT_EQ(written.size(), 6u);
    // The done callback only records and closes nothing, so both keys can be tried on the same
    // panel.
    ASSERT_TRUE(driver.pressKey(platform::Key::returnKey));
    ASSERT_TRUE(driver.pressKey(platform::Key::escape));
    EXPECT_EQ(calls, (std::vector<std::string> { "host reset, family chrome", "done", "done" }));
}

TEST(HVVelvetSettingsView, PickingAMaterialWritesBothKeysEvenWhenItIsAlreadyChosen)
{
    std::vector<std::pair<std::string, Value>> written;
    // The chooser takes the first candidate, so nothing here depends on chance. The writer's
    // second function is left empty because only the keys are recorded.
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
    // Choosing black again writes both keys a second time, making four pairs, but the material is
    // the same and is not published again. The skin pickers differ: they write nothing for an item
    // already chosen.
    ASSERT_TRUE(driver.selectPopUpItem("tintshell.velvetColor", 9));
    EXPECT_EQ(written.size(), 4u);
    EXPECT_EQ(published, 1);
    EXPECT_TRUE(view.preview().isStill());
}

// A settings panel as a host shows it: in a key window of its size, over
// new preferences kept in memory.
struct ShownSettings {
    // Members are destroyed from last to first: window, view, then model. Keep this order, because
    // the view was built on a reference to the model. The void pointer is made from a typed shared
    // pointer and so still runs the right destructor, which lets one struct hold either kind of
    // model.
    std::shared_ptr<void> model;
    std::shared_ptr<platform::View> view;
    std::unique_ptr<platform::Window> window;
};

ShownSettings show(std::unique_ptr<HVSkinPreferencesModel> model)
{
    // The tabs get their reference before the pointer is moved below. Moving the pointer leaves
    // the model at the same address, so the reference stays valid.
    auto tabs = std::make_shared<HVSkinSettingsTabs>(*model, [] { }, [] { }, nullptr, std::make_shared<platform::View>(),
        std::make_shared<platform::View>());
    auto window = std::make_unique<platform::Window>(tabs->frame());
    window->setContentView(tabs);
    window->makeKeyAndOrderFront();
    return { std::shared_ptr<HVSkinPreferencesModel>(std::move(model)), tabs, std::move(window) };
}

ShownSettings show(std::unique_ptr<HVVelvetPreferencesModel> model)
{
    auto settings = std::make_shared<HVVelvetSettingsView>(*model, false);
    auto window = std::make_unique<platform::Window>(settings->frame());
    window->setContentView(settings);
    window->makeKeyAndOrderFront();
    return { std::shared_ptr<HVVelvetPreferencesModel>(std::move(model)), settings, std::move(window) };
}

std::unique_ptr<HVSkinPreferencesModel> newSkinPreferences()
{
    auto model = HVSkinPreferencesModel::make(platform::UserDefaults::makeInMemory(), false, HVSkinSelection::blackChrome(), std::nullopt);
    // The aurora family shows the preview's still aurora and the switch on.
    model->modifyValue([](HVSkinPreferences& value) { value.selection.family = HVSkinFamily::auroraRainbow; });
    return model;
}

std::unique_ptr<HVVelvetPreferencesModel> newVelvetPreferences()
{
    // Taking the first finish instead of a random one makes two panels draw the same velvet.
    // Otherwise comparing a switched panel with a fresh one could fail by chance.
    return HVVelvetPreferencesModel::make(platform::UserDefaults::makeInMemory(), { "Velvet", "VelvetLast" },
        [](std::span<const HVRainbowGlassFinish> finishes) { return finishes.front(); });
}

struct SettingsPanel {
    const char* name;
    std::function<ShownSettings()> show;
};

// The names are also lookup keys: tests search this array for the name in their own tables and use
// the result directly, so a renamed entry has to be renamed there too. Each call of show builds a
// new panel over its own preferences.
const SettingsPanel settingsPanels[] {
    { "skin settings", [] { return show(newSkinPreferences()); } },
    { "velvet settings", [] { return show(newVelvetPreferences()); } },
};

// Searches depth first, the root included, and returns the first label whose whole text matches,
// or null. The label still belongs to the view tree.
platform::Label* labelSaying(platform::View& root, std::string_view text)
{
    if (auto* label = dynamic_cast<platform::Label*>(&root); label && label->stringValue() == text)
        return label;
    for (const auto& subview : root.subviews()) {
        if (auto* found = labelSaying(*subview, text))
            return found;
    }
    return nullptr;
}

// The strongest contrast in a view's box against the window background:
// its text's ink, when the text can be read at all.
double inkContrast(const platform::Image& picture, const platform::View& view, const platform::Color& background)
{
    const auto box = desktoptest::boxOf(view, picture, 1);
    // A colour has a contrast of 1 with itself, so a box without ink, or one wholly outside the
    // picture, gives 1 and fails the limit of 3 used below. The strongest pixel counts because the
    // edges of letters blend into the background and would pull an average down.
    double strongest = 1;
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, picture.pixelHeight()); ++y) {
        for (int x = std::max(box.left, 0); x < std::min(box.right, picture.pixelWidth()); ++x)
            strongest = std::max(strongest, platform::contrastRatio(desktoptest::colorAt(picture, x, y, background), background));
    }
    return strongest;
}

TEST(HVSettingsPanels, EveryTextReadsInEitherAppearance)
{
    // The texts must match the labels letter for letter, so new wording in a panel has to be
    // repeated here.
    const struct {
        const char* panel;
        std::vector<const char*> texts;
    } cases[] {
        { "skin settings", { "Skin", "Appearance", "Changes are saved immediately and shown in the game window.", "Display accommodations" } },
        { "velvet settings", { "Playfield Velvet", "Velvet material",
                                 "Materials change immediately without starting a new game. Random keeps one of the original rainbow colors for "
                                 "this launch." } },
    };
    for (const auto scheme : { platform::ColorScheme::light, platform::ColorScheme::dark }) {
        for (const bool contrast : { false, true }) {
            const desktoptest::DesktopState state { scheme, contrast };
            // The state is in force before a panel is built. Two schemes, each with and without
            // increased contrast, give four states for both panels.
            desktoptest::Desktop desktop(state);
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.panel) + ", " + state.name());
                const auto& panel = *std::ranges::find_if(settingsPanels, [&](const SettingsPanel& p) { return std::string_view(p.name) == c.panel; });
                auto shown = panel.show();
                const auto picture = desktoptest::pictureOf(*shown.window);
                // Resolved in the window's own environment, so that the ink is measured against
                // the background of the scheme being tested.
                const auto background = platform::resolvedColor(platform::NamedColor::windowBackground, shown.window->environment());
                for (const char* text : c.texts) {
                    auto* label = labelSaying(*shown.view, text);
                    ASSERT_NE(label, nullptr) << text;
                    EXPECT_GE(inkContrast(picture, *label, background), 3) << text;
                }
            }
        }
    }
}

// Built light and left to right, then the desktop changes under it: the
// panel draws as one built in the new state, and the new state shows.
TEST(HVSettingsPanels, APanelSwitchedLiveDrawsAsOneBuiltInTheNewState)
{
    using platform::ColorScheme;
    // One panel stays open through all five states in turn, so anything it keeps from an earlier
    // state shows as a difference. Going from dark with contrast back to plain light checks that
    // both are undone.
    const desktoptest::DesktopState switches[] {
        { ColorScheme::dark }, { ColorScheme::dark, true }, { ColorScheme::light }, { ColorScheme::light, false, true }, { ColorScheme::dark, false, true },
    };
    for (const auto& panel : settingsPanels) {
        desktoptest::Desktop desktop;
        auto open = panel.show();
        const auto first = desktoptest::pictureOf(*open.window);
        for (const auto& state : switches) {
            SCOPED_TRACE(std::string(panel.name) + " switched to " + state.name());
            desktop.change(state);
            const auto switched = desktoptest::pictureOf(*open.window);
            auto built = panel.show();
            const auto fresh = desktoptest::pictureOf(*built.window);
            EXPECT_EQ(hv::test::pictureDifference(switched, fresh), std::nullopt);
            // The two pictures would also be equal if the change had no effect at all, so the
            // fresh one is compared with the first as well. Plain light is left out, being the
            // state the panel started in.
            if (state.scheme == ColorScheme::dark || state.rightToLeft) {
                EXPECT_NE(hv::test::pictureDifference(first, fresh), std::nullopt) << "the new state shows";
            }
        }
    }
}

// In right to left every piece stands where its mirror image stands in left
// to right: the pickers and toggles at the right of their rows, "Restore to
// Defaults" at the right and "Done" at the left.
TEST(HVSettingsPanels, RightToLeftMirrorsThePieces)
{
    const struct {
        const char* panel;
        std::vector<const char*> pieces;
    } cases[] {
        { "skin settings",
            { "tintshell.family", "tintshell.appearance", "tintshell.animateAurora", "tintshell.increaseContrast", "tintshell.restoreDefaults",
                "tintshell.done" } },
        { "velvet settings", { "tintshell.velvetColor" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        const auto& panel = *std::ranges::find_if(settingsPanels, [&](const SettingsPanel& p) { return std::string_view(p.name) == c.panel; });
        const auto centres = [&](bool rightToLeft) {
            desktoptest::Desktop desktop({ .rightToLeft = rightToLeft });
            auto shown = panel.show();
            platform::UITestDriver driver(*shown.window);
            std::vector<double> xs;
            for (const char* identifier : c.pieces) {
                auto* view = driver.find(identifier);
                // A missing piece gives NaN, which fails the comparisons below and keeps the list
                // in step with the identifiers.
                xs.push_back(view ? platform::UITestDriver::centreInWindow(*view).x : NAN);
            }
            return std::pair(xs, shown.window->contentSize().width);
        };
        const auto [leftToRight, width] = centres(false);
        const auto [rightToLeft, sameWidth] = centres(true);
        for (std::size_t i = 0; i < leftToRight.size(); ++i) {
            // Mirrored centres add up to the width: in a panel 480 wide, 100 becomes 380. A piece
            // in the exact middle would pass this check without moving, so the next one demands
            // that it changes halves.
            EXPECT_NEAR(rightToLeft[i], width - leftToRight[i], 0.5) << c.pieces[i];
            EXPECT_NE(leftToRight[i] < width / 2, rightToLeft[i] < width / 2) << c.pieces[i] << " changes sides";
        }
    }
}

// Each pop-up is sized so its longest title shows whole: its title draws
// the same as in a pop-up with room to spare.
TEST(HVSettingsPanels, PopUpsShowTheirLongestTitleWhole)
{
    const struct {
        const char* panel;
        const char* identifier;
        // Index of the item with the longest title. It is set by hand, so check it when items are
        // added, moved or reworded.
        std::int64_t longest;
    } cases[] {
        { "skin settings", "tintshell.family", 2 },
        { "skin settings", "tintshell.appearance", 0 },
        { "velvet settings", "tintshell.velvetColor", 11 },
    };
    desktoptest::Desktop desktop;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.panel) + " " + c.identifier);
        const auto& panel = *std::ranges::find_if(settingsPanels, [&](const SettingsPanel& p) { return std::string_view(p.name) == c.panel; });
        auto shown = panel.show();
        platform::UITestDriver driver(*shown.window);
        ASSERT_TRUE(driver.selectPopUpItem(c.identifier, c.longest)) << driver.lastError();
        auto* popUp = driver.find<platform::PopUpButton>(c.identifier);
        const auto title = *popUp->titleOfSelectedItem();
        // The same pop-up with 200 points to spare, drawn alone.
        const auto drawn = [&](double width) {
            // Standing alone, the copy has no window to take its environment from. It is given the
            // original's environment, height, titles and selection, so that width is the only
            // thing that differs between the two drawings.
            platform::PopUpButton alone({ 0, 0, width, popUp->frame().height() });
            alone.addItemsWithTitles(popUp->itemTitles());
            alone.selectItemAtIndex(c.longest);
            alone.setRootEnvironment(popUp->environment());
            auto bitmap = platform::BitmapContext::make(int(width), int(popUp->frame().height()));
            alone.display(*bitmap);
            return bitmap;
        };
        const auto fitted = drawn(popUp->frame().width());
        const auto roomy = drawn(popUp->frame().width() + 200);
        // The title runs from the leading margin; every column it can reach
        // within the fitted pop-up's title area matches.
        const int reach = int(std::ceil(platform::ControlDrawing::measureText(title, popUp->font()).width)) + 16;
        // For a title 100.3 wide, reach is 101 + 16 = 117, so columns 0 to 116 are compared. This
        // check keeps them all inside the fitted bitmap, and the loop below stops at the first
        // pixel that differs.
        ASSERT_LT(reach, int(popUp->frame().width()));
        for (int y = 0; y < int(popUp->frame().height()); ++y) {
            for (int x = 0; x < reach; ++x)
                ASSERT_EQ(fitted->pixelAt(x, y), roomy->pixelAt(x, y)) << title << " is cut at " << x << ',' << y;
        }
    }
}

} // namespace

} // namespace HVSkinSettingsViewTests
