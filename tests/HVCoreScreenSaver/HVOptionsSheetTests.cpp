/*
 * Drives a saver view's options sheet from request to release and checks what it shows, saves,
 * reports and draws. The fixture writes a bundle, builds a context and a configured view from it,
 * and registers a receiver that records the view's events; tests open the sheet, work its controls
 * through a UI driver, then read the store, the events or the rendered pixels. While a sheet is
 * open the view hands out the same panel again, so a test that needs a fresh one closes the
 * options first. Language, appearance and the diagnostic registry are static state, set before a
 * sheet opens and cleared in TearDown.
 */
#include "Frameworks/HVBrandingKit/Panels/BrandedPanel/HVBrandedPanel.h"
#include "HVCoreScreenSaver/Options/HVEffectOptions.h"
#include "HVCoreScreenSaver/Runtime/HVConfiguredSaverView.h"
#include "HVCoreScreenSaver/Runtime/HVSaverDiagnosticRouter.h"
#include "HVCoreScreenSaver/Sharing/HVSaverShareChip.h"
#include "HVCoreScreenSaver/Sharing/HVSaverSharing.h"
#include "Platform/Foundation/Bundle.h"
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
    // Two sliders and a checkbox, enough for a form with both kinds of control. The defaults 30, 3
    // and 1 are what Revert goes back to, and the first key also names the frame rate setting for
    // the base class.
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
        // Clears receivers registered by earlier tests, whose events would otherwise get in the
        // way of the ones counted here.
        HVSaverDiagnosticRouter::resetRegistryForTesting();
        platform::Locale::setPreferredLanguagesOverride(std::vector<std::string> { "en" });
        // No water: these tests need no GPU.
        platform::AccessibilityDisplayOptions::setReduceMotionOverride(true);
        bundle = test::SaverBundleFixture { "Sheet.saver",
            test::plistString("CFBundleIdentifier", "com.test.sheet") + test::plistString("CFBundleVersion", "3") + test::plistString("CFBundleName", name),
            {} }
                     .write(directory.path());
        // A failed ASSERT here skips the test body, but TearDown still runs and clears the
        // overrides set above.
        context = HVSaverContext::make(bundle);
        ASSERT_TRUE(context);
        // The key joins the bundle identifier and the version written above. Change one of them
        // without the other and the events no longer reach this receiver, which leaves lifecycle()
        // empty.
        test::registerThroughRuntime(test::registration(1, "com.test.sheet:3", Value(platform::ObjectRef(receiver))));
        defaults = std::make_shared<platform::ScreenSaverDefaults>("com.test.sheet", store);
        // The factory builds the effect from the reader it is given, so the effect reads the same
        // preferences that the sheet edits.
        view = HVConfiguredSaverView::make(Rect { 0, 0, 320, 200 }, false, *context, defaults, nullptr,
            [](const auto&, const HVPreferences::Reader& read) { return std::make_shared<SheetEffect>(read); });
        ASSERT_TRUE(view);
        host.setContentView(view);
    }
    void TearDown() override
    {
        // The window lets go of the view first, while the overrides it was shown under are still
        // in place.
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
            // Failure events arrive at the same receiver, so the list is narrowed to debug events.
            // The reason is read without a check, since a debug event is expected to carry one.
            if (event.find("event") && *event.find("event") == Value("debug"))
                words.push_back(*event.find("reason")->text());
        }
        return words;
    }
    std::shared_ptr<platform::Window> open()
    {
        // configureSheet only hands out the panel; beginSheet attaches it to the host window, and
        // the test of Done later checks that it is detached again.
        auto sheet = view->configureSheet();
        host.beginSheet(sheet);
        return sheet;
    }

    // Goes into the bundle as its name, and comes back as the sheet's title and, after the prefix
    // "hV ", as the product name.
    std::string name = "Starfold";
    // Members are destroyed in reverse order, so the directory outlasts the bundle, context and
    // view that were made from its files.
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
    // The second request returns the panel already made, yet it is still reported, which is why
    // the event appears twice below.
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
    // These frames are relative to the row that holds the buttons, which is 512 wide, and not to
    // the panel of 560.
    for (const auto& e : { Expected { "options.about", "About…", { 0, 0, 248, 32 } }, Expected { "options.revertDefaults", "Revert to Defaults", { 256, 0, 124, 32 } },
             Expected { "options.done", "Done", { 388, 0, 124, 32 } } }) {
        auto* button = driver.find<platform::Button>(e.identifier);
        ASSERT_NE(button, nullptr) << e.identifier;
        EXPECT_EQ(button->title(), e.title);
        EXPECT_EQ(button->frame(), e.frame);
        EXPECT_TRUE(button->isEnabled());
    }
    // Return works as Done through this key equivalent, so it needs no key handling by the form.
    EXPECT_EQ(driver.find<platform::Button>("options.done")->keyEquivalent(), "\r");
    EXPECT_NE(driver.find("SheetCount"), nullptr);
}

TEST_F(OptionsSheetTest, ThePrefixIsAddedOnlyOnce)
{
    // The prefix is "hV" with its space. "hV Reef" already has it and stays as it is, while
    // "hVReef" lacks the space and becomes "hV hVReef". The window title keeps the bundle's own
    // name in all three rows.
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
    // The store is read before Done is clicked, because a slider saves as it moves; Done just
    // closes the sheet.
    ASSERT_TRUE(driver.dragSlider("SheetCount", 7)) << driver.lastError();
    EXPECT_EQ(store->savedValues().at("SheetCount"), Value(7));
    ASSERT_TRUE(driver.click("options.done")) << driver.lastError();
    EXPECT_FALSE(view->options());
    EXPECT_EQ(host.attachedSheet(), nullptr);

    // Reopened, the form shows the stored value.
    sheet = open();
    // The first driver refers to the panel that was closed, so the new panel gets a driver of its
    // own.
    platform::UITestDriver again(*sheet);
    EXPECT_EQ(again.find<platform::Slider>("SheetCount")->integerValue(), 7);
    ASSERT_TRUE(again.click("options.revertDefaults")) << again.lastError();
    // Revert writes the default into the store and does not remove the key, so a saved value of 3
    // is expected here.
    EXPECT_EQ(store->savedValues().at("SheetCount"), Value(3));
    EXPECT_EQ(again.find<platform::Slider>("SheetCount")->integerValue(), 3);
    // There is no second "optionsReleased", because Revert leaves the sheet open.
    EXPECT_EQ(lifecycle(), (std::vector<std::string> { "optionsRequested", "optionsReleased", "optionsRequested", "optionsDefaultsRestored" }));
    // The live renderer draws with the new values.
    EXPECT_EQ(view->effect()->preferences()["SheetCount"], 3);
}

TEST_F(OptionsSheetTest, ReturnIsDoneAndEscapeClosesWithoutAskingTheFirstResponder)
{
    auto sheet = open();
    // The key goes to the sheet itself, with no control clicked or focused first.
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
    // The About panel is still open here, so closing the options has to close both, and the order
    // of events below shows About going first.
    view->closeOptions();
    EXPECT_FALSE(view->information().panel());
    EXPECT_EQ(lifecycle(), (std::vector<std::string> { "optionsRequested", "aboutPresentationRequested", "aboutReleased", "optionsReleased" }));
    // Closing with nothing open sends nothing more.
    view->closeOptions();
    EXPECT_EQ(lifecycle().size(), 4u);
}

TEST_F(OptionsSheetTest, AFailedSaveReachesTheSaversFailureEvent)
{
    // Set before the drag, since the drag is what saves. The slider still moves, and the failure
    // shows up as an event.
    store->setFailsSaving(true);
    auto sheet = open();
    platform::UITestDriver driver(*sheet);
    ASSERT_TRUE(driver.dragSlider("SheetCount", 5)) << driver.lastError();
    int failures = 0;
    for (const auto& event : receiver->events)
        failures += event.find("reason") && *event.find("reason") == Value("settingsSaveFailed");
    // At least one, so that the test does not depend on how many times a single drag saves.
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
    // A plain HVSaverView over fixed renderers has no controls to restore. It uses the fixture's
    // context, so its events still reach the same receiver.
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
    // Looks at direct subviews alone, as the chip is expected to be a layer of the panel. The
    // pointers are borrowed and stay good while the sheet keeps those views.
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

    // Written after the plain sheet has been checked, this second bundle gives a view that does
    // qualify for sharing, so the two results can be set side by side.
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
    // In English the trailing edge is the right one, hence maxX. The y axis runs upward, so the
    // bottom inset is added to minY.
    const auto panel = sheet->contentView()->bounds();
    EXPECT_DOUBLE_EQ(chips.front()->frame().maxX(), panel.maxX() - HVSaverSharing::chipTrailingInset);
    EXPECT_DOUBLE_EQ(chips.front()->frame().minY(), panel.minY() + HVSaverSharing::chipBottomInset);
    // A change of appearance rebuilds the layers and keeps the chip on top.
    auto* branded = dynamic_cast<HVBrandedPanel*>(sheet->contentView().get());
    ASSERT_NE(branded, nullptr);
    auto environment = branded->environment();
    // Flipping the flag, whichever way it stood, makes sure that the environment really changes.
    // The chip must be the same object afterwards, not a new one.
    environment.dark = !environment.dark;
    branded->setEnvironment(environment);
    EXPECT_EQ(branded->subviews().back().get(), chips.front());
    prototype->closeOptions();
}

using test::darkLook;
using test::firmDarkLook;
using test::firmLightLook;
using test::lightLook;

// An open sheet follows the desktop: switched from one look to another it
// draws what a sheet opened in the new look draws.
TEST_F(OptionsSheetTest, ASheetSwitchedLiveDrawsAsOneOpenedInTheNewLook)
{
    test::RepeatableRandom random;
    const auto openSheet = [&] {
        // Restarting the random sequence before a sheet is built gives both sheets the same random
        // details. Without it two sheets in the same look could differ by chance, and the
        // comparison below could not ask for 0.
        random.restart();
        return open();
    };
    // The pairs go both ways between light and dark, and also into and out of the firm looks, so
    // that settings which must be dropped are covered as well as those which must be added.
    for (const auto& [from, to] : { std::pair { lightLook, darkLook }, std::pair { darkLook, lightLook }, std::pair { darkLook, firmDarkLook }, std::pair { firmLightLook, lightLook } }) {
        SCOPED_TRACE(std::string(from.name) + " to " + to.name);
        EXPECT_EQ(test::unlikeOneOpenedInTheNewLook(from, to, openSheet, [&] { view->closeOptions(); }), 0);
    }
}


// Titles over the velvet (a checkbox's own among them) and on the buttons
// below it stand out in every look of the desktop the sheet opens in, and
// the scroll bar of the form, taller than the sheet, shows at its trailing
// edge.
TEST_F(OptionsSheetTest, EveryTextAndTheScrollBarStandOutInEveryLook)
{
    for (const auto& look : test::everyLook) {
        SCOPED_TRACE(look.name);
        // Applied before the sheet opens, so this checks a sheet built in the look; switching an
        // open one is covered by the test above.
        look.apply();
        auto sheet = open();
        const auto texts = test::textContrasts(*sheet);
        EXPECT_GE(texts.size(), 7u); // three titles, two values, three buttons
        for (const auto& text : texts)
            EXPECT_GE(text.ratio, 4.5) << text.text;
        const auto [contrast, atTheRight] = test::scrollBar(*sheet);
        // The bar has to reach 3 to 1, less than the 4.5 to 1 asked of text.
        EXPECT_GE(contrast, 3.0);
        EXPECT_EQ(atTheRight, true);
        // Without this the next look would get the same panel again and not one opened in that
        // look.
        view->closeOptions();
    }
}

namespace {

// How many pixels of `area` are near `colour`.
std::int64_t pixelsNear(const platform::Image& picture, const platform::PixelRect& area, platform::Color colour)
{
    // The right and bottom edges are left out, so two areas that meet at a column do not count it
    // twice. The area must lie inside the picture, as the loops do not clip it.
    std::int64_t count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const auto pixel = picture.pixelAt(x, y);
            // Colour parts run from 0 to 1 and pixels from 0 to 255. For a red of 0.5 the target
            // is 127.5, so a pixel at 150 is near and one at 152 is not. All three channels must
            // agree; alpha is ignored.
            count += std::abs(pixel.r - colour.red() * 255) < 24 && std::abs(pixel.g - colour.green() * 255) < 24
                && std::abs(pixel.b - colour.blue() * 255) < 24;
        }
    }
    return count;
}

} // namespace

// A right-to-left saver's sheet reads from the right in every look: titles
// set against the right edge, each checkbox's box on the right of its title,
// sliders filled from the right, the scroll bar on the left, and "About…"
// with its "…" at the reading end, on the left.
TEST_F(OptionsSheetTest, ARightToLeftSheetReadsFromTheRightInEveryLook)
{
    for (const auto& [language, about] : { std::pair { "ar", "حول…" }, std::pair { "he", "אודות…" } }) {
        // The table translates just "about". The other titles keep their English words, which is
        // how the labels are found by text further down.
        auto saverBundle = test::SaverBundleFixture { std::string(language) + ".saver",
            test::plistString("CFBundleIdentifier", "com.test.sheet") + test::plistString("CFBundleVersion", "3") + test::plistString("CFBundleName", name),
            { { language, "\"about\" = \"" + std::string(about) + "\";\n" } } }
                          .write(directory.path());
        // The new view needs the language in place before its context is made. Its bundle has the
        // fixture's identifier and version, and it shares the fixture's defaults, so values saved
        // in one round carry over to the next.
        platform::Locale::setPreferredLanguagesOverride(std::vector<std::string> { language });
        view = HVConfiguredSaverView::make(Rect { 0, 0, 320, 200 }, false, *HVSaverContext::make(saverBundle), defaults, nullptr,
            [](const auto&, const HVPreferences::Reader& read) { return std::make_shared<SheetEffect>(read); });
        host.setContentView(view);
        for (const auto& look : { lightLook, darkLook, firmDarkLook }) {
            SCOPED_TRACE(std::string(language) + ", " + look.name);
            look.apply();
            auto sheet = open();
            platform::UITestDriver driver(*sheet);
            for (const auto& text : test::textContrasts(*sheet))
                EXPECT_GE(text.ratio, 4.5) << text.text;
            const auto [contrast, atTheRight] = test::scrollBar(*sheet);
            EXPECT_GE(contrast, 3.0);
            EXPECT_EQ(atTheRight, false) << "the scroll bar";

            // The reference picture for the title and checkbox checks. Each of them changes one
            // thing, draws again and looks at where the two pictures differ.
            const auto drawn = *sheet->renderToImage();
            for (const char* title : { "Frames per second", "Count" }) {
                platform::Label* label = nullptr;
                // A label has no identifier to search by, so it is looked for among the siblings
                // of the frame rate slider, by its text.
                for (platform::View* row = driver.find(sheetRateKey)->superview(); const auto& item : row->subviews()) {
                    if (auto* candidate = dynamic_cast<platform::Label*>(item.get()); candidate && candidate->stringValue() == title)
                        label = candidate;
                }
                ASSERT_TRUE(label) << title;
                // With the text gone, the pixels that change inside the label's box are the ones
                // its letters covered. The title is put back afterwards, so the later pictures
                // show the full form.
                label->setStringValue("");
                EXPECT_EQ(test::changesAtTheRight(drawn, *sheet->renderToImage(), test::pixelsOf(*label, drawn)), true) << title;
                label->setStringValue(title);
            }
            auto* trails = driver.find<platform::Button>("SheetTrails");
            // Toggling redraws the box and leaves the title alone, so the change shows where the
            // box is. The check holds whichever state the checkbox started in.
            ASSERT_TRUE(driver.toggle("SheetTrails")) << driver.lastError();
            EXPECT_EQ(test::changesAtTheRight(drawn, *sheet->renderToImage(), test::pixelsOf(*trails, drawn)), true) << "the checkbox's box";

            // The filled part of a slider set low lies at its right end.
            auto* count = driver.find<platform::Slider>("SheetCount");
            // On a scale from 1 to 9, 3 lies a quarter of the way along: (3 - 1) / (9 - 1) = 0.25.
            // The filled part therefore fits inside one half of the track.
            ASSERT_TRUE(driver.dragSlider("SheetCount", 3)) << driver.lastError();
            // A new reference picture, because the checkbox and the slider have changed since the
            // first one.
            const auto slid = *sheet->renderToImage();
            const auto track = test::pixelsOf(*count, slid);
            const int middle = (track.left + track.right) / 2;
            const auto accent = platform::resolvedColor(platform::NamedColor::accent, count->environment());
            // Counts accent pixels in each half of the track. The margin of 10 keeps a few stray
            // pixels from deciding the result.
            EXPECT_GT(pixelsNear(slid, { middle, track.top, track.right, track.bottom }, accent),
                pixelsNear(slid, { track.left, track.top, middle, track.bottom }, accent) + 10);

            // "About…" ends on the left: its flat end, the dots on the
            // baseline, is there, and a letter at the right.
            auto* aboutButton = driver.find<platform::Button>("options.about");
            EXPECT_EQ(aboutButton->title(), about);
            aboutButton->setTitle("");
            const auto blank = *sheet->renderToImage();
            aboutButton->setTitle(about);
            // The box around the title's own pixels. The strips below are measured from its edges,
            // so an empty box would leave nothing to compare.
            const auto ink = test::changedBox(slid, blank, test::pixelsOf(*aboutButton, slid));
            ASSERT_FALSE(ink.isEmpty());
            const int end = 8; // pixels: the width of the dots
            const auto left = test::changedBox(slid, blank, { ink.left, ink.top, ink.left + end, ink.bottom });
            const auto right = test::changedBox(slid, blank, { ink.right - end, ink.top, ink.right, ink.bottom });
            // Dots make a low box and a letter a tall one. If the "…" were drawn on the right, the
            // left strip would hold a letter and be the taller of the two.
            EXPECT_LT(left.height(), right.height()) << about;
            view->closeOptions();
        }
    }
}

// An open sheet follows the desktop's language: its titles in the new one,
// its frames mirrored from their left-to-right places, the values kept, and
// its buttons still answering the keyboard.
TEST_F(OptionsSheetTest, AnOpenSheetFollowsTheDesktopsLanguage)
{
    auto saverBundle = test::SaverBundleFixture { "Bilingual.saver",
        test::plistString("CFBundleIdentifier", "com.test.sheet") + test::plistString("CFBundleVersion", "3") + test::plistString("CFBundleName", name),
        { { "en", "" }, { "ar", "\"about\" = \"حول…\";\n\"SheetCount\" = \"العدد\";\n" } } }
                           .write(directory.path());
    // The fixture's override would hide the desktop's language, so it is removed and the LANGUAGE
    // variable decides from here on.
    platform::Locale::setPreferredLanguagesOverride(std::nullopt);
    ScopedEnvironment desktopLanguage("LANGUAGE", "en");
    view = HVConfiguredSaverView::make(Rect { 0, 0, 320, 200 }, false, *HVSaverContext::make(saverBundle), defaults, nullptr,
        [](const auto&, const HVPreferences::Reader& read) { return std::make_shared<SheetEffect>(read); });
    host.setContentView(view);
    auto sheet = open();
    platform::UITestDriver driver(*sheet);
    // A value other than the default of 3 shows later that the form was not simply filled again
    // from its defaults.
    ASSERT_TRUE(driver.dragSlider("SheetCount", 7)) << driver.lastError();

    ::setenv("LANGUAGE", "ar", 1);
    // Changing the variable notifies nobody. Applying a look is what makes the open sheet look at
    // the desktop again, and the language is picked up along with it.
    lightLook.apply();
    EXPECT_EQ(view->options(), sheet);
    EXPECT_EQ(driver.find<platform::Button>("options.about")->title(), "حول…");
    // From x = 0 in a row of 512, a button 248 wide mirrors to 512 - 248 = 264. Mirroring a second
    // time would bring it back to 0, so the number also shows that it happened once.
    EXPECT_EQ(driver.find("options.about")->frame().origin.x, 264);
    EXPECT_EQ(driver.find<platform::Slider>("SheetCount")->accessibilityLabel(), "العدد");
    EXPECT_EQ(driver.find<platform::Slider>("SheetCount")->integerValue(), 7);
    EXPECT_EQ(driver.find("SheetCount")->frame().origin.x, 125);
    EXPECT_TRUE(driver.find("SheetCount")->environment().isRightToLeft());
    // Return has to find the Done button after the titles and frames have changed, which shows
    // that its key equivalent still works.
    ASSERT_TRUE(platform::UITestDriver::pressKey(*sheet, platform::Key::returnKey));
    EXPECT_FALSE(view->options());
}

namespace {

// A sharing prototype's view in `language`: its texts from a Sharing table
// of that language when it is not English.
std::shared_ptr<HVSaverView> sharingPrototype(const std::filesystem::path& folder, const std::string& language)
{
    // Each language gets a folder of its own, so the bundles written for "en" and "he" by one test
    // do not overwrite each other.
    auto bundle = test::MarketingFixture {}.write(folder / language);
    if (language != "en")
        platform::testing::writeFile(std::filesystem::path(bundle->resourcePath()) / (language + ".lproj") / "Sharing.strings",
            "\"link\" = \"קישור למוצר\";\n\"choose\" = \"בחרו מה לשתף\";\n");
    platform::Locale::setPreferredLanguagesOverride(std::vector<std::string> { language });
    // The bundle is opened again from its path, now that the Sharing table has been added and the
    // language set, so the context does not depend on what the first bundle object had read.
    auto context = HVSaverContext::make(platform::Bundle::open(bundle->bundlePath()));
    return HVSaverView::make<HVSaverView>(Rect { 0, 0, 320, 200 }, false, *context, std::make_shared<FixedRenderer>(), std::make_shared<FixedRenderer>(), 1);
}

} // namespace

// The share popover over the sheet, in every look and both directions: its
// texts stand out from its bubble, and a right-to-left saver's popover reads
// from the right (its title against the right edge, each checkbox's box on
// the right of its text).
TEST_F(OptionsSheetTest, TheSharePopoverStandsOutAndReadsFromTheSaversLeadingEdge)
{
    for (const char* language : { "en", "he" }) {
        // The view is made once for a language and reused for all looks; the sheet is made anew
        // for each look, because the loop closes it at the end.
        auto prototype = sharingPrototype(directory.path(), language);
        const bool rightToLeft = std::string(language) == "he";
        for (const auto& look : test::everyLook) {
            SCOPED_TRACE(std::string(language) + ", " + look.name);
            look.apply();
            auto sheet = prototype->configureSheet();
            host.beginSheet(sheet);
            platform::UITestDriver driver(*sheet);
            ASSERT_TRUE(driver.click("options.share")) << driver.lastError();
            auto* chip = shareChips(*sheet).front();
            ASSERT_TRUE(chip->popover().isShown());
            // Passing the popover's content limits the measurement to its own texts, leaving out
            // those of the sheet beneath.
            const auto texts = test::textContrasts(*sheet, chip->popoverContent().get());
            EXPECT_GE(texts.size(), 6u);
            for (const auto& text : texts)
                EXPECT_GE(text.ratio, 4.5) << text.text;

            const auto drawn = *sheet->renderToImage();
            auto* link = driver.find<platform::Button>("sharing.link");
            ASSERT_TRUE(driver.toggle("sharing.link")) << driver.lastError();
            // One comparison serves both languages: the change must be at the right for Hebrew and
            // not at the right for English.
            EXPECT_EQ(test::changesAtTheRight(drawn, *sheet->renderToImage(), test::pixelsOf(*link, drawn)), rightToLeft) << "the checkbox's box";
            // The title is expected to be the first subview of the popover's content. If another
            // view came first, the cast would give null and the check below would stop the test.
            auto* title = dynamic_cast<platform::Label*>(chip->popoverContent()->subviews().front().get());
            ASSERT_TRUE(title);
            const std::string name = title->stringValue();
            // The link's checkbox has been toggled since the reference picture was drawn, but the
            // comparison covers just the title's own box, so that change does not count.
            title->setStringValue("");
            EXPECT_EQ(test::changesAtTheRight(drawn, *sheet->renderToImage(), test::pixelsOf(*title, drawn)), rightToLeft) << name;
            title->setStringValue(name);
            prototype->closeOptions();
        }
    }
}

// An open popover follows the desktop with the sheet under it.
TEST_F(OptionsSheetTest, AnOpenSharePopoverSwitchedLiveDrawsAsOneOpenedInTheNewLook)
{
    test::RepeatableRandom random;
    // Hebrew is used so that the live switch is checked on a mirrored popover too.
    auto prototype = sharingPrototype(directory.path(), "he");
    const auto openWithPopover = [&] {
        random.restart();
        auto sheet = prototype->configureSheet();
        host.beginSheet(sheet);
        platform::UITestDriver driver(*sheet);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to
        // return the sheet.
        EXPECT_TRUE(driver.click("options.share")) << driver.lastError();
        return sheet;
    };
    for (const auto& [from, to] : { std::pair { lightLook, darkLook }, std::pair { darkLook, firmLightLook } }) {
        SCOPED_TRACE(std::string(from.name) + " to " + to.name);
        // Closing the options takes the popover away with the sheet, so the comparison starts from
        // a newly built pair.
        EXPECT_EQ(test::unlikeOneOpenedInTheNewLook(from, to, openWithPopover, [&] { prototype->closeOptions(); }), 0);
    }
}

} // namespace HVOptionsSheetTests
