/*
 * Puts the brand link into a panel, works it with pointer and keyboard, and checks what is opened,
 * logged, focused and drawn. HVLinkedWordmark makes the button from a link configuration; a press
 * then goes to the configuration's handler if it has one, otherwise to the URLOpener, and a
 * failure of either becomes a log entry that the fixture counts. Further tests look up the link's
 * texts by language and compare pictures of a link whose surroundings change. The main run loop,
 * the log sink and the overrides for resources and languages are shared by the whole process, so
 * tests reset what they set.
 */
#include "Frameworks/HVBrandingKit/Shared/HVBrandingResources.h"
#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassWordmark.h"
#include "Frameworks/HVBrandingKit/Wordmarks/BrandLink/HVBrandLinkText.h"
#include "Frameworks/HVBrandingKit/Wordmarks/BrandLink/HVBrandWebsiteButton.h"
#include "Frameworks/HVBrandingKit/Wordmarks/BrandLink/HVPassiveWordmarkHost.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmark.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Linked/HVLinkedWordmark.h"
#include "HVBuildSettings.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Locale.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/UI/KeyEvent.h"
#include "Platform/UI/Panel.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/UITestDriver.h"
#include "tests/Platform/FoundationFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace HVBrandLinkTests {

using namespace hv;

namespace {

constexpr HVSkinMotion stillMotion { true, true, false };
// In the order top, leading, bottom, trailing. In a button of 300 × 100 they leave the wordmark
// 300 − 36 = 264 by 100 − 24 = 76, at 18, 12.
constexpr platform::DirectionalEdgeInsets aboutInsets { 12, 18, 12, 18 };

// A file that does not exist gives an empty text, so a caller can poll before the opener has
// written anything.
std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The website link in a panel, with its log captured and a stand-in for the
// desktop's opener that records its arguments and exits as told.
class BrandLinkTest : public ::testing::Test {
protected:
    // The sink is in place before the panel and the button are made, so whatever they log from the
    // start is captured.
    void SetUp() override
    {
        platform::RunLoop::resetMain();
        log = std::make_shared<platform::CaptureLogSink>();
        platform::LogSink::setShared(log);
        panel = std::make_unique<platform::Panel>(platform::Rect { 0, 0, 320, 120 });
        panel->makeKeyAndOrderFront();
    }

    void TearDown() override
    {
        // The panel goes first, while the loop and the sink it worked with are still there.
        panel.reset();
        platform::LogSink::resetShared();
        platform::RunLoop::resetMain();
    }

    // Fills 10, 10 to 310, 110 of the panel, so the point 160, 60 used by the tests is the middle
    // of the button.
    std::shared_ptr<HVBrandWebsiteButton> placedButton(HVBrandLinkConfiguration link, HVLinkedWordmarkEnvironment environment = {})
    {
        // Ends with this function. The button lives on and has to hold for itself what it needs of
        // the link.
        const HVLinkedWordmark linked(std::move(link), { 7, 85 }, stillMotion, true, aboutInsets);
        auto button = linked.makeNSView(environment);
        button->setFrame({ 10, 10, 300, 100 });
        auto content = std::make_shared<platform::View>();
        content->addSubview(button);
        panel->setContentView(content);
        return button;
    }

    // An opener program that writes its arguments to `arguments` and exits with `status`.
    platform::URLOpener recordingOpener(int status)
    {
        // One script for each exit status, so an opener made for one status keeps its script when
        // another is made.
        const auto script = folder / ("open-" + std::to_string(status));
        // The shell writes one line for each argument, so an argument too many would show as
        // another line. The redirection empties the file first: it holds the last call alone.
        platform::testing::writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + arguments.string() + "'\nexit "
                + std::to_string(status) + "\n");
        // Without the right to execute it the script could not be started, and a case meant to
        // test the exit status would test a failed start.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        // A website address that went to the mail opener by mistake would meet a program that does
        // nothing but fail.
        return platform::URLOpener({ .web = script.string(), .mail = "/bin/false" });
    }

    // Runs the main loop until the opener's outcome came back (or 10 s passed).
    void waitForOutcome(const std::function<bool()>& arrived)
    {
        // The limit is measured on the steady clock and the turns on the run loop's own. Running
        // out of time is not reported here; the caller's next expectation shows it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!arrived() && std::chrono::steady_clock::now() < deadline)
            platform::RunLoop::main().runUntil(platform::RunLoop::main().now() + 0.01);
    }

    // Message, category, level and subsystem must all fit for an entry to count as 1. An entry
    // wrong in one of them counts as 0, so a test that expects failures notices it.
    std::size_t failureLines() const
    {
        std::size_t count = 0;
        for (const auto& entry : log->entries()) {
            count += entry.message == "Could not open the Halvorn website" && entry.category == "BrandLink"
                && entry.level == platform::LogLevel::Error
                && entry.subsystem == std::string(build::CollectionIdentifierPrefix) + ".HVBrandingKit";
        }
        return count;
    }

    platform::testing::TemporaryDirectory folder;
    // Has to stay below folder: members are initialised in the order of their declaration, and
    // this path is built from the folder's.
    std::filesystem::path arguments = folder / "arguments";
    std::shared_ptr<platform::CaptureLogSink> log;
    std::unique_ptr<platform::Panel> panel;
};

TEST_F(BrandLinkTest, AClickOpensExactlyTheConfiguredWebsiteThroughTheLinkRule)
{
    auto button = placedButton({});
    button->setURLOpener(recordingOpener(0));
    platform::UITestDriver driver(*panel);
    ASSERT_TRUE(driver.click(HVBrandWebsiteButton::identifierName)) << driver.lastError();
    // Waits for content as well as existence, because the shell creates the file before printf
    // fills it.
    waitForOutcome([&] { return std::filesystem::exists(arguments) && !fileText(arguments).empty(); });
    EXPECT_EQ(fileText(arguments), std::string(build::MakerWebsiteURL) + "\n");
    // The opener's exit is noticed after its file is written. These 0.2 s give a wrongly logged
    // failure time to appear before the count of 0 is believed.
    platform::RunLoop::main().runUntil(platform::RunLoop::main().now() + 0.2);
    EXPECT_EQ(failureLines(), 0u);
}

TEST_F(BrandLinkTest, ABrowserThatFailsOrCannotStartIsLoggedOncePerClick)
{
    struct Case {
        const char* what;
        // A function, so each script is made when its case runs and not when the table is built.
        std::function<platform::URLOpener()> opener;
    };
    const Case cases[] {
        { "the opener exits with failure", [&] { return recordingOpener(3); } },
        { "the opener cannot be started", [&] { return platform::URLOpener({ .web = (folder / "missing").string(), .mail = "/bin/false" }); } },
    };
    for (const auto& c : cases) {
        // Starts the count at 0 again; otherwise the second case would begin with the two entries
        // of the first.
        log->clear();
        auto button = placedButton({});
        button->setURLOpener(c.opener());
        button->visitWebsite();
        // The second visit does not wait for the first to end. Both must be logged, so a visit in
        // progress may not swallow the next.
        button->visitWebsite();
        waitForOutcome([&] { return failureLines() == 2; });
        EXPECT_EQ(failureLines(), 2u) << c.what;
    }
}

TEST_F(BrandLinkTest, AHandlerReplacesTheBrowserAndARefusalIsLogged)
{
    std::vector<std::string> handled;
    bool answer = true;
    // Takes answer by reference, so changing the variable later changes what the same button's
    // handler returns.
    auto button = placedButton({ std::nullopt, [&](const std::string& url) {
                                    handled.push_back(url);
                                    return answer;
                                } });
    button->setURLOpener(recordingOpener(0));
    button->visitWebsite();
    EXPECT_EQ(failureLines(), 0u);
    answer = false;
    button->visitWebsite();
    button->visitWebsite();
    // Read without turning the loop: a handler's refusal is logged during the call itself, unlike
    // the failure of an opener, which is waited for.
    EXPECT_EQ(failureLines(), 2u);
    ASSERT_EQ(handled.size(), 3u);
    EXPECT_EQ(handled.front(), build::MakerWebsiteURL);
    // Time for an opener started by mistake to write its file; checked at once, the file could be
    // missing just because the program is slow.
    platform::RunLoop::main().runUntil(platform::RunLoop::main().now() + 0.2);
    EXPECT_FALSE(std::filesystem::exists(arguments)) << "a handler opens nothing itself";
}

TEST_F(BrandLinkTest, TheButtonIsAFocusableLinkPressedByTheKeyboard)
{
    int presses = 0;
    auto button = placedButton({ std::nullopt, [&](const std::string&) {
                                    ++presses;
                                    return true;
                                } });
    EXPECT_EQ(button->accessibilityRole(), "link");
    EXPECT_EQ(button->accessibilityLabel(), HVBrandLinkText::labelKey());
    EXPECT_EQ(button->toolTip(), HVBrandLinkText::labelKey());
    EXPECT_EQ(button->accessibilityHelp(), HVBrandLinkText::helpKey());
    EXPECT_TRUE(button->title().empty());
    // The pointer over the link shows the pointing hand; beside it, the arrow.
    platform::UITestDriver person(*panel);
    // The button's corner is at 10, 10: this point lies 2 inside it, and 5, 5 lies outside.
    person.moveTo({ 12, 12 });
    EXPECT_EQ(panel->currentCursor(), platform::Cursor::pointingHand);
    person.moveTo({ 5, 5 });
    EXPECT_EQ(panel->currentCursor(), platform::Cursor::arrow);

    EXPECT_TRUE(person.pressAt({ 160, 60 }));
    EXPECT_EQ(panel->firstResponder(), button.get()) << "a press takes the focus";
    EXPECT_EQ(presses, 0) << "the click comes with the release";
    person.releaseAt({ 160, 60 });
    EXPECT_EQ(presses, 1);
    // Reaches the button because the press above made it first responder. Without that focus the
    // key would have no link to act on.
    EXPECT_TRUE(panel->sendEvent(platform::KeyEvent::named(platform::Key::space)));
    EXPECT_EQ(presses, 2);

    // In the button's own coordinates, 3 in from each side: 300 − 6 = 294 and 100 − 6 = 94. The
    // path drawn for the ring must fill the same rectangle as the bounds announced for it.
    EXPECT_EQ(button->focusRingMaskBounds(), (platform::Rect { 3, 3, 294, 94 }));
    const auto ring = button->focusRingPath().boundingBox();
    EXPECT_EQ(ring, (platform::Rect { 3, 3, 294, 94 }));

    // The artwork never takes a click nor is announced: the button is.
    EXPECT_EQ(panel->hitTest({ 160, 60 }), button.get());
    ASSERT_NE(button->artwork(), nullptr);
    EXPECT_FALSE(button->artwork()->isAccessibilityElement());
    EXPECT_FALSE(button->artwork()->wordmark()->isAccessibilityElement());
}

// At the foot of a scrolled column, below what shows, the link scrolls into
// view when the keyboard's focus comes to it.
TEST_F(BrandLinkTest, FocusingTheLinkScrollsItIntoView)
{
    auto button = placedButton({});
    auto scroll = std::make_shared<platform::ScrollView>(platform::Rect { 0, 0, 320, 120 });
    auto column = std::make_shared<platform::View>(platform::Rect { 0, 0, 320, 600 });
    scroll->setDocumentView(column);
    // Heights count upwards from the foot of the column. The link covers 20 to 84, while the
    // window of 120 shows 480 to 600 after the scroll below.
    button->setFrame({ 10, 20, 300, 64 });
    column->addSubview(button);
    scroll->scrollToPoint({ 0, 480 }); // the column's top shows
    panel->setContentView(scroll);
    // The middle of the link, 10 + 150 and 20 + 32. If it showed already, the rest would prove
    // nothing.
    ASSERT_FALSE(scroll->documentVisibleRect().contains({ 160, 52 }));

    EXPECT_TRUE(panel->sendEvent(platform::KeyEvent::named(platform::Key::tab)));
    EXPECT_EQ(panel->firstResponder(), button.get());
    const platform::Rect shown = scroll->documentVisibleRect();
    // Both edges are checked, so the whole link from 20 to 84 has to show and not just a part of
    // it.
    EXPECT_LE(shown.minY(), 20);
    EXPECT_GE(shown.maxY(), 84);
}

TEST_F(BrandLinkTest, ADisabledLinkRefusesClicksAndFocusAndFadesItsArtwork)
{
    int presses = 0;
    HVLinkedWordmarkEnvironment environment;
    environment.isEnabled = false;
    auto button = placedButton({ std::nullopt, [&](const std::string&) {
                                    // Counts and refuses, so a visit that got through would show
                                    // twice: as a press and as a failure in the log.
                                    ++presses;
                                    return false;
                                } },
        environment);
    platform::UITestDriver person(*panel);
    EXPECT_FALSE(person.clickAt({ 160, 60 }));
    // Called directly, past the pointer, to show that the button itself refuses and not just the
    // way a click reaches it.
    button->visitWebsite();
    EXPECT_FALSE(panel->makeFirstResponder(button.get()));
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(failureLines(), 0u);
    // The attempted click above left the pointer at 160, 60, over the link.
    EXPECT_EQ(panel->currentCursor(), platform::Cursor::arrow) << "no hand over a disabled link";
    EXPECT_DOUBLE_EQ(button->artwork()->wordmark()->alphaValue(), 0.5);
}

TEST_F(BrandLinkTest, UpdatesFollowTheEnvironmentWithOneHost)
{
    const HVLinkedWordmark linked({}, { 7, 85 }, stillMotion, true, aboutInsets);
    auto button = linked.makeNSView({});
    button->setFrame({ 0, 0, 300, 100 });
    // Kept as plain addresses to compare after the update: equal addresses mean that the views
    // were changed in place and not made anew. They are not used after the dismantling below.
    auto* host = button->artwork();
    auto* wordmark = host->wordmark();
    EXPECT_EQ(button->appearanceName(), "NSAppearanceNameAqua");
    EXPECT_FALSE(wordmark->appearance().dark);
    EXPECT_EQ(wordmark->configuration(), HVRainbowAuroraGlassConfiguration(7, 85));
    EXPECT_EQ(wordmark->motion(), stillMotion);

    HVLinkedWordmarkEnvironment dark;
    dark.colorScheme = platform::ColorScheme::dark;
    linked.updateNSView(*button, dark);
    EXPECT_EQ(button->appearanceName(), "NSAppearanceNameDarkAqua");
    EXPECT_EQ(button->artwork(), host) << "the host is made once";
    EXPECT_EQ(host->wordmark(), wordmark) << "the aurora wordmark, and with it its clock, lives across updates";
    EXPECT_TRUE(host->wordmark()->appearance().dark);
    EXPECT_EQ(button->subviews().size(), 1u);
    EXPECT_EQ(host->wordmark()->frame(), (platform::Rect { 18, 12, 264, 76 })) << "inside the artwork insets";

    // A view of another type than the button; the update has to accept it without doing anything.
    platform::View other;
    linked.updateNSView(other, dark); // left alone
    HVLinkedWordmark::dismantleNSView(*button);
    EXPECT_EQ(button->artwork(), nullptr);
    EXPECT_TRUE(button->subviews().empty());
    EXPECT_FALSE(button->link().onActivate);
    EXPECT_FALSE(button->link().language);
}

// The English text is itself the key, so a lookup in English returns what was asked for. "de-AT"
// has to find the German table, and "ja", which has none, ends at the key.
TEST(HVBrandLinkText, TheBuildsTablesHoldBothKeysInEnglishAndGerman)
{
    EXPECT_EQ(HVBrandLinkText::labelKey(), "Visit " + HVBrandLinkText::hostName(build::MakerWebsiteURL));
    EXPECT_EQ(HVBrandLinkText::helpKey(), "Opens " + std::string(build::MakerWebsiteURL) + " in your default browser.");
    const auto bundle = HVBrandLinkText::bundle();
    ASSERT_NE(bundle, nullptr);
    const auto host = HVBrandLinkText::hostName(build::MakerWebsiteURL);
    EXPECT_EQ(HVBrandLinkText::text(HVBrandLinkText::labelKey(), "en"), HVBrandLinkText::labelKey());
    EXPECT_EQ(HVBrandLinkText::text(HVBrandLinkText::labelKey(), "de"), host + " besuchen");
    EXPECT_EQ(HVBrandLinkText::text(HVBrandLinkText::helpKey(), "de-AT"),
        "Öffnet " + std::string(build::MakerWebsiteURL) + " in Ihrem Standardbrowser.");
    EXPECT_EQ(HVBrandLinkText::text(HVBrandLinkText::helpKey(), "ja"), HVBrandLinkText::helpKey()) << "English when no table fits";
}

TEST(HVBrandLinkText, HostNames)
{
    EXPECT_EQ(HVBrandLinkText::hostName("https://www.halvorn.example"), "www.halvorn.example");
    EXPECT_EQ(HVBrandLinkText::hostName("https://halvorn.example/screensavers?x=1"), "halvorn.example");
    EXPECT_EQ(HVBrandLinkText::hostName("https://user@halvorn.example:8443/"), "halvorn.example");
}

// A framework folder whose German table lacks the help key and whose French
// folder holds no table: each missing text is the English key.
TEST(HVBrandLinkText, MissingTablesFoldersAndKeysShowTheEnglishKey)
{
    platform::testing::TemporaryDirectory fixture;
    std::filesystem::create_directories(fixture / "de.lproj");
    std::filesystem::create_directories(fixture / "fr.lproj");
    // Holds the label alone, so the same German table serves for a key that is found and one that
    // is not.
    platform::testing::writeFile(fixture / "de.lproj" / "BrandLinks.strings",
        "\"" + HVBrandLinkText::labelKey() + "\" = \"Zur Website\";\n");
    HVBrandingResources::setResourceDirectoryOverride(fixture.path().string());
    struct Case {
        std::optional<std::string> language;
        const std::string& key;
        std::string expected;
    };
    const Case cases[] {
        { "de", HVBrandLinkText::labelKey(), "Zur Website" },
        { "de", HVBrandLinkText::helpKey(), HVBrandLinkText::helpKey() },
        { "fr", HVBrandLinkText::labelKey(), HVBrandLinkText::labelKey() },
    };
    // Not fatal on purpose of the lines below: an assertion would leave the test early and skip
    // the removal of the overrides.
    for (const auto& c : cases)
        EXPECT_EQ(HVBrandLinkText::text(c.key, c.language), c.expected) << c.language.value_or("none") << " " << c.key;
    // Without a language the lookup goes by the user's list. "de-CH" comes first and has no folder
    // of its own, so it has to settle for "de".
    platform::Locale::setPreferredLanguagesOverride(std::vector<std::string> { "de-CH", "en" });
    EXPECT_EQ(HVBrandLinkText::text(HVBrandLinkText::labelKey(), std::nullopt), "Zur Website") << "the user's languages";
    platform::Locale::setPreferredLanguagesOverride(std::nullopt);
    // Both overrides hold for the whole process; left in place, they would send later lookups to
    // this fixture's folder.
    HVBrandingResources::setResourceDirectoryOverride(std::nullopt);
}

// A link made to follow the place it is shown in takes that place's look,
// contrast and reading direction, there and on every later change: shown
// and then switched, it draws as a link shown in the new state from the
// start. Its insets keep their leading and trailing sides.
TEST(BrandLinkPlacement, TheLinkFollowsThePlaceItIsShownIn)
{
    platform::RunLoop::resetMain();
    // Leading 30 and trailing 6 are unequal, so a mirrored layout can be told from a plain one.
    const platform::DirectionalEdgeInsets lopsided { 12, 30, 12, 6 };
    const HVLinkedWordmark linked({}, { 7, 85 }, { false, true, false }, true, lopsided);
    struct Place {
        std::unique_ptr<platform::Panel> panel = std::make_unique<platform::Panel>(platform::Rect { 0, 0, 320, 120 });
        std::shared_ptr<platform::View> content = std::make_shared<platform::View>();
        std::shared_ptr<HVBrandWebsiteButton> button;
        explicit Place(const HVLinkedWordmark& linked)
            : button(linked.makeNSView())
        {
            button->setFrame({ 10, 10, 300, 100 });
            content->addSubview(button);
            panel->setContentView(content);
            panel->makeKeyAndOrderFront();
        }
        std::vector<std::uint8_t> picture() const
        {
            // Draws what is outstanding first. The bitmap could otherwise still show the state
            // before the change.
            panel->displayIfNeeded();
            return panel->bitmap()->makeImage().pixels();
        }
    };
    struct Case {
        const char* what;
        // One function for both places, so the switched link and the fresh one go through exactly
        // the same change.
        std::function<void(Place&)> change;
        const char* appearance;
        bool rightToLeft;
    };
    const Case cases[] {
        { "a dark window", [](Place& place) { place.panel->setAppearance(platform::ColorScheme::dark); }, "NSAppearanceNameDarkAqua", false },
        { "increased contrast", [](Place& place) { place.content->setEnvironmentOverrides({ .increaseContrast = true }); }, "NSAppearanceNameAqua", false },
        { "right to left", [](Place& place) { place.content->setUserInterfaceLayoutDirection(platform::UserInterfaceLayoutDirection::rightToLeft); },
            "NSAppearanceNameAqua", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Place live(linked);
        // Makes the link draw once in its old state, so that the change meets a link with
        // something already drawn to replace.
        const auto before = live.picture();
        EXPECT_EQ(live.button->artwork()->wordmark()->frame().minX(), 30);
        c.change(live);
        const auto switched = live.picture();
        // Changed before its first picture is taken, so nothing drawn in the old state can remain
        // in it.
        Place fresh(linked);
        c.change(fresh);
        EXPECT_EQ(switched, fresh.picture());
        // Guards the comparison above: if the change had no effect at all, both pictures would
        // agree as well.
        EXPECT_NE(before, switched);
        EXPECT_EQ(live.button->appearanceName(), c.appearance);
        EXPECT_EQ(live.button->artwork()->rootView().environment, live.button->environment());
        // Measured from the left edge: the leading inset of 30 when reading left to right, the
        // trailing one of 6 when the sides are swapped.
        EXPECT_EQ(live.button->artwork()->wordmark()->frame().minX(), c.rightToLeft ? 6 : 30) << "the leading inset";
    }
    platform::RunLoop::resetMain();
}

} // namespace

} // namespace HVBrandLinkTests
