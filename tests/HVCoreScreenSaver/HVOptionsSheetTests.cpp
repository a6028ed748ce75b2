#include "Frameworks/HVBrandingKit/Panels/BrandedPanel/HVBrandedPanel.h"
#include "HVCoreScreenSaver/Options/HVEffectOptions.h"
#include "HVCoreScreenSaver/Runtime/HVConfiguredSaverView.h"
#include "HVCoreScreenSaver/Runtime/HVSaverDiagnosticRouter.h"
#include "HVCoreScreenSaver/Sharing/HVSaverShareChip.h"
#include "HVCoreScreenSaver/Sharing/HVSaverSharing.h"
#include "Platform/Foundation/InMemoryDefaultsStore.h"
#include "Platform/Foundation/Locale.h"
#include "Platform/ScreenSaver/ScreenSaverDefaults.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Panel.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/UITestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/HVCoreScreenSaver/SharingTestSupport.h"
#include "tests/HVCoreScreenSaver/TestSupport.h"
#include "tests/Support/PanelPixels.h"

#include <gtest/gtest.h>

namespace HVOptionsSheetTests {

using namespace hv;
using platform::Rect;
using platform::Value;
using Kind = HVControl::Kind;

namespace {

const std::string sheetRateKey = "SheetFrameRate";

class SheetEffect : public HVEffectRenderer {
public:
    SheetEffect(const HVPreferences::Reader& read)
        : HVEffectRenderer({ { sheetRateKey, "Frames per second", Kind::integer(1, 60), 30 }, { "SheetCount", "Count", Kind::integer(1, 9), 3 },
                               { "SheetTrails", "Classic trails", Kind::toggle(0, 1), 1 } },
              sheetRateKey, read)
    {
    }
};

// A saver's view in a host window, its events recorded as the entry's log would.
class OptionsSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HVSaverDiagnosticRouter::resetRegistryForTesting();
        platform::Locale::setPreferredLanguagesOverride(std::vector<std::string> { "en" });
        // No water: these tests need no GPU.
        platform::AccessibilityDisplayOptions::setReduceMotionOverride(true);
        bundle = test::SaverBundleFixture { "Sheet.saver",
            test::plistString("CFBundleIdentifier", "com.test.sheet") + test::plistString("CFBundleVersion", "3") + test::plistString("CFBundleName", name),
            {} }
                     .write(directory.path());
        context = HVSaverContext::make(bundle);
        ASSERT_TRUE(context);
        test::registerThroughRuntime(test::registration(1, "com.test.sheet:3", Value(platform::ObjectRef(receiver))));
        defaults = std::make_shared<platform::ScreenSaverDefaults>("com.test.sheet", store);
        view = HVConfiguredSaverView::make(Rect { 0, 0, 320, 200 }, false, *context, defaults, nullptr,
            [](const auto&, const HVPreferences::Reader& read) { return std::make_shared<SheetEffect>(read); });
        ASSERT_TRUE(view);
        host.setContentView(view);
    }
    void TearDown() override
    {
        host.setContentView(nullptr);
        platform::AccessibilityDisplayOptions::resetOverrides();
        platform::Locale::setPreferredLanguagesOverride(std::nullopt);
        HVSaverDiagnosticRouter::resetRegistryForTesting();
    }

    // The debug events' words, in order.
    std::vector<std::string> lifecycle() const
    {
        std::vector<std::string> words;
        for (const auto& event : receiver->events) {
            if (event.find("event") && *event.find("event") == Value("debug"))
                words.push_back(*event.find("reason")->text());
        }
        return words;
    }
    std::shared_ptr<platform::Window> open()
    {
        auto sheet = view->configureSheet();
        host.beginSheet(sheet);
        return sheet;
    }

    std::string name = "Starfold";
    test::TemporaryDirectory directory;
    std::shared_ptr<platform::Bundle> bundle;
    std::optional<HVSaverContext> context;
    std::shared_ptr<test::RecordingReceiver> receiver = std::make_shared<test::RecordingReceiver>();
    std::shared_ptr<platform::InMemoryDefaultsStore> store = std::make_shared<platform::InMemoryDefaultsStore>();
    std::shared_ptr<platform::ScreenSaverDefaults> defaults;
    std::shared_ptr<HVConfiguredSaverView> view;
    platform::Window host { Rect { 0, 0, 320, 200 } };
};

} // namespace

TEST_F(OptionsSheetTest, RequestsShareOnePanelWithTheBrandedPanelAndThreeButtons)
{
    auto sheet = view->configureSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(view->configureSheet(), sheet);
    EXPECT_EQ(lifecycle(), (std::vector<std::string> { "optionsRequested", "optionsRequested" }));
    EXPECT_EQ(sheet->contentSize(), (platform::Size { 560, 440 }));
    EXPECT_EQ(sheet->title(), "Starfold");
    auto* branded = dynamic_cast<HVBrandedPanel*>(sheet->contentView().get());
    ASSERT_NE(branded, nullptr);
    EXPECT_EQ(branded->productName(), "hV Starfold");
    EXPECT_TRUE(branded->showsCollectionIcon());

    platform::UITestDriver driver(*sheet);
    struct Expected {
        const char* identifier;
        const char* title;
        Rect frame;
    };
    for (const auto& e : { Expected { "options.about", "About…", { 0, 0, 248, 32 } }, Expected { "options.revertDefaults", "Revert to Defaults", { 256, 0, 124, 32 } },
             Expected { "options.done", "Done", { 388, 0, 124, 32 } } }) {
        auto* button = driver.find<platform::Button>(e.identifier);
        ASSERT_NE(button, nullptr) << e.identifier;
        EXPECT_EQ(button->title(), e.title);
        EXPECT_EQ(button->frame(), e.frame);
        EXPECT_TRUE(button->isEnabled());
    }
    EXPECT_EQ(driver.find<platform::Button>("options.done")->keyEquivalent(), "\r");
    EXPECT_NE(driver.find("SheetCount"), nullptr);
}

TEST_F(OptionsSheetTest, ThePrefixIsAddedOnlyOnce)
{
    for (const auto& [given, product] : { std::pair { "hV Reef", "hV Reef" }, std::pair { "hVReef", "hV hVReef" }, std::pair { "Reef", "hV Reef" } }) {
        SCOPED_TRACE(given);
        auto other = test::SaverBundleFixture { std::string(given) + ".saver", test::plistString("CFBundleIdentifier", "com.test.prefix") + test::plistString("CFBundleName", given), {} }
                         .write(directory.path());
        auto otherContext = HVSaverContext::make(other);
        ASSERT_TRUE(otherContext);
        auto otherView = HVConfiguredSaverView::make(Rect { 0, 0, 320, 200 }, false, *otherContext, platform::ScreenSaverDefaults::makeInMemory("com.test.prefix"),
            nullptr, [](const auto&, const HVPreferences::Reader& read) { return std::make_shared<SheetEffect>(read); });
        auto sheet = otherView->configureSheet();
        EXPECT_EQ(dynamic_cast<HVBrandedPanel&>(*sheet->contentView()).productName(), product);
        EXPECT_EQ(sheet->title(), given);
        otherView->closeOptions();
    }
}

TEST_F(OptionsSheetTest, ARoundTripSavesTheValueAndRevertRestoresTheDefaults)
{
    auto sheet = open();
    platform::UITestDriver driver(*sheet);
    ASSERT_TRUE(driver.dragSlider("SheetCount", 7)) << driver.lastError();
    EXPECT_EQ(store->savedValues().at("SheetCount"), Value(7));
    ASSERT_TRUE(driver.click("options.done")) << driver.lastError();
    EXPECT_FALSE(view->options());
    EXPECT_EQ(host.attachedSheet(), nullptr);

    // Reopened, the form shows the stored value.
    sheet = open();
    platform::UITestDriver again(*sheet);
    EXPECT_EQ(again.find<platform::Slider>("SheetCount")->integerValue(), 7);
    ASSERT_TRUE(again.click("options.revertDefaults")) << again.lastError();
    EXPECT_EQ(store->savedValues().at("SheetCount"), Value(3));
    EXPECT_EQ(again.find<platform::Slider>("SheetCount")->integerValue(), 3);
    EXPECT_EQ(lifecycle(), (std::vector<std::string> { "optionsRequested", "optionsReleased", "optionsRequested", "optionsDefaultsRestored" }));
    // The live renderer draws with the new values.
    EXPECT_EQ(view->effect()->preferences()["SheetCount"], 3);
}

TEST_F(OptionsSheetTest, ReturnIsDoneAndEscapeClosesWithoutAskingTheFirstResponder)
{
    auto sheet = open();
    ASSERT_TRUE(platform::UITestDriver::pressKey(*sheet, platform::Key::returnKey));
    EXPECT_FALSE(view->options());
    sheet = open();
    ASSERT_TRUE(platform::UITestDriver::pressKey(*sheet, platform::Key::escape));
    EXPECT_FALSE(view->options());
    EXPECT_EQ(lifecycle(), (std::vector<std::string> { "optionsRequested", "optionsReleased", "optionsRequested", "optionsReleased" }));
}

TEST_F(OptionsSheetTest, AboutIsShownOnceAndReleasedBeforeTheOptions)
{
    view->showInformation(); // no panel open: nothing
    auto sheet = open();
    platform::UITestDriver driver(*sheet);
    ASSERT_TRUE(driver.click("options.about")) << driver.lastError();
    EXPECT_TRUE(view->information().panel());
    view->showInformation(); // already shown: nothing
    view->closeOptions();
    EXPECT_FALSE(view->information().panel());
    EXPECT_EQ(lifecycle(), (std::vector<std::string> { "optionsRequested", "aboutPresentationRequested", "aboutReleased", "optionsReleased" }));
    // Closing with nothing open sends nothing more.
    view->closeOptions();
    EXPECT_EQ(lifecycle().size(), 4u);
}

TEST_F(OptionsSheetTest, AFailedSaveReachesTheSaversFailureEvent)
{
    store->setFailsSaving(true);
    auto sheet = open();
    platform::UITestDriver driver(*sheet);
    ASSERT_TRUE(driver.dragSlider("SheetCount", 5)) << driver.lastError();
    int failures = 0;
    for (const auto& event : receiver->events)
        failures += event.find("reason") && *event.find("reason") == Value("settingsSaveFailed");
    EXPECT_GE(failures, 1);
}

namespace {

// A saver view with no defaults to go back to.
class FixedRenderer : public HVSaverRenderer {
public:
    std::int64_t framesPerSecond() const override { return 30; }
    void render(Rect, const HVFrame&) override { }
    void reset() override { }
};

} // namespace

TEST_F(OptionsSheetTest, AViewWithoutDefaultOptionsShowsRevertDisabled)
{
    auto plain = HVSaverView::make<HVSaverView>(Rect { 0, 0, 320, 200 }, false, *context, std::make_shared<FixedRenderer>(), std::make_shared<FixedRenderer>(), 1);
    auto sheet = plain->configureSheet();
    platform::UITestDriver driver(*sheet);
    EXPECT_FALSE(driver.find<platform::Button>("options.revertDefaults")->isEnabled());
    // Revert with no default controls changes nothing and sends no event.
    plain->revertOptionsToDefaults();
    EXPECT_EQ(lifecycle(), (std::vector<std::string> { "optionsRequested" }));
    plain->closeOptions();
}

namespace {

std::vector<HVSaverShareChip*> shareChips(platform::Window& sheet)
{
    std::vector<HVSaverShareChip*> chips;
    for (const auto& view : sheet.contentView()->subviews()) {
        if (auto* chip = dynamic_cast<HVSaverShareChip*>(view.get()))
            chips.push_back(chip);
    }
    return chips;
}

} // namespace

TEST_F(OptionsSheetTest, OnlyASharingPrototypeOffersTheShareChipInTheTrailingCorner)
{
    auto plainSheet = view->configureSheet();
    EXPECT_TRUE(shareChips(*plainSheet).empty());

    auto prototypeBundle = test::MarketingFixture {}.write(directory.path());
    ASSERT_TRUE(prototypeBundle);
    auto prototypeContext = HVSaverContext::make(prototypeBundle);
    ASSERT_TRUE(prototypeContext);
    auto prototype = HVSaverView::make<HVSaverView>(Rect { 0, 0, 320, 200 }, false, *prototypeContext, std::make_shared<FixedRenderer>(),
        std::make_shared<FixedRenderer>(), 1);
    ASSERT_TRUE(HVSaverSharing::isSharingPrototype(*prototypeBundle));
    auto sheet = prototype->configureSheet();
    const auto chips = shareChips(*sheet);
    ASSERT_EQ(chips.size(), 1u);
    // Above every other layer, 24 points from the trailing edge and 7 from the bottom.
    EXPECT_EQ(sheet->contentView()->subviews().back().get(), chips.front());
    const auto panel = sheet->contentView()->bounds();
    EXPECT_DOUBLE_EQ(chips.front()->frame().maxX(), panel.maxX() - HVSaverSharing::chipTrailingInset);
    EXPECT_DOUBLE_EQ(chips.front()->frame().minY(), panel.minY() + HVSaverSharing::chipBottomInset);
    // A change of appearance rebuilds the layers and keeps the chip on top.
    auto* branded = dynamic_cast<HVBrandedPanel*>(sheet->contentView().get());
    ASSERT_NE(branded, nullptr);
    auto environment = branded->environment();
    environment.dark = !environment.dark;
    branded->setEnvironment(environment);
    EXPECT_EQ(branded->subviews().back().get(), chips.front());
    prototype->closeOptions();
}

namespace {

// A look of the desktop, as its settings give it.
struct Look {
    const char* name;
    platform::ColorScheme scheme;
    bool increaseContrast;
};

constexpr Look light { "light", platform::ColorScheme::light, false };
constexpr Look dark { "dark", platform::ColorScheme::dark, false };
constexpr Look firmLight { "light with more contrast", platform::ColorScheme::light, true };
constexpr Look firmDark { "dark with more contrast", platform::ColorScheme::dark, true };

} // namespace

// Titles over the velvet (a checkbox's own among them) and on the buttons
// below it stand out in every look of the desktop the sheet opens in.
TEST_F(OptionsSheetTest, EveryTextStandsOutFromWhatLiesUnderItInEveryLook)
{
    for (const Look& look : { light, dark, firmLight, firmDark }) {
        SCOPED_TRACE(look.name);
        test::setDesktopLook(look.scheme, look.increaseContrast);
        auto sheet = open();
        const auto texts = test::textContrasts(*sheet);
        EXPECT_GE(texts.size(), 7u); // three titles, two values, three buttons
        for (const auto& text : texts)
            EXPECT_GE(text.ratio, 4.5) << text.text;
        view->closeOptions();
    }
}

// An open sheet follows the desktop: switched from one look to another it
// draws what a sheet opened in the new look draws.
TEST_F(OptionsSheetTest, ASheetSwitchedLiveDrawsAsOneOpenedInTheNewLook)
{
    test::RepeatableRandom random;
    for (const auto& [from, to] : { std::pair { light, dark }, std::pair { dark, light }, std::pair { dark, firmDark }, std::pair { firmLight, light } }) {
        SCOPED_TRACE(std::string(from.name) + " to " + to.name);
        random.restart();
        test::setDesktopLook(from.scheme, from.increaseContrast);
        auto sheet = open();
        ASSERT_TRUE(sheet->renderToImage());
        test::setDesktopLook(to.scheme, to.increaseContrast);
        const auto switched = sheet->renderToImage();
        view->closeOptions();

        random.restart();
        auto fresh = open();
        const auto opened = fresh->renderToImage();
        view->closeOptions();
        ASSERT_TRUE(switched && opened);
        EXPECT_EQ(test::differingPixels(*switched, *opened, test::wholePicture(*opened)), 0);
    }
}

} // namespace HVOptionsSheetTests
