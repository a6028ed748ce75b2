#include "tests/Effects/EffectTestSupport.h"

#include "Beamfan/BeamfanView.h"
#include "Cellfall/CellfallView.h"
#include "HVCoreScreenSaver/Runtime/HVSaverContext.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Locale.h"
#include "Platform/ScreenSaver/ScreenSaverDefaults.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/UITestDriver.h"
#include "Platform/UI/Window.h"
#include "Tilesplit/TilesplitView.h"
#include "tests/Platform/FoundationFixtures.h"
#include "tests/Support/PanelPixels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace hv::OwnOptionPanelsTests {
namespace {

namespace fs = std::filesystem;

// An effect that builds its own option panel, with the checkbox it holds.
struct OwnPanelEffect {
    const char* name;
    const char* checkbox;
    const char* checkboxKey; // of its title in the Saver table
    std::function<std::shared_ptr<HVSaverView>(const HVSaverContext&, const std::shared_ptr<platform::ScreenSaverDefaults>&)> make;
};

const OwnPanelEffect ownPanelEffects[] {
    { "Beamfan", "classicStyle", "classicStyle",
        [](const HVSaverContext& context, const std::shared_ptr<platform::ScreenSaverDefaults>& defaults) -> std::shared_ptr<HVSaverView> {
            // The classic look, whose group holds the checkbox.
            (void)defaults->setObject(platform::Value("classic"), BeamfanSettings::appearanceKey);
            return BeamfanView::make({ 0, 0, 320, 200 }, false, context, defaults);
        } },
    { "Cellfall", "classic", "classicSize",
        [](const HVSaverContext& context, const std::shared_ptr<platform::ScreenSaverDefaults>& defaults) -> std::shared_ptr<HVSaverView> {
            return CellfallView::make({ 0, 0, 320, 200 }, false, context, defaults);
        } },
    { "Tilesplit", "classic", "classicScale",
        [](const HVSaverContext& context, const std::shared_ptr<platform::ScreenSaverDefaults>& defaults) -> std::shared_ptr<HVSaverView> {
            return TilesplitView::make({ 0, 0, 320, 200 }, false, context, defaults);
        } },
};

// The effects' own panels in their options sheets, on a host window, as a
// person's desktop shows them: the resources of the built saver, in English
// or in Arabic (a Saver table of that language with the checkbox's title),
// water and aurora still.
class OwnOptionPanels : public ::testing::Test {
protected:
    void SetUp() override { platform::AccessibilityDisplayOptions::setReduceMotionOverride(true); }
    void TearDown() override
    {
        host.setContentView(nullptr);
        platform::AccessibilityDisplayOptions::resetOverrides();
        platform::Locale::setPreferredLanguagesOverride(std::nullopt);
    }

    std::shared_ptr<HVSaverView> makeView(const OwnPanelEffect& effect, const std::string& language)
    {
        const fs::path saver = m_folder.path() / language / (std::string(effect.name) + ".saver");
        effects::test::writeBundleInfo(saver, "com.example.ownpanel." + std::string(effect.name));
        fs::copy(effects::test::builtSaver(effect.name) / "Contents/Resources", saver / "Contents/Resources", fs::copy_options::recursive);
        if (language == "ar")
            platform::testing::writeFile(saver / "Contents/Resources/ar.lproj/Saver.strings", "\"" + std::string(effect.checkboxKey) + "\" = \"مربعات كلاسيكية\";\n");
        platform::Locale::setPreferredLanguagesOverride(std::vector<std::string> { language });
        const auto context = HVSaverContext::make(platform::Bundle::open(saver.string()));
        auto view = context ? effect.make(*context, platform::ScreenSaverDefaults::makeInMemory("com.example.ownpanel")) : nullptr;
        host.setContentView(view);
        return view;
    }
    std::shared_ptr<platform::Window> open(HVSaverView& view)
    {
        auto sheet = view.configureSheet();
        host.beginSheet(sheet);
        return sheet;
    }

    effects::test::TemporaryDirectory m_folder;
    platform::Window host { platform::Rect { 0, 0, 320, 200 } };
};

// Every title, value and checkbox title (Cellfall's "Classic tile size"
// among them) stands out from the velvet in every look, at the top of the
// panel and scrolled to its foot; right to left, each checkbox's box is on
// the right of its title and a scroll bar on the left.
TEST_F(OwnOptionPanels, EveryTextStandsOutInEveryLookAndReadsFromTheLeadingEdge)
{
    for (const auto& effect : ownPanelEffects) {
        for (const std::string language : { "en", "ar" }) {
            auto view = makeView(effect, language);
            ASSERT_TRUE(view) << effect.name;
            for (const auto& look : test::everyLook) {
                SCOPED_TRACE(std::string(effect.name) + ", " + language + ", " + look.name);
                look.apply();
                auto sheet = open(*view);
                platform::UITestDriver driver(*sheet);
                auto* checkbox = driver.find<platform::Button>(effect.checkbox);
                ASSERT_TRUE(checkbox);
                // Down to the foot of a panel taller than the sheet, with the wheel.
                const auto top = test::textContrasts(*sheet);
                (void)driver.scrollAt(platform::UITestDriver::centreInWindow(*view->optionsContent()), { 0, -1000 });
                auto texts = test::textContrasts(*sheet);
                texts.insert(texts.end(), top.begin(), top.end());
                bool checkboxTitleMeasured = false;
                for (const auto& text : texts) {
                    EXPECT_GE(text.ratio, 4.5) << text.text;
                    checkboxTitleMeasured |= text.text == checkbox->title();
                }
                EXPECT_TRUE(checkboxTitleMeasured) << checkbox->title();

                const auto drawn = *sheet->renderToImage();
                ASSERT_TRUE(driver.toggle(effect.checkbox)) << driver.lastError();
                EXPECT_EQ(test::changesAtTheRight(drawn, *sheet->renderToImage(), test::pixelsOf(*checkbox, drawn)), language == "ar")
                    << "the checkbox's box";
                if (const auto [contrast, atTheRight] = test::scrollBar(*sheet); atTheRight) {
                    EXPECT_GE(contrast, 3.0);
                    EXPECT_EQ(*atTheRight, language == "en") << "the scroll bar";
                }
                view->closeOptions();
            }
        }
    }
}

// An open sheet follows the desktop: switched to another look it draws what
// a sheet opened in that look draws.
TEST_F(OwnOptionPanels, ASheetSwitchedLiveDrawsAsOneOpenedInTheNewLook)
{
    test::RepeatableRandom random;
    for (const auto& effect : ownPanelEffects) {
        auto view = makeView(effect, "ar");
        ASSERT_TRUE(view);
        const auto openSheet = [&] {
            random.restart();
            return open(*view);
        };
        for (const auto& [from, to] : { std::pair { test::lightLook, test::darkLook }, std::pair { test::darkLook, test::lightLook } }) {
            SCOPED_TRACE(std::string(effect.name) + ", " + from.name + " to " + to.name);
            EXPECT_EQ(test::unlikeOneOpenedInTheNewLook(from, to, openSheet, [&] { view->closeOptions(); }), 0);
        }
    }
}

} // namespace
} // namespace hv::OwnOptionPanelsTests
