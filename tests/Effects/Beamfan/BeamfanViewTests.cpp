/*
 * Works the option panel through a test driver and checks three places against each other: the
 * controls, the stored defaults and the settings of the view's renderer. A view takes its settings
 * from the defaults when it is made, the panel is then built from the view, and applyOptions()
 * carries the panel's state into the defaults and the renderer. Values a test wants the view to
 * start with must therefore be stored before makeView().
 */
#include "tests/Effects/EffectTestSupport.h"

#include "Beamfan/BeamfanView.h"
#include "HVCoreScreenSaver/Runtime/HVSaverContext.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/ScreenSaver/ScreenSaverDefaults.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/PopUpButton.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/UITestDriver.h"

#include <gtest/gtest.h>

namespace hv::BeamfanViewTests {
namespace {

// The option panel as a person uses it, on a saver bundle of the test.
class BeamfanPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The bundle's info has to be on disk before the bundle is opened. If the context cannot
        // be made, the fatal assertion keeps the test body from running, so `m_context` is set
        // wherever a test uses it.
        effects::test::writeBundleInfo(m_folder.path() / "Beamfan.saver", "com.example.beamfan.panel");
        auto context = HVSaverContext::make(platform::Bundle::open((m_folder.path() / "Beamfan.saver").string()));
        ASSERT_TRUE(context);
        m_context = *context;
        m_defaults = platform::ScreenSaverDefaults::makeInMemory("com.example.beamfan.panel");
    }

    std::shared_ptr<BeamfanView> makeView()
    {
        return BeamfanView::make({ 0, 0, 320, 200 }, false, *m_context, m_defaults);
    }

    static std::string label(platform::View& panel, const char* identifier)
    {
        return platform::UITestDriver(panel).find<platform::Label>(identifier)->stringValue();
    }

    // Members are destroyed in reverse order, so the folder outlives the context made from the
    // bundle inside it.
    effects::test::TemporaryDirectory m_folder;
    std::optional<HVSaverContext> m_context;
    std::shared_ptr<platform::ScreenSaverDefaults> m_defaults;
};

TEST_F(BeamfanPanel, TheChosenLookShowsItsGroupAndIsSaved)
{
    ASSERT_TRUE(m_defaults->setObject(platform::Value("classic"), BeamfanSettings::appearanceKey));
    auto view = makeView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->beamfanRenderer().settings().appearance, BeamfanAppearance::classic);
    auto panel = std::dynamic_pointer_cast<BeamfanOptions>(view->makeOptionsContent());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->frame(), (platform::Rect { 0, 0, 512, 350 }));
    EXPECT_FALSE(panel->classicGroup().isHidden());
    EXPECT_TRUE(panel->rainbowGroup().isHidden());

    platform::UITestDriver driver(*panel);
    // Item 1 is rainbow and item 0 classic. The groups swap at once, before anything is applied.
    ASSERT_TRUE(driver.selectPopUpItem("appearance", 1)) << driver.lastError();
    EXPECT_TRUE(panel->classicGroup().isHidden());
    EXPECT_FALSE(panel->rainbowGroup().isHidden());
    view->applyOptions();
    EXPECT_EQ(m_defaults->objectForKey(BeamfanSettings::appearanceKey), platform::Value("rainbow"));
    EXPECT_EQ(view->beamfanRenderer().settings().appearance, BeamfanAppearance::rainbow);
}

TEST_F(BeamfanPanel, SlidersShowTheirValuesAndSave)
{
    auto view = makeView();
    ASSERT_TRUE(view);
    auto panel = view->makeOptionsContent();
    EXPECT_EQ(label(*panel, "rainbowWidthValue"), "100%");
    EXPECT_EQ(label(*panel, "rateValue"), "75");
    platform::UITestDriver driver(*panel);
    ASSERT_TRUE(driver.dragSlider("rainbowWidth", 150)) << driver.lastError();
    EXPECT_EQ(label(*panel, "rainbowWidthValue"), "150%");
    EXPECT_EQ(driver.find<platform::Slider>("rainbowWidth")->accessibilityValue(), "150%");
    ASSERT_TRUE(driver.selectPopUpItem("appearance", 0)) << driver.lastError();
    ASSERT_TRUE(driver.dragSlider("count", 0)) << driver.lastError();
    EXPECT_EQ(label(*panel, "countValue"), "0");
    view->applyOptions();
    // Classic is the chosen look when the options are applied, yet the rainbow width is saved as
    // well: changes made under the other look are not lost.
    EXPECT_EQ(m_defaults->objectForKey(BeamfanSettings::rainbowWidthKey), platform::Value(std::int64_t { 150 }));
    EXPECT_EQ(m_defaults->objectForKey(BeamfanSettings::countKey), platform::Value(std::int64_t { 0 }));
}

TEST_F(BeamfanPanel, RevertSavesTheDefaultsAndCapturesKeepThem)
{
    // 30 differs from the default 75, so the checks below can tell stored settings from default
    // ones.
    m_defaults->setInteger(30, BeamfanSettings::rateKey);
    auto view = makeView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->beamfanRenderer().settings().frameRate, 30);
    auto capture = std::dynamic_pointer_cast<BeamfanRenderer>(view->captureRenderer());
    ASSERT_TRUE(capture);
    // A capture ignores what is stored and the system's reduced motion setting, while the view's
    // own renderer follows both.
    EXPECT_EQ(capture->settings(), BeamfanSettings());
    EXPECT_FALSE(capture->respectsSystemReduceMotion());
    EXPECT_TRUE(view->beamfanRenderer().respectsSystemReduceMotion());

    (void)view->makeDefaultOptionsContent();
    view->applyOptions();
    // Reads the store back the way a new view would; the 30 from the start must no longer come
    // through.
    EXPECT_EQ(BeamfanSettings([&](const std::string& key) { return m_defaults->objectForKey(key); }), BeamfanSettings());
    view->closeOptions();
    EXPECT_FALSE(view->controls());
}

TEST_F(BeamfanPanel, APickerWithoutSelectionReadsAsRainbowAndShowsNoGroup)
{
    auto view = makeView();
    auto panel = std::dynamic_pointer_cast<BeamfanOptions>(view->makeOptionsContent());
    ASSERT_TRUE(panel);
    // Index -1 clears the selection. changed() is then called by hand to bring the groups in line
    // with the picker.
    panel->appearancePicker().selectItemAtIndex(-1);
    panel->changed();
    EXPECT_TRUE(panel->classicGroup().isHidden());
    EXPECT_TRUE(panel->rainbowGroup().isHidden());
    // With nothing selected the settings still name a valid look, so applying this panel would not
    // store an undefined one.
    EXPECT_EQ(panel->settings().appearance, BeamfanAppearance::rainbow);
}

} // namespace
} // namespace hv::BeamfanViewTests
