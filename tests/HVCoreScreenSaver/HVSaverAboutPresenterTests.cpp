/*
 * Exercises the About sheet that a saver's options panel shows, from opening and closing to
 * pixel-level checks of how it draws. The fixture writes a saver bundle into a temporary folder,
 * registers a recording receiver for its diagnostics and holds one options panel and one
 * presenter. A test usually copies the About documents in, presents a sheet, drives it by
 * identifier through UITestDriver and then reads the presenter's state or the received events. A
 * derived fixture holds motion still so that rendered pictures can be compared, and the tests on
 * it switch looks and languages. The last test needs no sheet: it checks the preview's capture
 * request and how a reply becomes an image.
 */
#include "AboutContent/Shared/AboutDocumentView.h"
#include "HVCoreScreenSaver/About/HVAboutSheet.h"
#include "HVCoreScreenSaver/About/HVSaverAboutContent.h"
#include "HVCoreScreenSaver/About/HVSaverAboutPresenter.h"
#include "HVCoreScreenSaver/Capture/HVCaptureReply.h"
#include "HVCoreScreenSaver/Capture/HVCaptureRequest.h"
#include "HVCoreScreenSaver/Runtime/HVSaverContext.h"
#include "HVCoreScreenSaver/Runtime/HVSaverDiagnosticRouter.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/PNGCodec.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Panel.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/SegmentedControl.h"
#include "Platform/UI/TextView.h"
#include "Platform/UI/UITestDriver.h"

#include "Frameworks/HVBrandingKit/Wordmarks/BrandLink/HVBrandWebsiteButton.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "tests/HVCoreScreenSaver/TestSupport.h"
#include "tests/Support/PanelPixels.h"
#include "Platform/Foundation/Locale.h"

#include <gtest/gtest.h>

namespace hv::HVSaverAboutPresenterTests {
namespace {

using namespace hv::test;
using platform::Value;

// A Starfold saver bundle carrying the shipped about documents, presented on
// an options panel with the core's shipped AboutUI tables.
class AboutPresenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry is static state that outlives a fixture, so it is emptied before
        // registering as well as after each test; a registration left from elsewhere could
        // otherwise take this test's events.
        HVSaverDiagnosticRouter::resetRegistryForTesting();
        bundle = SaverBundleFixture { "Starfold.saver",
            plistString("CFBundleIdentifier", "com.test.starfold") + plistString("CFBundleName", "Starfold")
                + plistString("CFBundleShortVersionString", "2.1") + plistString("CFBundleVersion", "47"),
            {} }
                     .write(folder.path());
        // A fatal failure in SetUp keeps the test body from running, which is why the helpers and
        // tests dereference the bundle unchecked.
        ASSERT_TRUE(bundle);
        receiver = std::make_shared<RecordingReceiver>();
        // The id string is the bundle identifier and the CFBundleVersion written above, joined by
        // a colon: com.test.starfold and 47. Change them together.
        registerThroughRuntime(registration(1, "com.test.starfold:47", Value(platform::ObjectRef(receiver))));
    }
    void TearDown() override { HVSaverDiagnosticRouter::resetRegistryForTesting(); }

    // Only composes the path. The folder does not exist until shipStarfoldDocuments creates it,
    // and one test depends on its absence.
    std::filesystem::path about() const { return std::filesystem::path(bundle->resourcePath()) / "About"; }
    // Call it at most once per test: a recursive copy without an overwrite option throws when it
    // meets a file that already exists. Tests that want a document missing or altered edit the
    // copy afterwards, never the source tree.
    void shipStarfoldDocuments() const
    {
        std::filesystem::copy(HV_SOURCE_ROOT "/Resources/Starfold/About", about(), std::filesystem::copy_options::recursive);
    }
    void present(const std::string& language)
    {
        // The preview image is 2 by 1 pixels at four bytes each, hence the 8 bytes of 255.
        presenter.present(*HVSaverContext::make(bundle), platform::Image::make(2, 1, std::vector<std::uint8_t>(8, 255)), options, language);
    }
    // Looks the view up afresh on each call. Both the panel and the found view are dereferenced
    // unchecked, so a sheet must be up.
    HVSaverAboutContent& content() const
    {
        return *platform::UITestDriver(*presenter.panel()).find<HVSaverAboutContent>(HVSaverAboutPresenter::contentIdentifier);
    }
    // The reasons and resources of the events received, in order.
    std::vector<std::string> events() const
    {
        std::vector<std::string> result;
        for (const Value& event : receiver->events)
            result.push_back(*event.find("reason")->text() + " " + *event.find("resource")->text());
        return result;
    }

    // Members are destroyed in reverse order, so the presenter goes before the options panel it
    // presents on, and the folder outlives the bundle written into it. Keep this order when adding
    // members.
    TemporaryDirectory folder;
    std::shared_ptr<platform::Bundle> bundle;
    std::shared_ptr<RecordingReceiver> receiver;
    platform::Panel options { platform::Rect { 0, 0, 560, 440 } };
    HVSaverAboutPresenter presenter { platform::Bundle::open(HV_SOURCE_ROOT "/Resources/HVCoreScreenSaver") };
};

TEST_F(AboutPresenterTest, PresentsTheSheetOnTheOptionsPanelAndClosesItWithDoneReturnAndEscape)
{
    shipStarfoldDocuments();
    int dismissals = 0;
    // Runs once per closing, after the presenter has already let go of its panel and documents, so
    // a callback can't read them any more.
    presenter.onDismiss = [&] {
        EXPECT_FALSE(presenter.panel());
        EXPECT_TRUE(presenter.documents().empty());
        ++dismissals;
    };
    // Done in the sheet; Return and Escape pressed on the options panel reach the sheet in front of it.
    const std::vector<std::function<bool(platform::UITestDriver&, platform::UITestDriver&)>> closers {
        [](platform::UITestDriver&, platform::UITestDriver& sheet) { return sheet.click(HVSaverAboutPresenter::doneIdentifier); },
        [](platform::UITestDriver& panel, platform::UITestDriver&) { return panel.pressKey(platform::Key::returnKey); },
        [](platform::UITestDriver& panel, platform::UITestDriver&) { return panel.pressKey(platform::Key::escape); },
    };
    // Each round presents again on the same panel, so a closer that left anything attached would
    // make the next round fail. The running count ties each closer to exactly one dismissal: 1
    // after Done, 2 after Return, 3 after Escape.
    for (std::size_t index = 0; index < closers.size(); ++index) {
        present("en");
        ASSERT_TRUE(presenter.panel());
        EXPECT_EQ(options.attachedSheet(), presenter.panel().get());
        EXPECT_EQ(presenter.panel()->title(), "About hV Starfold");
        EXPECT_EQ(presenter.panel()->identifier(), "saver.about");
        EXPECT_EQ(presenter.documents().size(), 3u);
        // A second presentation while the sheet is up changes nothing.
        const auto first = presenter.panel();
        present("fr");
        EXPECT_EQ(presenter.panel(), first);
        platform::UITestDriver driver(options);
        // Built on the copied shared pointer, not on presenter.panel(): closing makes the
        // presenter drop its own, and this copy keeps the panel alive while the driver finishes
        // and its lastError is read.
        platform::UITestDriver sheet(*first);
        EXPECT_TRUE(closers[index](driver, sheet)) << index << " " << driver.lastError() << sheet.lastError();
        EXPECT_EQ(dismissals, int(index) + 1);
        EXPECT_FALSE(options.attachedSheet());
    }
    // With no sheet up, dismiss does nothing and doesn't call onDismiss, so the count stays at 3.
    // Other tests and the derived TearDown rely on this.
    presenter.dismiss();
    EXPECT_EQ(dismissals, 3);
    EXPECT_TRUE(events().empty());
}

TEST_F(AboutPresenterTest, TheSheetKeepsItsSizeLimitsAndTheDoneButtonItsCorner)
{
    shipStarfoldDocuments();
    present("en");
    auto& sheet = *presenter.panel();
    EXPECT_EQ(sheet.styleMask(), platform::WindowStyleMask::titled | platform::WindowStyleMask::resizable);
    auto* done = platform::UITestDriver(sheet).find<platform::Button>(HVSaverAboutPresenter::doneIdentifier);
    ASSERT_TRUE(done);
    // Done keeps 24 from the trailing edge: in a sheet 560 wide, 560 - 24 - 96 gives x = 440.
    EXPECT_EQ(done->frame(), (platform::Rect { 440, 14, 96, 32 }));
    // A size below the minimum is raised to 480 by 400 rather than refused, and the button is laid
    // out for the size actually given: 480 - 24 - 96 = 360.
    sheet.setContentSize({ 100, 100 });
    EXPECT_EQ(sheet.contentSize(), (platform::Size { 480, 400 }));
    EXPECT_EQ(done->frame(), (platform::Rect { 360, 14, 96, 32 }));
    // The same at the upper limit, 840 by 900: 840 - 24 - 96 = 720.
    sheet.setContentSize({ 2000, 2000 });
    EXPECT_EQ(sheet.contentSize(), (platform::Size { 840, 900 }));
    EXPECT_EQ(done->frame().origin.x, 720);
}

TEST_F(AboutPresenterTest, TheTabPickerShowsEachDocumentAndScrollsBackToTheTop)
{
    shipStarfoldDocuments();
    present("en");
    auto& sheetContent = content();
    platform::UITestDriver driver(*presenter.panel());
    auto* picker = driver.find<platform::SegmentedControl>(HVSaverAboutContent::pickerIdentifier);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->labels(), (std::vector<std::string> { "Overview", "Settings", "History & Credits" }));
    EXPECT_EQ(sheetContent.section(), AboutTab::overview);
    // The preview belongs to the Overview tab alone; it is looked for again after the switch to
    // Settings and must be gone.
    EXPECT_TRUE(driver.find(HVSaverAboutContent::previewIdentifier));
    EXPECT_EQ(driver.find(HVSaverAboutContent::previewIdentifier)->accessibilityLabel(), "Default appearance of hV Starfold");

    auto& scroll = sheetContent.scrollView();
    // Vertical coordinates grow upward here, so the point 0, 0 is the foot of the document.
    // Starting there is what gives the later check for a return to the top its meaning.
    scroll.scrollToPoint({ 0, 0 });
    ASSERT_TRUE(driver.chooseSegment(HVSaverAboutContent::pickerIdentifier, 1)) << driver.lastError();
    EXPECT_EQ(sheetContent.section(), AboutTab::settings);
    EXPECT_FALSE(driver.find(HVSaverAboutContent::previewIdentifier));
    // Every setting has its line: title and value.
    AboutDocumentView* document = nullptr;
    // The scrolled column holds other views beside the document, so the document is picked out by
    // its type.
    for (const auto& item : scroll.documentView()->subviews()) {
        if (auto* view = dynamic_cast<AboutDocumentView*>(item.get()))
            document = view;
    }
    ASSERT_TRUE(document);
    std::vector<std::string> titles;
    for (auto* row : document->rows()) {
        // A setting is recognised by its shape: a row of exactly two subviews, the first with
        // "header" as its sole trait. Rows of another shape, such as plain paragraphs, are passed
        // over.
        if (row->subviews().size() == 2 && row->subviews()[0]->accessibilityTraits() == std::vector<std::string> { "header" })
            titles.push_back(row->subviews()[0]->accessibilityValue());
    }
    EXPECT_EQ(titles, (std::vector<std::string> { "Stars", "Speed (%)", "Frames per second" }));
    const auto visible = scroll.documentVisibleRect();
    // The top is in view when the visible rectangle's upper edge equals the document's full
    // height.
    EXPECT_DOUBLE_EQ(visible.maxY(), scroll.documentView()->frame().height());

    ASSERT_TRUE(driver.chooseSegment(HVSaverAboutContent::pickerIdentifier, 2));
    EXPECT_EQ(sheetContent.section(), AboutTab::history);
    EXPECT_TRUE(driver.find(HVSaverAboutContent::wordmarkIdentifier));
}

TEST_F(AboutPresenterTest, ARightToLeftSheetMirrorsItsButtonAndReversesThePicker)
{
    shipStarfoldDocuments();
    present("ar");
    platform::UITestDriver driver(*presenter.panel());
    // Mirrored, the 24 margin is measured from the left edge, so x is 24 at any width; the resize
    // below confirms it doesn't move as the left-to-right button would.
    EXPECT_EQ(driver.find(HVSaverAboutPresenter::doneIdentifier)->frame(), (platform::Rect { 24, 14, 96, 32 }));
    EXPECT_EQ(driver.find<platform::Button>(HVSaverAboutPresenter::doneIdentifier)->title(), "تم");
    // The tabs are listed by segment index, which counts from the left in both directions. Index 0
    // is therefore History here but Overview in English, and code that chooses a segment must map
    // it through this list.
    EXPECT_EQ(content().pickerTabs(), (std::vector<AboutTab> { AboutTab::history, AboutTab::settings, AboutTab::overview }));
    EXPECT_EQ(presenter.documents().at(AboutTab::overview).language, "ar");
    presenter.panel()->setContentSize({ 700, 600 });
    EXPECT_EQ(driver.find(HVSaverAboutPresenter::doneIdentifier)->frame().origin.x, 24);
    // The rightmost segment is Overview.
    ASSERT_TRUE(driver.chooseSegment(HVSaverAboutContent::pickerIdentifier, 0));
    EXPECT_EQ(content().section(), AboutTab::history);
}

TEST_F(AboutPresenterTest, MissingAndUntranslatedDocumentsAreReportedOncePerTab)
{
    // No About folder: three unavailable tabs, reported in tab order.
    present("en");
    EXPECT_EQ(events(), (std::vector<std::string> { "aboutContentUnavailable About/en/Overview", "aboutContentUnavailable About/en/Settings",
                            "aboutContentUnavailable About/en/HistoryAndCredits" }));
    // Needed before presenting again: while a sheet is up, a second presentation is ignored and
    // would report nothing.
    presenter.dismiss();

    // French promised by the descriptor but its Settings document missing.
    shipStarfoldDocuments();
    std::filesystem::remove(about() / "fr.lproj" / "Settings.md");
    receiver->events.clear();
    present("fr");
    // Just the removed document is reported; the other two French ones are found and stay silent.
    EXPECT_EQ(events(), (std::vector<std::string> { "aboutTranslationUnavailable About/fr/Settings" }));
    EXPECT_TRUE(presenter.documents().at(AboutTab::settings).fallback);
    presenter.dismiss();

    // The same files under a descriptor that does not promise French: silent.
    platform::testing::writeFile(about() / "About.json", R"({"schema":1,"saver":"Starfold","languages":["en"]})");
    receiver->events.clear();
    present("fr");
    // The tab falls back exactly as before. The descriptor's language list decides only whether
    // the fallback is reported, not whether it happens.
    EXPECT_TRUE(presenter.documents().at(AboutTab::settings).fallback);
    EXPECT_TRUE(events().empty());
}

TEST_F(AboutPresenterTest, AnOptionsPanelWithAnotherSheetGetsNoAboutSheet)
{
    shipStarfoldDocuments();
    // The panel is occupied by a sheet the presenter didn't open, so its own record of an open
    // sheet can't be what stops it. The refusal is silent: no panel and no event.
    options.beginSheet(std::make_shared<platform::Panel>());
    present("en");
    EXPECT_FALSE(presenter.panel());
    EXPECT_TRUE(events().empty());
}

// The sheet on an options panel as a person's desktop shows it: its look
// set by the desktop's settings, the wordmark's aurora still.
class AboutSheetLookTest : public AboutPresenterTest {
protected:
    void SetUp() override
    {
        AboutPresenterTest::SetUp();
        shipStarfoldDocuments();
        // Several tests compare two renders pixel by pixel, and an animation moving between them
        // would count as a difference.
        platform::AccessibilityDisplayOptions::setReduceMotionOverride(true);
    }
    void TearDown() override
    {
        // Some tests end with their sheet still up. It is taken down before the overrides are
        // reset, so that it doesn't have to react to that change.
        presenter.dismiss();
        platform::AccessibilityDisplayOptions::resetOverrides();
        AboutPresenterTest::TearDown();
    }

    // A picture of the sheet presented in `language`, then taken down.
    std::optional<platform::Image> freshPicture(const std::string& language)
    {
        present(language);
        // Rendered before dismissing, because the presenter gives up its panel then.
        auto picture = presenter.panel()->renderToImage();
        presenter.dismiss();
        return picture;
    }
};

TEST_F(AboutSheetLookTest, EveryTextStandsOutFromTheSheetInEveryLookAndDirection)
{
    for (const auto& look : everyLook) {
        for (const char* language : { "en", "ar" }) {
            SCOPED_TRACE(std::string(look.name) + ", " + language);
            // Applied before presenting, so the sheet is opened in the look rather than switched
            // to it; live switching has its own test.
            look.apply();
            present(language);
            platform::UITestDriver driver(*presenter.panel());
            for (const std::size_t segment : { 0u, 1u, 2u }) {
                ASSERT_TRUE(driver.chooseSegment(HVSaverAboutContent::pickerIdentifier, segment)) << driver.lastError();
                const auto texts = textContrasts(*presenter.panel());
                // Guards the loop below, which would pass without checking anything if no text
                // were found.
                EXPECT_GE(texts.size(), 4u);
                for (const auto& text : texts)
                    EXPECT_GE(text.ratio, 4.5) << text.text;
            }
            presenter.dismiss();
        }
    }
}

// The tab content's scroll bar runs along its trailing edge, on the left
// right to left, and the column's padding keeps every line of text clear of
// it.
TEST_F(AboutSheetLookTest, TheScrollBarLiesAtTheTrailingEdgeClearOfTheText)
{
    for (const char* language : { "en", "ar" }) {
        SCOPED_TRACE(language);
        const bool rightToLeft = std::string(language) == "ar";
        present(language);
        auto& sheet = *presenter.panel();
        auto* scroller = verticalScroller(content().scrollView());
        ASSERT_TRUE(scroller);
        const auto [contrast, atTheRight] = scrollBar(sheet);
        EXPECT_GE(contrast, 3.0);
        EXPECT_EQ(atTheRight, !rightToLeft);
        const auto drawn = *sheet.renderToImage();
        const auto bar = pixelsOf(*scroller, drawn);
        // An empty bar would intersect nothing, and each text would then pass unchecked.
        ASSERT_FALSE(bar.isEmpty());
        // A lambda can't name itself, so it receives itself as the first argument to walk down the
        // view tree.
        const auto check = [&](const auto& self, platform::View& view) -> void {
            if (auto* text = dynamic_cast<platform::TextView*>(&view)) {
                text->setHidden(true);
                // Where the text really draws is found by hiding it and comparing the new render
                // with the full one. The drawn marks count, not the frame, so a text view's empty
                // area may reach under the bar.
                const auto ink = changedBox(drawn, *sheet.renderToImage(), pixelsOf(*text, drawn));
                // Shown again before the next view is tried, since each comparison starts from the
                // same full picture.
                text->setHidden(false);
                EXPECT_TRUE(ink.intersection(bar).isEmpty()) << text->attributedString().text();
            }
            for (const auto& subview : view.subviews())
                self(self, *subview);
        };
        check(check, *content().scrollView().documentView());
        presenter.dismiss();
    }
}

// An open sheet follows the desktop: switched to another look it draws what
// a sheet presented in that look draws, the wordmark included.
TEST_F(AboutSheetLookTest, ASheetSwitchedLiveDrawsAsOnePresentedInTheNewLook)
{
    for (const auto& change : { std::pair { lightLook, darkLook }, std::pair { darkLook, lightLook }, std::pair { darkLook, firmDarkLook } }) {
        // Named, not bound: the lambdas below capture them.
        const auto& from = change.first;
        const auto& to = change.second;
        for (const char* language : { "en", "ar" }) {
            SCOPED_TRACE(std::string(from.name) + " to " + to.name + ", " + language);
            // Leaves the sheet up and hands it to the comparison; closeSheet below is its
            // counterpart and does the dismissing.
            const auto openSheet = [&]() -> std::shared_ptr<platform::Window> {
                present(language);
                return presenter.panel();
            };
            // The link's look follows too (its artwork is part of the picture).
            const auto closeSheet = [&] {
                auto* website = platform::UITestDriver(*presenter.panel()).find<HVBrandWebsiteButton>(HVSaverAboutContent::wordmarkIdentifier);
                ASSERT_TRUE(website);
                EXPECT_EQ(website->appearanceName(), to.scheme == platform::ColorScheme::dark ? HVBrandWebsiteButton::darkAppearance : HVBrandWebsiteButton::lightAppearance);
                presenter.dismiss();
            };
            EXPECT_EQ(unlikeOneOpenedInTheNewLook(from, to, openSheet, closeSheet), 0);
        }
    }
}

// Without a language of its own the sheet reads in the person's and follows
// the desktop's language while it is up, on the tab it shows; a sheet given
// a language keeps it.
TEST_F(AboutSheetLookTest, TheSheetFollowsTheDesktopsLanguageUnlessGivenOne)
{
    // Clears any preferred-language override, so that the LANGUAGE variable set next decides.
    platform::Locale::setPreferredLanguagesOverride(std::nullopt);
    ScopedEnvironment desktopLanguage("LANGUAGE", "en");
    // Changing an environment variable notifies nobody. Applying a look afterwards is what makes
    // the open sheet read the language again, so the order matters.
    const auto changeLanguage = [&](const char* language) {
        ::setenv("LANGUAGE", language, 1);
        lightLook.apply();
    };
    // Calls the presenter directly because the fixture's helper takes a fixed language; the last
    // argument left empty is what makes the sheet follow the desktop.
    presenter.present(*HVSaverContext::make(bundle), std::nullopt, options, std::nullopt);
    platform::UITestDriver driver(*presenter.panel());
    // Segment 1 is Settings in both directions, as reversing the picker leaves the middle one in
    // place.
    ASSERT_TRUE(driver.chooseSegment(HVSaverAboutContent::pickerIdentifier, 1)) << driver.lastError();
    changeLanguage("ar");
    EXPECT_EQ(presenter.panel()->title(), "حول hV Starfold");
    // The driver made before the change still works: the sheet is rebuilt inside the same panel,
    // not replaced by a new one.
    EXPECT_EQ(driver.find(HVSaverAboutPresenter::doneIdentifier)->frame(), (platform::Rect { 24, 14, 96, 32 }));
    EXPECT_EQ(content().section(), AboutTab::settings);
    EXPECT_EQ(presenter.documents().at(AboutTab::overview).language, "ar");
    // Return still closes it: the new Done button took the keyboard.
    ASSERT_TRUE(platform::UITestDriver(options).pressKey(platform::Key::returnKey));
    EXPECT_FALSE(presenter.panel());

    // Back to English first, so that the change to Arabic below is a real one that the sheet,
    // given "en", must ignore.
    changeLanguage("en");
    present("en");
    changeLanguage("ar");
    EXPECT_EQ(presenter.panel()->title(), "About hV Starfold");
}

// The sheet takes the appearance its options panel draws in, also when that
// panel has one of its own rather than the desktop's.
TEST_F(AboutSheetLookTest, TheSheetDrawsInTheAppearanceOfItsOptionsPanel)
{
    darkLook.apply();
    const auto darkDesktop = freshPicture("en");
    lightLook.apply();
    const auto lightDesktop = freshPicture("en");
    // The desktop stays light here, so a dark picture can come only from the panel's own
    // appearance.
    options.setAppearance(platform::ColorScheme::dark);
    const auto darkPanel = freshPicture("en");
    ASSERT_TRUE(darkDesktop && lightDesktop && darkPanel);
    // Shows that the two looks differ at all; without that, the exact match below would prove
    // nothing.
    EXPECT_GT(differingPixels(*lightDesktop, *darkDesktop, wholePicture(*darkDesktop)), 0);
    EXPECT_EQ(differingPixels(*darkPanel, *darkDesktop, wholePicture(*darkDesktop)), 0);
}

// The maker's link at the foot of the sheet speaks the sheet's language and
// stands out from the light sheet more than the plain glass does.
TEST_F(AboutSheetLookTest, TheLinkedWordmarkSpeaksTheSheetsLanguageAndStandsOutOnLight)
{
    lightLook.apply();
    present("fr");
    auto& sheet = *presenter.panel();
    auto* website = platform::UITestDriver(sheet).find<HVBrandWebsiteButton>(HVSaverAboutContent::wordmarkIdentifier);
    ASSERT_TRUE(website);
    EXPECT_EQ(website->link().language, "fr");
    // Down to the foot of the column, with the wheel.
    platform::UITestDriver driver(sheet);
    // The distance is far more than the column is tall, so scrolling stops at its foot and the
    // link is in view to be rendered.
    ASSERT_TRUE(driver.scrollAt(platform::UITestDriver::centreInWindow(content().scrollView()), { 0, -5000 }));
    const auto drawn = sheet.renderToImage();
    // Hiding the link and rendering again gives the bare background, so the contrast is measured
    // between the link's own drawing and what lies behind it.
    website->setHidden(true);
    const auto bare = sheet.renderToImage();
    ASSERT_TRUE(drawn && bare);
    // Glass is faint by design: the plain finish reaches about 2.2 here, the
    // strengthened one clearly more.
    EXPECT_GE(textContrast(*drawn, *bare, pixelsOf(*website, *drawn)), 2.5);
}

TEST(AboutPreview, TheRequestIsTheSheetsFrameAndTheReplysPNGIsTheImage)
{
    const auto request = HVCaptureRequest::make(HVSaverAboutPresenter::previewRequest());
    ASSERT_TRUE(request);
    EXPECT_EQ(std::tuple(request->width, request->height, request->frameIndex, request->framesPerSecond, request->seedText, request->watermark),
        std::tuple(560, 350, 350, 35, "42", "ice-v1"));
    // 3 by 2 pixels at four bytes each make 24 bytes. The odd width lets the decoded image be told
    // from the 560 by 350 the request asks for.
    const auto image = platform::Image::make(3, 2, std::vector<std::uint8_t>(24, 255));
    const auto png = platform::PNGCodec::encode(*image);
    ASSERT_TRUE(png);
    const auto shown = HVSaverAboutPresenter::previewImage(HVCaptureReply::success(*request, *png));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixelWidth(), 3);
    // A refusal carries no picture, so the result is empty and callers must test it before use.
    EXPECT_FALSE(HVSaverAboutPresenter::previewImage(HVCaptureReply::refusal(HVCaptureReply::Reason::captureEncodingFailed)));
}

} // namespace
} // namespace hv::HVSaverAboutPresenterTests
