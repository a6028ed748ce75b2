/*
 * Checks the two diagnostic snapshots a saver view gives when asked by selector name: one on its
 * running state, one on its About window. The fixture replaces the system uptime with a variable,
 * so the wordmark entrance moves on only when a test simulates host callbacks. The tests drive the
 * view or its presenter into a state, take a snapshot and compare it with a dictionary or with the
 * live objects. Both snapshots are refused away from the main thread.
 */
#include "HVCoreScreenSaver/Capture/HVCaptureReply.h"
#include "HVCoreScreenSaver/Runtime/HVSaverProtocol.h"
#include "Platform/Foundation/Process.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/UI/Window.h"
#include "tests/HVCoreScreenSaver/CaptureTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace HVSaverProbesTests {

using namespace hv;
using platform::Value;

namespace {

using Dictionary = Value::Dictionary;

class SaverProbesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock source captures this fixture, so TearDown has to take it away again before the
        // fixture is destroyed.
        platform::setSystemUptimeSource([this] { return now; });
        HVSaverView::setWordmarkArtworkAvailableForTesting(true);
    }
    void TearDown() override
    {
        platform::setSystemUptimeSource(nullptr);
        HVSaverView::setWordmarkArtworkAvailableForTesting(std::nullopt);
    }

    Value probe(const char* selector) const
    {
        // A selector that yields no result becomes a null value, so the comparison in the test
        // fails instead of an empty optional being read.
        return platform::Runtime::shared().perform(*fixture.view, selector).value_or(Value());
    }
    Value implementation() const { return probe(HVSaverProtocol::implementationDiagnosticsSelector); }
    Value about() const { return probe(HVSaverProtocol::aboutDiagnosticsSelector); }

    // Host callbacks until the entrance leaves `phase`.
    void runWhile(const char* phase)
    {
        // The guard ends the loop if the phase never changes, and the test then fails on its next
        // expectation instead of hanging. Time moves on after each frame by the interval the view
        // asked for before it.
        for (int guard = 0; guard < 10'000 && fixture.view->wordmarkRun().phase == phase; ++guard) {
            const double interval = fixture.view->animationTimeInterval();
            fixture.view->animateOneFrame();
            now += interval;
        }
    }

    // Starts away from zero, so a raw clock reading cannot pass for an elapsed time of 0.
    double now = 50;
    test::CaptureFixture fixture;
    platform::Window window { platform::Rect { 0, 0, 200, 100 } };
};

} // namespace

TEST_F(SaverProbesTest, ANeverStartedViewOutsideAWindow)
{
    // The whole dictionary is compared, so an added or missing key fails too. The duration is
    // already 7 although the entrance has never started and its phase is "stopped".
    const Dictionary expected {
        { "frames", Value(std::uint64_t(0)) },
        { "active", false },
        { "options", false },
        { "identity", "com.halvorn.test.capture" },
        { "resourceBundle", "com.halvorn.test.capture" },
        { "size", "{200, 100}" },
        { "window", false },
        { "wordmark",
            Dictionary {
                { "animation", "" },
                { "delay", 0.0 },
                { "duration", 7.0 },
                { "elapsed", 0.0 },
                { "phase", "stopped" },
                { "starts", 0 },
                { "overlay", false },
            } },
    };
    EXPECT_EQ(implementation(), Value(expected));
}

TEST_F(SaverProbesTest, TheWordmarkEntryFollowsTheEntranceAndItsOverlay)
{
    window.setContentView(fixture.view);
    fixture.view->startAnimation();
    // The loop returns at the first phase other than "waiting", so the overlay is looked at right
    // after the entrance begins to play.
    runWhile("waiting");
    auto snapshot = implementation();
    EXPECT_EQ(*snapshot.find("active"), Value(true));
    EXPECT_EQ(*snapshot.find("window"), Value(true));
    EXPECT_EQ(*snapshot.find("wordmark")->find("phase"), Value("playing"));
    EXPECT_EQ(*snapshot.find("wordmark")->find("overlay"), Value(true));
    EXPECT_EQ(*snapshot.find("wordmark")->find("starts"), Value(1));

    runWhile("playing");
    snapshot = implementation();
    EXPECT_EQ(*snapshot.find("wordmark")->find("phase"), Value("finished"));
    EXPECT_EQ(*snapshot.find("wordmark")->find("overlay"), Value(false));
    EXPECT_EQ(*snapshot.find("frames"), Value(fixture.view->frameIndex()));
    EXPECT_GT(fixture.view->frameIndex(), 0u);
    // The same eight keys as for the view that was never started: the state changes the values,
    // not the shape of the snapshot.
    EXPECT_EQ(snapshot.dictionary()->size(), 8u);
}

TEST_F(SaverProbesTest, AboutSnapshotFollowsThePresenter)
{
    // "presented" is worked out before tabs is moved from, because the elements of a braced list
    // are evaluated from left to right. Placed after the move it could read an emptied dictionary.
    const auto withTabs = [](Dictionary tabs) {
        return Value(Dictionary {
            { "presented", !tabs.empty() },
            { "resourceBundle", "com.halvorn.test.capture" },
            { "version", "2.1" },
            { "build", "7" },
            { "tabs", std::move(tabs) },
        });
    };
    EXPECT_EQ(about(), withTabs({}));

    fixture.view->information().present(*fixture.context, std::nullopt, window, std::string("de"));
    const auto& documents = fixture.view->information().documents();
    ASSERT_EQ(documents.size(), 3u);
    Dictionary tabs;
    // The history tab appears in the snapshot as "HistoryAndCredits", which differs from its
    // enumerator, so the names are spelled out here.
    const std::pair<AboutTab, const char*> names[] { { AboutTab::overview, "Overview" }, { AboutTab::settings, "Settings" },
        { AboutTab::history, "HistoryAndCredits" } };
    for (const auto& [tab, name] : names) {
        // The expected values come from the presenter's own documents. The test checks that they
        // are passed on faithfully, not which language was found.
        const auto& document = documents.at(tab);
        tabs[name] = Dictionary {
            { "language", document.language },
            { "fallback", document.fallback },
            { "unavailable", document.unavailable },
            { "saver", document.saver },
        };
    }
    EXPECT_EQ(about(), withTabs(tabs));

    fixture.view->information().dismiss();
    EXPECT_EQ(about(), withTabs({}));
}

TEST_F(SaverProbesTest, SnapshotsAnswerOnlyOnTheMainThread)
{
    Value implementationReply;
    Value aboutReply;
    // The thread is joined at once, so both replies are complete before they are read, and no two
    // threads use the view at the same time.
    std::thread([&] {
        implementationReply = implementation();
        aboutReply = about();
    }).join();
    const Value refusal(HVCaptureReply::refusal(HVCaptureReply::Reason::wrongThread));
    EXPECT_EQ(implementationReply, refusal);
    EXPECT_EQ(aboutReply, refusal);
}

} // namespace HVSaverProbesTests
