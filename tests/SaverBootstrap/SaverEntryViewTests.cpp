// The entry view in its failsafe, in this process: a saver bundle without a
// manifest, so every view falls back with "invalidManifest".

#include "SaverBootstrap/SaverEntry/SaverEntryView.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Panel.h"
#include "Platform/UI/UITestDriver.h"
#include "SaverBootstrap/SaverEntry/FailsafeMessageLayout.h"
#include "SaverBootstrap/SaverEntry/Runtime.h"
#include "SaverBootstrap/SaverEntry/UpdatePanel.h"
#include "tests/Platform/FoundationFixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

namespace SaverEntryViewTests {

namespace {

using hv::entry::Runtime;
using hv::entry::SaverEntryView;
using hv::entry::UpdatePanel;
using platform::Value;
using platform::testing::TemporaryDirectory;
using platform::testing::writeFile;
using platform::testing::xmlPropertyList;
using ::testing::ElementsAre;

// Each test gets a saver bundle written to a temporary directory, without a manifest, and
// registers it as the entry bundle, so that SaverEntryView::make ends in its failsafe. The tests
// then drive the view as a host would: they put it in a window, start it, tick it, open its sheet
// or call its probes by name. They judge it by its accessors and by the lifecycle words it writes
// to a captured log. The log sink, the Runtime counters and the reduced motion override belong to
// the whole process, so the fixture sets them up and puts them back around each test.
const platform::Rect frame(0, 0, 640, 400);

class SaverEntryViewTest : public ::testing::Test {
protected:
    // The sink goes in first so that later log lines are captured, and the Info.plist is on disk
    // before the bundle is opened. Runtime is reset before it gets the bundle, so its counts start
    // from zero: tests expect exactly one live view or one attempt.
    void SetUp() override
    {
        platform::LogSink::setShared(capture);
        writeFile(directory / "Test.saver/Contents/Info.plist",
                  xmlPropertyList("<dict><key>CFBundleIdentifier</key><string>com.halvorn.Test</string>"
                                  "<key>CFBundleVersion</key><string>7</string><key>CFBundleName</key><string>Test</string></dict>"));
        // The table holds only updateMessage, which lets a test tell a text taken from the bundle
        // from one that fell back to its built-in value.
        writeFile(directory / "Test.saver/Contents/Resources/en.lproj/Failsafe.strings", "\"updateMessage\" = \"Update now.\";\n");
        Runtime::resetForTesting();
        Runtime::setEntryBundleForTesting(platform::Bundle::open((directory / "Test.saver").string()));
    }
    void TearDown() override
    {
        // This also runs after a fatal assertion, so a reduced motion override set halfway through
        // a test cannot leak into the next one.
        Runtime::resetForTesting();
        platform::AccessibilityDisplayOptions::setReduceMotionOverride(std::nullopt);
        platform::LogSink::resetShared();
    }

    // The lifecycle words traced since the last clear.
    std::vector<std::string> traces() const
    {
        std::vector<std::string> words;
        for (auto& entry : capture->entries()) {
            // The 7 is the length of " event=", so a line holding " event=init view" yields
            // "init". When the word ends the line, the second find gives npos; the count is then
            // huge and substr stops at the end of the text.
            auto at = entry.message.find(" event=");
            if (entry.message.starts_with("HVSaver lifecycle") && at != std::string::npos)
                words.push_back(entry.message.substr(at + 7, entry.message.find(' ', at + 7) - at - 7));
        }
        return words;
    }

    TemporaryDirectory directory;
    // GoogleTest builds a new fixture for each test, so the entries start empty and hold only what
    // that test caused.
    std::shared_ptr<platform::CaptureLogSink> capture = std::make_shared<platform::CaptureLogSink>();
};

TEST_F(SaverEntryViewTest, FallsBackWithTheBundleTextsAndTracesInit)
{
    auto view = SaverEntryView::make(frame, false);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->state(), "fallback");
    EXPECT_EQ(view->reason(), "invalidManifest");
    // The identity joins CFBundleIdentifier and CFBundleVersion from the property list in SetUp
    // with a colon.
    EXPECT_EQ(view->identity(), "com.halvorn.Test:7");
    EXPECT_EQ(view->texts().message, "Update now.");
    // A key missing from the table keeps its built-in text.
    EXPECT_EQ(view->texts().detail, "Install the latest ScreenSavers Quon, then quit and reopen System Settings.");
    EXPECT_DOUBLE_EQ(view->animationTimeInterval(), 0.1);
    EXPECT_EQ(view->instanceID().size(), 36u);
    EXPECT_EQ(Runtime::live(), 1);
    EXPECT_THAT(traces(), ElementsAre("init"));
    // This drops the only reference, so the live count must return to zero; a reference kept
    // elsewhere would show here.
    view.reset();
    EXPECT_EQ(Runtime::live(), 0);
}

TEST_F(SaverEntryViewTest, GermanTableWinsWhenGermanIsPreferred)
{
    // The German table is added after SetUp opened the bundle, so the test also relies on tables
    // being looked up when the view is made, not when the bundle is opened.
    writeFile(directory / "Test.saver/Contents/Resources/de.lproj/Failsafe.strings", "\"updateMessage\" = \"Bitte aktualisieren.\";\n\"done\" = \"Fertig\";\n");
    platform::testing::ScopedPreferredLanguages german({ "de-DE" });
    auto view = SaverEntryView::make(frame, false);
    EXPECT_EQ(view->texts().message, "Bitte aktualisieren.");
    EXPECT_EQ(view->texts().doneTitle, "Fertig");
}

TEST_F(SaverEntryViewTest, OffTheMainThreadGoesStraightToTheFailsafe)
{
    std::shared_ptr<SaverEntryView> view;
    // The join comes before any use of view, so the reference capture stays valid and the main
    // thread reads a finished result.
    std::thread([&] { view = SaverEntryView::make(frame, false); }).join();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->state(), "fallback");
    EXPECT_EQ(view->reason(), "wrongThread");
    // This is not the table's "Update now.": off the main thread the view shows built-in text. It
    // also leaves the live count, the attempts and the recorded failures untouched, which makes
    // the log line checked below the trace to look for.
    EXPECT_EQ(view->texts().message, "Please update Halvorn ScreenSavers Quon.");
    EXPECT_EQ(Runtime::live(), 0);
    EXPECT_EQ(Runtime::attempts(), 0);
    EXPECT_FALSE(Runtime::failure(view->identity()));
    // The fields are searched for separately, so their order in the line does not matter, but one
    // single entry must hold them all.
    bool reported = false;
    for (auto& entry : capture->entries())
        reported |= entry.message.starts_with("HVSaver failure") && entry.message.find("reason=wrongThread") != std::string::npos
            && entry.message.find("observed=unknown") != std::string::npos;
    EXPECT_TRUE(reported);
}

// A Failsafe table's message of megabytes, inside the table's size cap: the
// view keeps the whole text for its probes and draws a frame of the cut one.
TEST_F(SaverEntryViewTest, AMessageOfMegabytesIsDrawnCut)
{
    // The piece is 41 bytes long, so the loop stops after 102298 rounds at 4194218 bytes. The key,
    // quotes and line end add 22, which makes a file of 4194240 bytes, 64 short of 4 MiB. A longer
    // piece or key uses up that room.
    std::string message;
    while (message.size() < 4 * 1024 * 1024 - 100)
        message += "Please update Halvorn ScreenSavers Quon. ";
    writeFile(directory / "Test.saver/Contents/Resources/en.lproj/Failsafe.strings", "\"updateMessage\" = \"" + message + "\";\n");
    auto view = SaverEntryView::make(frame, false);
    // Comparing inside ASSERT_TRUE keeps a mismatch from printing both texts of megabytes.
    ASSERT_TRUE(view->texts().message == message);

    platform::RecordingGraphicsContext context(frame.size);
    {
        // The recording context is current only within this block, and drawRect, which is given no
        // context, draws into it.
        platform::CurrentGraphicsContext current(&context);
        view->drawRect(view->bounds());
    }
    auto texts = context.operations(platform::RecordedOperation::Kind::text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, hv::entry::FailsafeMessageLayout::shownText(message));
    EXPECT_TRUE(texts[0].text.ends_with("\u2026"));
    // The size counts bytes, and the closing ellipsis alone takes three of them in UTF-8.
    EXPECT_LT(texts[0].text.size(), 1500u);

    // The update panel's label shows the same cut text.
    auto sheet = view->configureSheet();
    ASSERT_TRUE(sheet);
    auto* label = platform::UITestDriver(*sheet).find<platform::Label>(UpdatePanel::messageIdentifier);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->stringValue(), texts[0].text + "\n\n" + view->texts().detail);
}

TEST_F(SaverEntryViewTest, StartsOnlyInAWindowAndOnlyOnce)
{
    auto view = SaverEntryView::make(frame, false);
    capture->clear();
    view->startAnimation();
    EXPECT_FALSE(view->isAnimating());
    auto window = std::make_shared<platform::Window>(frame);
    window->setContentView(view);
    view->startAnimation();
    view->startAnimation();
    EXPECT_TRUE(view->isAnimating());
    // Each call traces startRequested, even when nothing comes of it. The first has no window, the
    // second starts the view, and the third finds it running, so "start" appears once.
    EXPECT_THAT(traces(), ElementsAre("startRequested", "windowChanged", "startRequested", "start", "startRequested"));
}

TEST_F(SaverEntryViewTest, TicksBobTheMessageUnlessMotionIsReduced)
{
    auto view = SaverEntryView::make(frame, false);
    auto window = std::make_shared<platform::Window>(frame);
    window->setContentView(view);
    view->animateOneFrame(); // not running: nothing
    EXPECT_EQ(view->frames(), 0);
    view->startAnimation();
    view->animateOneFrame();
    EXPECT_EQ(view->frames(), 1);
    EXPECT_DOUBLE_EQ(view->phase(), 0.025);
    // With motion reduced a tick still counts as a frame, from 1 to 2, but the phase stays at the
    // 0.025 that the first tick gave it.
    platform::AccessibilityDisplayOptions::setReduceMotionOverride(true);
    view->animateOneFrame();
    EXPECT_EQ(view->frames(), 2);
    EXPECT_DOUBLE_EQ(view->phase(), 0.025);
}

TEST_F(SaverEntryViewTest, UpdatePanelShowsTheTextsAndDoneAnswersReturn)
{
    bool done = false;
    hv::entry::FailsafeTexts texts;
    // The panel is made from default texts and a plain callback, with no view, so this test covers
    // the panel by itself.
    auto panel = UpdatePanel::make(texts, [&] { done = true; });
    EXPECT_EQ(panel->title(), "Halvorn ScreenSavers Quon");
    EXPECT_EQ(panel->contentRect(), platform::Rect(0, 0, 460, 180));
    EXPECT_EQ(panel->styleMask(), platform::WindowStyleMask::titled);
    EXPECT_FALSE(panel->isReleasedWhenClosed());
    platform::UITestDriver driver(*panel);
    auto* label = driver.find<platform::Label>(UpdatePanel::messageIdentifier);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->stringValue(), texts.message + "\n\n" + texts.detail);
    // The label leaves 24 on both sides of the 460 wide content (24 + 412 + 24). The button ends
    // at the same right margin (350 + 86 = 436) and spans 16 to 46 vertically, clear of the label,
    // which starts at 55.
    EXPECT_EQ(label->frame(), platform::Rect(24, 55, 412, 105));
    auto* button = driver.find<platform::Button>(UpdatePanel::doneIdentifier);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->title(), "Done");
    EXPECT_EQ(button->frame(), platform::Rect(350, 16, 86, 30));
    EXPECT_TRUE(driver.pressKey(platform::Key::returnKey));
    EXPECT_TRUE(done);
}

TEST_F(SaverEntryViewTest, OptionsGiveOneUpdatePanelUntilItIsClosed)
{
    auto view = SaverEntryView::make(frame, false);
    auto window = std::make_shared<platform::Window>(frame);
    window->setContentView(view);
    EXPECT_TRUE(view->hasConfigureSheet());
    auto sheet = view->configureSheet();
    ASSERT_TRUE(sheet);
    // Asking again while the panel is open must give the same object, not a second panel.
    EXPECT_EQ(view->configureSheet(), sheet);
    window->beginSheet(sheet);
    capture->clear();
    EXPECT_TRUE(platform::UITestDriver::pressKey(*window, platform::Key::returnKey));
    EXPECT_EQ(window->attachedSheet(), nullptr);
    EXPECT_EQ(view->fallbackPanel(), nullptr);
    EXPECT_THAT(traces(), ElementsAre("fallbackSheetClosed"));
    // The test still holds the old panel, so its address cannot be reused and a different pointer
    // proves a new panel.
    EXPECT_NE(view->configureSheet(), sheet);
}

TEST_F(SaverEntryViewTest, LeavingTheWindowStopsClosesAndDetaches)
{
    auto view = SaverEntryView::make(frame, false);
    auto window = std::make_shared<platform::Window>(frame);
    window->setContentView(view);
    view->startAnimation();
    window->beginSheet(view->configureSheet());
    capture->clear();
    window->setContentView(nullptr);
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(window->attachedSheet(), nullptr);
    // ElementsAre checks the order too: the animation stops and the sheet closes before the view
    // detaches, and the window change is reported last.
    EXPECT_THAT(traces(), ElementsAre("stop", "fallbackSheetClosed", "detach", "windowChanged"));
}

TEST_F(SaverEntryViewTest, APanelOutlivingItsViewClosesNothing)
{
    auto view = SaverEntryView::make(frame, false);
    // The cast is unchecked and relies on the failsafe's sheet being a Panel. The test holds this
    // reference so that the panel survives the view, and Done must then cope with the view being
    // gone.
    auto sheet = std::static_pointer_cast<platform::Panel>(view->configureSheet());
    view.reset();
    EXPECT_TRUE(sheet->sendKey(platform::Key::returnKey)); // the button still clicks, harmlessly
}

TEST_F(SaverEntryViewTest, ProbesOfAFailsafeView)
{
    auto view = SaverEntryView::make(frame, false);
    auto& runtime = platform::Runtime::shared();
    auto status = runtime.perform(*view, "hvSaverBootstrapStatusV1");
    ASSERT_TRUE(status && status->isDictionary());
    // The sizes here and in the snapshot below pin the number of keys, so adding a key to a probe
    // means changing the count as well.
    EXPECT_EQ(status->dictionary()->size(), 8u);
    EXPECT_EQ(*status->find("captureProtocol"), Value(0));
    EXPECT_EQ(*status->find("requiredGeneration"), Value("com.halvorn.savers.runtime.g1"));
    EXPECT_TRUE(status->find("residentCore")->isArray());

    auto snapshot = runtime.perform(*view, "hvSaverDiagnosticSnapshotV1");
    ASSERT_TRUE(snapshot && snapshot->isDictionary());
    EXPECT_EQ(snapshot->dictionary()->size(), 12u);
    EXPECT_EQ(*snapshot->find("state"), Value("fallback"));
    EXPECT_EQ(*snapshot->find("attempts"), Value(1));
    EXPECT_EQ(*snapshot->find("errors"), Value(1));
    EXPECT_EQ(*snapshot->find("running"), Value(false));

    // The whole dictionary is compared, so an extra or missing key in the refusal fails the test
    // as much as a wrong reason.
    const Value refusal(Value::Dictionary { { "schema", Value(1) }, { "ok", Value(false) }, { "reason", Value("captureUnavailable") } });
    EXPECT_EQ(runtime.perform(*view, "hvSaverCaptureFrameV1:", Value(Value::Dictionary {})), refusal);
    std::optional<Value> offMain;
    std::thread([&] { offMain = runtime.perform(*view, "hvSaverCaptureFrameV1:", Value(Value::Dictionary {})); }).join();
    ASSERT_TRUE(offMain);
    EXPECT_EQ(*offMain->find("reason"), Value("wrongThread"));
}

TEST_F(SaverEntryViewTest, HostCreatesItByClassNameAndMalformedArgumentsGiveNothing)
{
    auto& runtime = platform::Runtime::shared();
    auto description = runtime.lookupClass("SaverEntryView");
    ASSERT_TRUE(description);
    EXPECT_TRUE(runtime.classDerives("SaverEntryView", "ScreenSaverView"));
    auto view = runtime.instantiate(*description, platform::ScreenSaverView::initializerArguments(frame, true));
    ASSERT_TRUE(view);
    EXPECT_TRUE(runtime.perform(*view, "isPreview")->boolean().value_or(false));
    // A frame of the wrong type and, below, one with a width of -1 must both yield no object
    // instead of a view with a made-up frame.
    EXPECT_FALSE(runtime.instantiate(*description, Value(Value::Dictionary { { "frame", Value("wide") } })));
    EXPECT_FALSE(runtime.instantiate(*description, platform::ScreenSaverView::initializerArguments(platform::Rect(0, 0, -1, 10), false)));
}

} // namespace

} // namespace SaverEntryViewTests
