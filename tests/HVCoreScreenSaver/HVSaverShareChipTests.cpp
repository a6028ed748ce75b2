/*
 * Checks the share chip of the options sheet, from a saver's marketing material to a finished or
 * failed share. A test driver presses controls by identifier in a real window, a registry double
 * offers services and records what is shared, and a recording receiver collects the diagnostic
 * events. The checkboxes decide the items; the share button then opens a picker with the
 * destinations that pass the share policy, and the chosen one gets the items with a subject. The
 * run loop, the diagnostic registry and the language override are shared by the whole process, so
 * the fixture resets them around each test.
 */
#include "Frameworks/HVBrandingKit/Skins/HVSkinControlRun.h"
#include "HVCoreScreenSaver/Runtime/HVSaverDiagnosticRouter.h"
#include "HVCoreScreenSaver/Sharing/HVMarketingSharePolicy.h"
#include "HVCoreScreenSaver/Sharing/HVNativeMarketingShare.h"
#include "HVCoreScreenSaver/Sharing/HVSaverShareChip.h"
#include "HVCoreScreenSaver/Sharing/HVSaverSharing.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Locale.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Popover.h"
#include "Platform/UI/PopoverFrameView.h"
#include "Platform/UI/UITestDriver.h"
#include "Platform/UI/Window.h"
#include "SharingTestRegistry.h"
#include "SharingTestSupport.h"

#include "HVBuildSettings.h"

#include <gtest/gtest.h>

namespace HVSaverShareChipTests {

using namespace hv;
using namespace hv::test;
using platform::Value;

namespace {

class ShareChipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The main run loop outlives a test. It is reset here and in TearDown so that completions
        // still waiting from one test do not run in another.
        platform::RunLoop::resetMain();
        HVSaverDiagnosticRouter::resetRegistryForTesting();
        platform::Locale::setPreferredLanguagesOverride(std::vector<std::string> { "en" });
        receiver = std::make_shared<RecordingReceiver>();
        // Events are routed by exact identity, so this text has to match the identifier and
        // version of the marketing fixture. Otherwise failures would be dropped unseen, and the
        // tests that expect none would pass for the wrong reason.
        registerThroughRuntime(registration(1, "com.test.share:3", Value(platform::ObjectRef(receiver))));
        registry = std::make_shared<SharingTestRegistry>();
        // The middle one, "Notes", bears the title of an excluded service, so the default picker
        // shows two of these three.
        registry->proposedServices = { { "mail", "Email" }, { "notes", "Notes" }, { "save", "Save to Downloads" } };
        registry->knowExcludedServices();
    }
    void TearDown() override
    {
        platform::Locale::setPreferredLanguagesOverride(std::nullopt);
        HVSaverDiagnosticRouter::resetRegistryForTesting();
        platform::RunLoop::resetMain();
    }

    HVSaverContext context(const MarketingFixture& fixture = {})
    {
        // The bundle is kept in a member because chipWithMedia reads the marketing material from
        // it after the context is made.
        bundle = fixture.write(directory.path());
        return *HVSaverContext::make(bundle);
    }

    // The chip in a panel-sized window, as the options sheet shows it.
    std::shared_ptr<HVSaverShareChip> showInWindow(std::shared_ptr<HVSaverShareChip> chip)
    {
        // The window is held by the fixture, since the driver and the tests go on using it after
        // this helper returns. The chip is placed against the content view's bounds before it is
        // added, so the view must exist first.
        window = std::make_shared<platform::Window>(platform::Rect { 0, 0, 560, 440 });
        window->setContentView(std::make_shared<platform::View>());
        HVSaverSharing::placeShareChip(*chip, window->contentView()->bounds(), false);
        window->contentView()->addSubview(chip);
        return chip;
    }

    std::shared_ptr<HVSaverShareChip> chipWithMedia()
    {
        // Must come first: it writes the bundle that the next line reads. If the media cannot be
        // read, the failure is recorded and the chip is made without media, so the error result is
        // never dereferenced.
        auto ctx = context();
        auto media = HVSaverMarketing::make(*bundle, sharingTestWebsite);
        EXPECT_TRUE(media);
        return showInWindow(HVSaverShareChip::make(ctx, media ? std::optional(media.value()) : std::nullopt, registry));
    }

    // Lets the shares' completions run.
    static void settle()
    {
        // Several short turns rather than one, so that work queued by a completion gets a turn of
        // its own.
        for (int turn = 0; turn < 5; ++turn)
            platform::RunLoop::main().runUntil(platform::RunLoop::main().now() + 0.001);
    }

    std::vector<Value> failureEvents() const
    {
        std::vector<Value> failures;
        // The receiver also gets events of other kinds. Only those whose "event" is "failure"
        // count here, and an event without that key is passed over.
        for (const Value& event : receiver->events) {
            if (const Value* kind = event.find("event"); kind && *kind == Value("failure"))
                failures.push_back(event);
        }
        return failures;
    }

    TemporaryDirectory directory;
    std::shared_ptr<platform::Bundle> bundle;
    std::shared_ptr<RecordingReceiver> receiver;
    std::shared_ptr<SharingTestRegistry> registry;
    std::shared_ptr<platform::Window> window;
};

// Addresses are compared as text, which also checks their order and gives readable output when a
// test fails.
std::vector<std::string> texts(const std::vector<platform::URL>& urls)
{
    std::vector<std::string> out;
    for (const auto& url : urls)
        out.push_back(url.absoluteString());
    return out;
}

} // namespace

TEST_F(ShareChipTest, DisplayNameGetsTheMakersPrefixOnce)
{
    // The prefix counts as present only as "hV" in exactly this case with a space after it.
    // "hVStarfold" lacks the space and "HV Starfold" has the wrong case, so both get it in front.
    for (const auto& [name, expected] : std::vector<std::pair<std::string, std::string>> {
             { "Starfold", "hV Starfold" }, { "hV Starfold", "hV Starfold" }, { "hVStarfold", "hV hVStarfold" }, { "HV Starfold", "hV HV Starfold" } }) {
        MarketingFixture fixture;
        fixture.name = name;
        // A separate directory for each name keeps the bundles from being written over one
        // another.
        TemporaryDirectory own;
        auto chip = HVSaverShareChip::make(*HVSaverContext::make(fixture.write(own.path())), std::nullopt, registry);
        EXPECT_EQ(chip->displayName(), expected) << name;
    }
}

TEST_F(ShareChipTest, SelectionsDecideTheItemsInOrder)
{
    auto chip = chipWithMedia();
    const auto& media = *chip->media();
    // The order is fixed as movie, thumbnail, link. Unticking one leaves the others in place, as
    // the next comparison shows.
    EXPECT_EQ(texts(chip->items()), texts({ media.movie, media.thumbnail, media.productURL }));

    platform::UITestDriver driver(*window);
    // The checkboxes live in the popover, so the chip has to be pressed before the driver can
    // toggle them.
    ASSERT_TRUE(driver.click("options.share"));
    ASSERT_TRUE(chip->popover().isShown());
    ASSERT_TRUE(driver.toggle("sharing.movie")) << driver.lastError();
    EXPECT_EQ(texts(chip->items()), texts({ media.thumbnail, media.productURL }));
    ASSERT_TRUE(driver.toggle("sharing.link"));
    ASSERT_TRUE(driver.toggle("sharing.thumbnail"));
    EXPECT_TRUE(chip->items().empty());
    auto* share = driver.find<platform::Button>("sharing.perform");
    ASSERT_TRUE(share);
    // With nothing left to share the button is disabled, and the action has a check of its own: it
    // is sent directly below, past the disabled state, and must still open no picker.
    EXPECT_FALSE(share->isEnabled());
    EXPECT_EQ(share->accessibilityLabel(), share->title());
    // A press that reaches the action all the same shows no picker.
    share->sendAction();
    EXPECT_FALSE(chip->shareCoordinator()->picker());
}

TEST_F(ShareChipTest, WithoutMediaOnlyTheMakersProductPageIsOffered)
{
    auto chip = showInWindow(HVSaverShareChip::make(context(), std::nullopt, registry));
    // Without a manifest there is no product address, so the link leads to the maker's general
    // screen saver page.
    const std::string page = std::string(build::MakerWebsiteURL) + "/mac/screensavers/";
    EXPECT_EQ(texts(chip->items()), std::vector<std::string> { page });

    platform::UITestDriver driver(*window);
    ASSERT_TRUE(driver.click("options.share"));
    for (const char* identifier : { "sharing.movie", "sharing.thumbnail" }) {
        auto* box = driver.find<platform::Button>(identifier);
        ASSERT_TRUE(box);
        // The boxes stay ticked although their media are missing and they cannot be changed. A
        // tick alone therefore does not mean that something is shared; items() leaves both out.
        EXPECT_EQ(box->state(), platform::ControlStateValue::on) << identifier;
        EXPECT_FALSE(box->isEnabled()) << identifier;
        EXPECT_FALSE(driver.toggle(identifier)) << identifier;
    }
    auto& content = *chip->popoverContent();
    // Hidden labels do not count, and only the beginning of the note is matched, so its ending may
    // vary. Exactly one must be visible, which rules out a second copy for the other missing file.
    int shownNotes = 0;
    for (const auto& row : content.subviews()) {
        auto* label = dynamic_cast<platform::Label*>(row.get());
        if (label && !label->isHidden() && label->stringValue().starts_with("The sharing movie and image are unavailable."))
            ++shownNotes;
    }
    EXPECT_EQ(shownNotes, 1);
    // The link was the only item left, so unticking it empties the list and disables the share
    // button.
    ASSERT_TRUE(driver.toggle("sharing.link"));
    EXPECT_TRUE(chip->items().empty());
    EXPECT_FALSE(driver.find<platform::Button>("sharing.perform")->isEnabled());
}

TEST_F(ShareChipTest, TheShareButtonOffersTheAllowedDestinationsAndSharesWithTheSubject)
{
    auto chip = chipWithMedia();
    platform::UITestDriver driver(*window);
    ASSERT_TRUE(driver.click("options.share"));
    ASSERT_TRUE(driver.click("sharing.perform")) << driver.lastError();
    const auto& picker = chip->shareCoordinator()->picker();
    // Both halves are needed: the coordinator has no picker before one is opened, and a picker
    // that exists may already be closed.
    ASSERT_TRUE(picker && picker->isShown());
    // "Notes" bears the title of an excluded service this system knows.
    ASSERT_EQ(picker->shownServices().size(), 2u);
    EXPECT_EQ(picker->shownServices()[0]->title(), "Email");
    EXPECT_EQ(picker->shownServices()[1]->title(), "Save to Downloads");
    EXPECT_FALSE(chip->unavailable());

    // A destination's control is named after the service's name, "save" here, and not after its
    // title.
    ASSERT_TRUE(driver.click("sharing.service.save")) << driver.lastError();
    // The share finishes through the run loop, so the turns are needed before looking for failure
    // events.
    settle();
    ASSERT_EQ(registry->shares.size(), 1u);
    EXPECT_EQ(registry->shares[0].title, "Save to Downloads");
    // The subject is the chip's display name, with the maker's prefix put before the saver's own
    // name.
    EXPECT_EQ(registry->shares[0].subject, "hV Sharing Fixture");
    EXPECT_EQ(texts(registry->shares[0].items), texts(chip->items()));
    EXPECT_FALSE(picker->isShown());
    EXPECT_TRUE(failureEvents().empty());
}

TEST_F(ShareChipTest, NoDestinationLeftShowsTheNoteUntilALaterPickerOffersOne)
{
    auto chip = chipWithMedia();
    // Both titles belong to excluded services, so the picker is opened with nothing in it, and
    // this is what makes the chip report itself unavailable.
    registry->proposedServices = { { "notes", "Notes" }, { "reading", "Add to Reading List" } };
    platform::UITestDriver driver(*window);
    ASSERT_TRUE(driver.click("options.share"));
    ASSERT_TRUE(driver.click("sharing.perform"));
    EXPECT_TRUE(chip->unavailable());
    EXPECT_TRUE(chip->shareCoordinator()->picker()->shownServices().empty());
    // The row is found by its full text. It may be present but hidden, so its visibility decides;
    // no such row at all counts as not shown.
    auto noteShown = [&] {
        for (const auto& row : chip->popoverContent()->subviews()) {
            auto* label = dynamic_cast<platform::Label*>(row.get());
            if (label && label->stringValue() == "No sharing destinations are available in this host.")
                return !label->isHidden();
        }
        return false;
    };
    EXPECT_TRUE(noteShown());
    // Closing and opening the popover keeps the note.
    chip->shareCoordinator()->picker()->close();
    // The first press closes the popover and the second opens it again.
    ASSERT_TRUE(driver.click("options.share"));
    ASSERT_TRUE(driver.click("options.share"));
    EXPECT_TRUE(noteShown());

    // The registry is asked again for each picker, so the new proposal takes effect at the next
    // press and clears both the flag and the note.
    registry->proposedServices = { { "mail", "Email" } };
    ASSERT_TRUE(driver.click("sharing.perform"));
    EXPECT_FALSE(chip->unavailable());
    EXPECT_FALSE(noteShown());
}

TEST_F(ShareChipTest, AClickOutsideClosesThePopoverAndKeepsTheSelections)
{
    auto chip = chipWithMedia();
    platform::UITestDriver driver(*window);
    ASSERT_TRUE(driver.click("options.share"));
    ASSERT_TRUE(driver.toggle("sharing.thumbnail"));
    // Taken after the popover is open, in the window's coordinates, which are the ones clickAt
    // expects.
    const platform::Rect bubble = chip->popover().frameInRoot();
    // Inside the bubble nothing closes.
    driver.clickAt({ bubble.minX() + 2, bubble.maxY() - 4 });
    EXPECT_TRUE(chip->showing());
    // A point near the top left corner of the 560 by 440 window, since y grows upward; the bubble
    // does not reach it.
    EXPECT_TRUE(driver.clickAt({ 5, 430 }));
    EXPECT_FALSE(chip->popover().isShown());
    EXPECT_FALSE(chip->showing());
    ASSERT_TRUE(driver.click("options.share"));
    EXPECT_TRUE(chip->showing());
    // Unticked before the popover was closed. Both the chip's own flag and the checkbox shown on
    // reopening must remember it.
    EXPECT_FALSE(chip->thumbnailSelected());
    EXPECT_EQ(driver.find<platform::Button>("sharing.thumbnail")->state(), platform::ControlStateValue::off);
}

// The services picker the share button opens belongs to the popover: a
// press in the picker keeps both, a press outside both closes both, and so
// does closing the popover with the chip.
TEST_F(ShareChipTest, APressOutsideThePopoverClosesItAndItsPicker)
{
    auto chip = chipWithMedia();
    platform::UITestDriver driver(*window);
    const auto openPicker = [&] {
        // The chip is a toggle: pressing it while the popover is open would close it, so it is
        // pressed only when needed.
        if (!chip->showing()) {
            ASSERT_TRUE(driver.click("options.share"));
        }
        ASSERT_TRUE(driver.click("sharing.perform"));
        ASSERT_TRUE(chip->shareCoordinator()->picker()->isShown());
    };
    // Asked for anew on each use, so that the checks look at the picker opened last and not at an
    // earlier one.
    const auto picker = [&] { return chip->shareCoordinator()->picker(); };

    openPicker();
    // Its bubble's edge beside the destinations: no button there.
    const platform::Rect menu = picker()->popover().frameInRoot();
    driver.clickAt({ menu.midX(), menu.minY() + 2 });
    EXPECT_TRUE(chip->showing()) << "a press in the picker is inside the popover";
    EXPECT_TRUE(picker()->isShown());

    EXPECT_TRUE(driver.clickAt({ 5, 430 }));
    EXPECT_FALSE(chip->popover().isShown());
    EXPECT_FALSE(chip->showing());
    EXPECT_FALSE(picker()->isShown()) << "the picker closes with the popover";

    openPicker();
    ASSERT_TRUE(driver.click("options.share")); // the chip, outside the popover
    EXPECT_FALSE(chip->showing());
    EXPECT_FALSE(picker()->isShown());
    // Popover frames are subviews of the window's content view, so one left behind by either
    // popover would be found here.
    for (const auto& view : window->contentView()->subviews())
        EXPECT_EQ(dynamic_cast<platform::PopoverFrameView*>(view.get()), nullptr) << "nothing of either is left floating";
}

TEST_F(ShareChipTest, ACancelIsNoFailureAndAnyOtherErrorIsReportedOnceUnderSharing)
{
    struct Case {
        platform::Error error;
        bool reported;
    };
    // Only the pair of Cocoa domain and code 3072 is a cancel. The third row has the same number
    // in another domain, where it is an exit status, and the fourth shares its code with the
    // second; both must be reported.
    const Case cases[] = {
        { { "NSCocoaErrorDomain", 3072, "The operation was cancelled." }, false },
        { { "NSCocoaErrorDomain", 4, "The file doesn't exist." }, true },
        { { "HVPlatform.SharingServiceError", 3072, "xdg-email failed with exit status 3072." }, true },
        { { "HVPlatform.SharingServiceError", 4, "xdg-email failed with exit status 4." }, true },
    };
    auto chip = chipWithMedia();
    platform::UITestDriver driver(*window);
    ASSERT_TRUE(driver.click("options.share"));
    for (const Case& c : cases) {
        // All rows use one chip, so events of the row before have to go or the count of one would
        // be wrong.
        receiver->events.clear();
        registry->shareError = c.error;
        // This works in every row only because a failed or cancelled share leaves the popover
        // open.
        ASSERT_TRUE(driver.click("sharing.perform"));
        ASSERT_TRUE(driver.click("sharing.service.mail")) << driver.lastError();
        settle();
        const auto failures = failureEvents();
        if (!c.reported) {
            EXPECT_TRUE(failures.empty()) << c.error.description;
            continue;
        }
        ASSERT_EQ(failures.size(), 1u) << c.error.description;
        // The whole event is compared, so an extra key would fail as well. Domain, code and
        // description of the error are handed on unchanged.
        EXPECT_EQ(failures[0], Value(Value::Dictionary {
                                   { "schema", 1 },
                                   { "event", "failure" },
                                   { "category", "sharing" },
                                   { "reason", "sharingFailed" },
                                   { "resource", "selected-marketing-items" },
                                   { "action", "retain-options" },
                                   { "domain", c.error.domain },
                                   { "code", c.error.code },
                                   { "detail", c.error.description },
                               }));
        // The popover and the selections stay as they were.
        EXPECT_TRUE(chip->popover().isShown());
        // Movie, thumbnail and link are all still selected.
        EXPECT_EQ(chip->items().size(), 3u);
    }
}

TEST_F(ShareChipTest, TextsComeFromTheSaversLanguageFolderWithDefaults)
{
    MarketingFixture fixture;
    auto written = fixture.write(directory.path());
    platform::testing::writeFile(std::filesystem::path(written->resourcePath()) / "de.lproj" / "Sharing.strings",
        "\"choose\" = \"Was teilen?\";\n\"link\" = \"Produktlink\";\n");
    platform::testing::writeFile(std::filesystem::path(written->resourcePath()) / "en.lproj" / "Sharing.strings", "\"choose\" = \"Pick\";\n");
    platform::Locale::setPreferredLanguagesOverride(std::vector<std::string> { "de" });
    // The bundle is opened again because the language folders were added after it was first
    // opened. With the old object the test would depend on when it looks for them.
    bundle = platform::Bundle::open(written->bundlePath());
    auto chip = showInWindow(HVSaverShareChip::make(*HVSaverContext::make(bundle), std::nullopt, registry));
    platform::UITestDriver driver(*window);
    ASSERT_TRUE(driver.click("options.share"));
    EXPECT_EQ(driver.find<platform::Button>("sharing.link")->title(), "Produktlink");
    // The German table has no entry for this text, nor for the button's below, so the defaults
    // built into the code are used. One window can thus mix two languages.
    EXPECT_EQ(driver.find<platform::Button>("sharing.thumbnail")->title(), "Thumbnail image");
    EXPECT_EQ(driver.find<platform::Button>("sharing.perform")->title(), "Share…");
    auto* chipButton = driver.find("options.share");
    EXPECT_EQ(chipButton->toolTip(), "Share this screen saver");
}

TEST_F(ShareChipTest, ARightToLeftSaverMirrorsTheCheckboxes)
{
    MarketingFixture fixture;
    auto written = fixture.write(directory.path());
    // A single entry is enough: the folder makes Hebrew one of the saver's languages, and the
    // override then selects it.
    platform::testing::writeFile(std::filesystem::path(written->resourcePath()) / "he.lproj" / "Sharing.strings", "\"link\" = \"קישור\";\n");
    platform::Locale::setPreferredLanguagesOverride(std::vector<std::string> { "he" });
    bundle = platform::Bundle::open(written->bundlePath());
    auto chip = showInWindow(HVSaverShareChip::make(*HVSaverContext::make(bundle), std::nullopt, registry));
    platform::UITestDriver driver(*window);
    ASSERT_TRUE(driver.click("options.share"));
    // The direction is read from the checkbox itself, so the test shows that it was handed down
    // from the chip to the controls inside the popover.
    EXPECT_TRUE(driver.find<platform::Button>("sharing.link")->environment().isRightToLeft());
}

TEST_F(ShareChipTest, OnlyASharingPrototypeGetsAChipAndABrokenManifestSendsOneEvent)
{
    struct Case {
        const char* what;
        std::string infoPlistExtra;
        bool chip;
    };
    // Only the Boolean true turns sharing on. The text "YES" does not count, nor does a missing
    // key.
    const Case cases[] = {
        { "missing", "", false },
        { "false", "<key>HVSocialSharingPrototype</key><false/>", false },
        { "a text", "<key>HVSocialSharingPrototype</key><string>YES</string>", false },
        { "true", "<key>HVSocialSharingPrototype</key><true/>", true },
    };
    for (const Case& c : cases) {
        TemporaryDirectory own;
        MarketingFixture fixture;
        fixture.infoPlistExtra = c.infoPlistExtra;
        auto written = fixture.write(own.path());
        // The manifest is removed in every row, also where no chip is expected. Those rows then
        // show that the marketing folder is not even reported on unless the prototype is switched
        // on.
        std::filesystem::remove(MarketingFixture::marketingFolder(*written) / "Manifest.json");
        receiver->events.clear();
        auto chip = HVSaverSharing::makeShareChip(*HVSaverContext::make(written), registry);
        EXPECT_EQ(bool(chip), c.chip) << c.what;
        // The panel follows the same flag: with a chip the brand wordmark is scaled to 0.88,
        // without one the standard scale stays.
        EXPECT_EQ(HVSaverSharing::panelConfiguration(c.chip).brandWordmarkScale(), c.chip ? 0.88 : HVBrandedPanelConfiguration::standard().brandWordmarkScale());
        if (!c.chip) {
            EXPECT_TRUE(receiver->events.empty()) << c.what;
            continue;
        }
        // A broken manifest does not cost the saver its chip. The chip is made without media and
        // can still offer the product link, which is what the event's action says.
        EXPECT_FALSE(chip->media());
        ASSERT_EQ(receiver->events.size(), 1u);
        const Value& event = receiver->events[0];
        EXPECT_EQ(*event.find("reason"), Value("marketingMediaUnavailable"));
        EXPECT_EQ(*event.find("category"), Value("resources"));
        EXPECT_EQ(*event.find("resource"), Value("Marketing"));
        EXPECT_EQ(*event.find("action"), Value("offer-product-link"));
        EXPECT_EQ(*event.find("domain"), Value("NSCocoaErrorDomain"));
        // The code of the missing manifest is passed on as it came from reading the folder.
        EXPECT_EQ(*event.find("code"), Value(std::int64_t(260)));
    }
}

TEST(MarketingSharePolicy, DropsProposedServicesByTheTitlesOfKnownExcludedServices)
{
    SharingTestRegistry registry;
    registry.knowExcludedServices();
    // This system has no Notes extension: its entry drops nothing.
    registry.knownTitles.erase("com.apple.Notes.SharingExtension");
    auto service = [](std::string name, std::string title) {
        // The services have an empty action because they are only filtered here and never
        // performed.
        return std::make_shared<platform::SharingService>(std::move(name), std::move(title), platform::SharingService::Perform {});
    };
    // "other.reading" is on no list, but its title is that of an excluded service, so it goes. The
    // order of those kept stays as proposed.
    const HVMarketingSharePolicy::Services proposed {
        service("mail", "Email"),
        service("notes", "Notes"),
        service("other.reading", "Add to Reading List"), // not on the list, same title
        service("save", "Save to Downloads"),
        service("journal", "Journal"),
    };
    const auto kept = HVMarketingSharePolicy::filter(proposed, registry);
    std::vector<std::string> titles;
    for (const auto& s : kept)
        titles.push_back(s->title());
    EXPECT_EQ(titles, (std::vector<std::string> { "Email", "Notes", "Save to Downloads" }));
    EXPECT_EQ(HVMarketingSharePolicy::excludedNames().size(), 11u);
    // The name "n" matches nothing, so the title alone drops it, and a list left empty is a valid
    // result.
    EXPECT_TRUE(HVMarketingSharePolicy::filter({ service("n", "Journal") }, registry).empty());
}

TEST(NativeMarketingShare, AsksForTheProposedWidthOr274By32)
{
    // Only the width can be proposed; the height is 32 either way.
    EXPECT_EQ(HVNativeMarketingShare::sizeThatFits(std::nullopt), (platform::Size { 274, 32 }));
    EXPECT_EQ(HVNativeMarketingShare::sizeThatFits(200.0), (platform::Size { 200, 32 }));
}

TEST_F(ShareChipTest, ThePopoverIsDrawnOverTheSheetAboveTheChip)
{
    auto chip = chipWithMedia();
    platform::UITestDriver driver(*window);
    ASSERT_TRUE(driver.click("options.share"));
    // The chip sits 7 points from the bottom: the popover has no room below
    // and goes above it, arrow down, inside the panel.
    EXPECT_EQ(chip->popover().shownEdge(), platform::RectEdge::maxY);
    const platform::Rect bubble = chip->popover().frameInRoot();
    // With y growing upward, the bubble's lower edge lies exactly on the chip's upper edge,
    // without a gap.
    EXPECT_DOUBLE_EQ(bubble.minY(), chip->frame().maxY());
    EXPECT_DOUBLE_EQ(bubble.width(), HVSaverShareChip::popoverWidth);
    EXPECT_LE(bubble.maxY(), 440);
    // The chip ends 24 points before the right edge of the 560-point panel.
    EXPECT_EQ(chip->frame().maxX(), 560 - 24);
    EXPECT_EQ(chip->frame().minY(), 7);
    auto image = window->renderToImage();
    ASSERT_TRUE(image);
    // Inside the bubble the popover's light fill; outside it the sheet's empty black.
    const int x = int(bubble.minX() + 6);
    // Image rows count from the top while view coordinates count from the bottom, so y is taken
    // from the height of 440: a bubble ending at 300 would be sampled 6 points lower, at 294,
    // which is row 146.
    const int row = int(440 - (bubble.maxY() - 6));
    EXPECT_GT(image->pixelAt(x, row).r, 200);
    // Zero alpha near the corner shows that the popover is drawn only over its own area and does
    // not fill the sheet.
    EXPECT_EQ(image->pixelAt(2, 2).a, 0);
}

} // namespace HVSaverShareChipTests
