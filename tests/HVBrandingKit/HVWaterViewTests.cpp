/*
 * Puts a water view in a window and checks when it animates, which drops it accepts, how it sizes
 * its grid and how it reports failures. The fixture sets process-wide state before each test and
 * puts it back afterwards: the log sink, the reduce-motion override, the application and the
 * record of reported failures. Many tests take a started view from runningView, change one
 * condition and read the paused, hidden and pending-drop state at once. The tests that look at
 * presented images run the main loop until the image arrives. The last tests wrap the view in a
 * surface, which makes it on entering a window and lets it go on leaving.
 */
#include "Frameworks/HVBrandingKit/Water/HVWaterRenderer.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterSurface.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterView.h"
#include "Platform/Foundation/Log.h"
#include "Platform/GPU/GPUDrawable.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Window.h"
#include "tests/HVBrandingKit/WaterTestSupport.h"

#include <cmath>
#include <functional>
#include <limits>

namespace HVWaterViewTests {

using namespace hv;

namespace {

// The tests count on this size: at scale 0.5 it gives a grid of 100 × 50, and a mouse move to x =
// 500 is outside the view.
constexpr platform::Rect viewRect { { 0, 0 }, { 200, 100 } };

class WaterViewTest : public GPUTest {
protected:
    void SetUp() override
    {
        GPUTest::SetUp();
        platform::Application::resetForTesting();
        // Reported failures are kept per process, not per view, so those of an earlier test would
        // count towards the limit of eight and could silence a message expected here.
        HVWaterView::resetReportedFailures();
        // An explicit false, not an absent override, keeps the machine's own accessibility setting
        // from pausing the water under test.
        platform::AccessibilityDisplayOptions::setReduceMotionOverride(false);
        log = std::make_shared<platform::CaptureLogSink>();
        platform::LogSink::setShared(log);
        window = std::make_unique<platform::Window>(viewRect);
        window->makeKeyAndOrderFront();
    }

    void TearDown() override
    {
        // The window goes first, and its hold on the content view with it, while the capture sink
        // and the override are still in place.
        window.reset();
        platform::LogSink::resetShared();
        platform::AccessibilityDisplayOptions::setReduceMotionOverride(std::nullopt);
        platform::Application::resetForTesting();
        HVWaterView::resetReportedFailures();
        GPUTest::TearDown();
    }

    // A water view filling the window, started, with mouse drops as asked.
    std::shared_ptr<HVWaterView> runningView(HVWaterConfiguration configuration = {}, bool mouseDrops = true,
        HVWaterView::DiagnosticHandler handler = nullptr)
    {
        auto view = HVWaterView::make(std::move(configuration), mouseDrops, device, std::move(handler));
        // The view joins the window before it is started, because it animates only inside one.
        // Here it also takes the window's 200 × 100 size, on which the drop positions depend.
        window->setContentView(view);
        view->start();
        return view;
    }

    std::vector<std::string> loggedMessages() const
    {
        std::vector<std::string> messages;
        for (const auto& entry : log->entries())
            messages.push_back(entry.message);
        return messages;
    }

    // Shared with the global sink between SetUp and TearDown. Tests that care about level or
    // category read its entries directly, since loggedMessages keeps only the text.
    std::shared_ptr<platform::CaptureLogSink> log;
    std::unique_ptr<platform::Window> window;
};

TEST_F(WaterViewTest, ANewViewWaitsForStartAndStopKeepsItsPicture)
{
    auto view = HVWaterView::make(HVWaterConfiguration {}, false, device, nullptr);
    window->setContentView(view);
    // Paused but not hidden: waiting for start() is no failure, so the surface stays visible, just
    // as it does after stop().
    EXPECT_TRUE(view->surfaceView().isPaused());
    EXPECT_FALSE(view->surfaceView().isHidden());
    view->start();
    EXPECT_FALSE(view->surfaceView().isPaused());
    view->stop();
    EXPECT_TRUE(view->surfaceView().isPaused());
    EXPECT_FALSE(view->surfaceView().isHidden()) << "a stopped view keeps its last picture";
    EXPECT_FALSE(view->rendererFailure());
}

// Tests call this after changing the override. The value has to be in place first, because an
// observer that reads the option when the notification arrives would otherwise see the old one.
void postDisplayOptionsChange()
{
    platform::NotificationCenter::workspaceCenter().post(platform::AccessibilityDisplayOptions::didChangeNotification, nullptr);
}

// Each change of the window, the application or the display options stops a
// running water view as it happens, and the opposite change starts it again
// with its pending drops, frame time and mouse gate cleared.
TEST_F(WaterViewTest, WindowAndApplicationStatesStopAndRestartTheWater)
{
    auto& application = platform::Application::shared();
    struct Case {
        const char* what;
        std::function<void(platform::Window&)> stop;
        std::function<void(platform::Window&)> restart;
        // True only for reduced motion. The other causes pause the surface and leave its last
        // picture, ready for when the window or the application comes back.
        bool hidesPicture;
    };
    const Case cases[] {
        { "ordered out", [](auto& w) { w.orderOut(); }, [](auto& w) { w.makeKeyAndOrderFront(); }, false },
        { "miniaturized", [](auto& w) { w.miniaturize(); }, [](auto& w) { w.deminiaturize(); }, false },
        { "fully covered", [](auto& w) { w.handleScreenEvent(platform::ScreenWindowEvent::fullyObscured); },
            [](auto& w) { w.handleScreenEvent(platform::ScreenWindowEvent::partiallyObscured); }, false },
        { "application hidden", [&](auto&) { application.hide(); }, [&](auto&) { application.unhide(); }, false },
        { "reduce motion",
            [](auto&) {
                platform::AccessibilityDisplayOptions::setReduceMotionOverride(true);
                postDisplayOptionsChange();
            },
            [](auto&) {
                platform::AccessibilityDisplayOptions::setReduceMotionOverride(false);
                postDisplayOptionsChange();
            },
            true },
    };
    // Each case gets a view of its own, but the window and the application are shared. A restart
    // must therefore undo its stop completely, or the next case would begin with a paused view and
    // end at the ASSERT.
    for (const auto& c : cases) {
        auto view = runningView();
        ASSERT_FALSE(view->surfaceView().isPaused()) << c.what;
        c.stop(*window);
        EXPECT_TRUE(view->surfaceView().isPaused()) << c.what;
        EXPECT_EQ(view->surfaceView().isHidden(), c.hidesPicture) << c.what;
        // Given while the water is stopped. The check after the restart holds whether the drop was
        // refused or cleared later; what must not happen is that old drops splash when the water
        // returns.
        view->addDrop({ 10, 10 });
        c.restart(*window);
        EXPECT_FALSE(view->surfaceView().isPaused()) << c.what;
        EXPECT_FALSE(view->surfaceView().isHidden()) << c.what;
        EXPECT_TRUE(view->pendingDrops().empty()) << c.what;
        window->setContentView(nullptr);
    }
}

TEST_F(WaterViewTest, StatesOfAnotherWindowChangeNothing)
{
    auto view = runningView();
    platform::Window other(viewRect);
    // Taking key status from the view's window is part of the test: the water depends on its own
    // window being visible, not on it being key.
    other.makeKeyAndOrderFront();
    other.miniaturize();
    other.setFullyObscured(true);
    EXPECT_FALSE(view->surfaceView().isPaused());
    // A view out of every window ignores window notifications altogether.
    window->setContentView(nullptr);
    other.deminiaturize();
    EXPECT_TRUE(view->surfaceView().isPaused());
}

// Start, visibility, the enabled flag and reduced motion are separate conditions. The test takes
// them away and gives them back one at a time, without calling start() again, so the request to
// run must outlast each pause.
TEST_F(WaterViewTest, ItAnimatesOnlyWhenEnabledVisibleAndWithoutReduceMotion)
{
    auto view = runningView();
    platform::AccessibilityDisplayOptions::setReduceMotionOverride(true);
    postDisplayOptionsChange();
    EXPECT_TRUE(view->surfaceView().isPaused());
    EXPECT_TRUE(view->surfaceView().isHidden());
    platform::AccessibilityDisplayOptions::setReduceMotionOverride(false);
    postDisplayOptionsChange();
    EXPECT_FALSE(view->surfaceView().isPaused());

    // Disabling also hides the surface, whereas stop() leaves the last picture showing. That
    // enabling brings the water back is seen only further down, when the view is unhidden and
    // found running.
    view->setAnimationEnabled(false);
    EXPECT_TRUE(view->surfaceView().isPaused());
    EXPECT_TRUE(view->surfaceView().isHidden());
    view->setAnimationEnabled(true);

    view->setHidden(true);
    EXPECT_TRUE(view->surfaceView().isPaused());
    view->setHidden(false);
    EXPECT_FALSE(view->surfaceView().isPaused());

}

TEST_F(WaterViewTest, WillCloseOfAnotherWindowIsIgnoredAndItsOwnPauses)
{
    auto view = runningView();
    platform::Window other(viewRect);
    other.close();
    EXPECT_FALSE(view->surfaceView().isPaused());
    // Leaves a drop pending, so that the empty list after the close shows that closing discards
    // drops and does not merely pause the view.
    view->addDrop({ 5, 5 });
    window->close();
    EXPECT_TRUE(view->surfaceView().isPaused());
    EXPECT_TRUE(view->pendingDrops().empty());
}

TEST_F(WaterViewTest, MouseMovesPassTheGate)
{
    struct Move {
        platform::Point point;
        double time;
        bool drops;
    };
    struct Case {
        const char* name;
        double interval;
        std::vector<Move> moves;
    };
    // With no interval, three steps of 10 points make a drop at x = 50, yet fifteen steps of 1
    // point make one at x = 35, only 15 points from the last. Distance alone therefore does not
    // decide. In the third case a move of 100 points at 0.2 s is held back by the half-second
    // interval, and the one at 0.6 s passes. In the last, x = 21 is one point from the first drop
    // but counts as a first move again, because the pointer left the view in between.
    const Case cases[] = {
        { "ten points at a time: the third move is 30 points away", 0,
            { { { 20, 50 }, 0, true }, { { 30, 50 }, 0.1, false }, { { 40, 50 }, 0.2, false }, { { 50, 50 }, 0.3, true } } },
        { "one point at a time: the fifteenth move drops", 0,
            { { { 20, 50 }, 0, true }, { { 21, 50 }, 1, false }, { { 22, 50 }, 2, false }, { { 23, 50 }, 3, false }, { { 24, 50 }, 4, false },
                { { 25, 50 }, 5, false }, { { 26, 50 }, 6, false }, { { 27, 50 }, 7, false }, { { 28, 50 }, 8, false }, { { 29, 50 }, 9, false },
                { { 30, 50 }, 10, false }, { { 31, 50 }, 11, false }, { { 32, 50 }, 12, false }, { { 33, 50 }, 13, false },
                { { 34, 50 }, 14, false }, { { 35, 50 }, 15, true } } },
        { "a pause of half a second after each drop", 0.5,
            { { { 20, 50 }, 0, true }, { { 120, 50 }, 0.2, false }, { { 121, 50 }, 0.6, true } } },
        { "leaving the view starts over", 0,
            { { { 20, 50 }, 0, true }, { { 500, 50 }, 0.1, false }, { { 21, 50 }, 0.2, true } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto configuration = HVWaterConfiguration {};
        // Equal minimum and maximum leave no room for a varying interval, so the times in the
        // table decide the outcome exactly.
        configuration.minimumMouseDropInterval = configuration.maximumMouseDropInterval = c.interval;
        auto view = runningView(configuration);
        for (const auto& move : c.moves) {
            // Nothing draws during the loop, so pending drops pile up and each move is judged by
            // the growth of the list, by one or by none.
            const auto before = view->pendingDrops().size();
            window->sendMouseMoved(move.point, move.time);
            EXPECT_EQ(view->pendingDrops().size(), before + (move.drops ? 1 : 0)) << move.point.x << " at " << move.time;
        }
    }
}

TEST_F(WaterViewTest, MouseMovesDropNothingWhileMouseDropsAreOffOrTheViewIsPaused)
{
    auto view = runningView(HVWaterConfiguration {}, false);
    window->sendMouseMoved({ 20, 20 }, 0);
    EXPECT_TRUE(view->pendingDrops().empty());
    view->setMouseDropEnabled(true);
    // Same point and time as the ignored move. It still drops, so moves made while mouse drops are
    // off leave no trace in the gate.
    window->sendMouseMoved({ 20, 20 }, 0);
    EXPECT_EQ(view->pendingDrops().size(), 1u) << "one delivery per move";
    view->stop();
    // This move is 100 points from the last drop. The empty list shows both that it was refused
    // and that stop() discarded the drop already pending.
    window->sendMouseMoved({ 120, 20 }, 1);
    EXPECT_TRUE(view->pendingDrops().empty());
}

TEST_F(WaterViewTest, AddDropLandsOnTheGridWithTheConfiguredDefaults)
{
    HVWaterConfiguration configuration;
    configuration.simulationScale = 0.5;
    auto view = runningView(configuration);
    // Outside the view on both axes. x is limited to 200 and halved to 100; y is limited to 0 and,
    // as the grid counts rows from the opposite edge, becomes 50. The second drop passes 12 and
    // then 3, which HVWaterDrop holds in the reverse order.
    view->addDrop({ 400, -30 });
    view->addDrop({ 50, 50 }, 12.0f, 3.0f);
    ASSERT_EQ(view->pendingDrops().size(), 2u);
    EXPECT_EQ(view->pendingDrops()[0], (HVWaterDrop { { 100, 50 }, 9, 450 }));
    EXPECT_EQ(view->pendingDrops()[1], (HVWaterDrop { { 25, 25 }, 3, 12 }));
    // With the two drops above this makes 202 requests, of which the list holds 128. A view that
    // is not drawing cannot gather drops without bound.
    for (int i = 0; i < 200; ++i)
        view->addDrop({ 1, 1 });
    EXPECT_EQ(view->pendingDrops().size(), 128u);
}

TEST_F(WaterViewTest, TheGridFollowsTheScaleWithinItsLimits)
{
    auto view = HVWaterView::make(HVWaterConfiguration {}, false, device, nullptr);
    struct Case {
        double scale;
        platform::Size size;
        HVWaterSimulationSize expected;
    };
    // Sides are rounded to the nearest whole cell: 200.5 gives 201 and 99.4 gives 99. Negative and
    // NaN scales fall back to one cell a side, never zero. A huge square stops at 2048 a side
    // while a thin strip reaches 8192, so the limit on one side depends on the other.
    const Case cases[] = {
        { 1, { 200.5, 99.4 }, { 201, 99 } },
        { 0.75, { 560, 440 }, { 420, 330 } },
        { -2, { 100, 100 }, { 1, 1 } },
        { std::nan(""), { 100, 100 }, { 1, 1 } },
        { 1, { 1e9, 1e9 }, { 2048, 2048 } },
        { 1, { 1e9, 10 }, { 8192, 10 } },
    };
    for (const auto& c : cases) {
        auto configuration = HVWaterConfiguration {};
        configuration.simulationScale = c.scale;
        view->setConfiguration(configuration);
        EXPECT_EQ(view->simulationSize(c.size), c.expected) << c.scale << " " << c.size.width;
    }
}

TEST_F(WaterViewTest, FramesAreDrawnAndPresentedAndTheFrameRateIsClamped)
{
    HVWaterConfiguration configuration;
    // The rate becomes an integer, so values that do not fit must be limited before the
    // conversion: 1e12 gives 240, NaN gives 1, and 30.5 is rounded up to 31.
    configuration.framesPerSecond = 1e12;
    auto view = runningView(configuration);
    EXPECT_EQ(view->surfaceView().preferredFramesPerSecond(), 240);
    configuration.framesPerSecond = std::nan("");
    view->setConfiguration(configuration);
    EXPECT_EQ(view->surfaceView().preferredFramesPerSecond(), 1);
    configuration.framesPerSecond = 30.5;
    view->setConfiguration(configuration);
    EXPECT_EQ(view->surfaceView().preferredFramesPerSecond(), 31);

    view->addDrop({ 100, 50 });
    ASSERT_TRUE(runMainLoopUntil([&] { return view->surfaceView().presentedImage().has_value(); }));
    EXPECT_TRUE(view->pendingDrops().empty());
    EXPECT_EQ(view->surfaceView().presentedImage()->pixelWidth(), 200);
}

TEST_F(WaterViewTest, AFrameInFlightHoldsTheDropsAndSurvivesResizeAndColourChange)
{
    auto view = runningView();
    view->surfaceView().setPaused(false);
    view->drawFrameNow();
    // The frame is in flight: no drawable, so the next drop waits.
    view->addDrop({ 30, 30 });
    // Size and colours both change while the GPU may still be using the old frame's resources. The
    // new values must wait for a later frame without causing a renderer failure.
    view->setFrameSize({ 300, 160 });
    auto configuration = view->configuration();
    configuration.colorRamp = HVWaterColorRamp::oilslickRainbow();
    view->setConfiguration(configuration);
    // How soon the GPU finishes is a matter of timing. The drawable is read before the second
    // draw, and the waiting drop is checked only if there was none; otherwise that draw may
    // rightly have taken it.
    const bool stillInFlight = view->surfaceView().currentDrawable() == nullptr;
    view->drawFrameNow();
    if (stillInFlight) {
        EXPECT_EQ(view->pendingDrops().size(), 1u) << "no drawable: the drop waits";
    }
    ASSERT_TRUE(runMainLoopUntil([&] { return view->pendingDrops().empty() && view->surfaceView().presentedImage(); }));
    EXPECT_FALSE(view->rendererFailure());
    // The image awaited above may still be the first frame, 200 pixels wide, so the new width
    // needs a wait of its own. Reading the image here is sound because the first wait ended with
    // one present.
    ASSERT_TRUE(runMainLoopUntil([&] { return view->surfaceView().presentedImage()->pixelWidth() == 300; }));
}

TEST_F(WaterViewTest, WithoutADeviceTheFailureIsLoggedOnceAndTheWaterStaysHidden)
{
    auto view = HVWaterView::make(HVWaterConfiguration {}, true, nullptr, nullptr);
    window->setContentView(view);
    view->start();
    ASSERT_TRUE(view->rendererFailure());
    EXPECT_EQ(*view->rendererFailure(), HVWaterRendererFailure(HVWaterRendererFailure::MetalUnavailable {}));
    EXPECT_TRUE(view->surfaceView().isPaused());
    EXPECT_TRUE(view->surfaceView().isHidden());
    // The view was made, hosted and started, yet the missing device is logged once. The message
    // text keeps its detail behind a privacy mark.
    ASSERT_EQ(log->entries().size(), 1u);
    EXPECT_EQ(log->entries()[0].level, platform::LogLevel::Error);
    EXPECT_EQ(log->entries()[0].category, "water");
    EXPECT_EQ(log->entries()[0].message, "Water renderer unavailable; static branding retained: <private>");
}

TEST_F(WaterViewTest, AHandlerHearsEachFailureOnceAndResetClearsIt)
{
    std::vector<HVWaterRendererFailure> heard;
    auto view = runningView(HVWaterConfiguration {}, false, [&](const HVWaterRendererFailure& f) { heard.push_back(f); });
    // The fault plan stays in force until it is reset, so both reset() calls fail alike; the
    // handler hears the first and the repeat is dropped.
    platform::GPUFaultPlan::failAll(platform::GPUFaultKind::commandBuffer);
    view->reset();
    view->reset();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], HVWaterRendererFailure(HVWaterRendererFailure::CommandBufferUnavailable {}));
    EXPECT_TRUE(view->surfaceView().isHidden());
    EXPECT_TRUE(loggedMessages().empty()) << "a handler takes the place of the log";

    platform::GPUFaultPlan::reset();
    // A successful reset() clears the failure but does not resume drawing. start() makes the view
    // weigh its conditions again, and only then is the surface shown and running.
    view->reset();
    EXPECT_FALSE(view->rendererFailure());
    EXPECT_TRUE(view->surfaceView().isPaused()) << "it runs again only at the next re-evaluation";
    view->start();
    EXPECT_FALSE(view->surfaceView().isPaused());
    EXPECT_FALSE(view->surfaceView().isHidden());
}

TEST_F(WaterViewTest, TheLogStopsAfterEightDistinctFailures)
{
    std::vector<std::shared_ptr<HVWaterView>> views;
    for (int i = 2; i <= 11; ++i) { // views of 1 × 1 points keep their first fields
        auto view = HVWaterView::make(HVWaterConfiguration {}, false, device, nullptr);
        view->setFrameSize({ double(i), 1 });
        // Textures fail only around setConfiguration, after the view was made normally. Each width
        // gives its own message, such as 3x1, so ten views make ten distinct failures: eight are
        // logged, the ninth brings the notice of suppression and the tenth adds nothing.
        platform::GPUFaultPlan::failAll(platform::GPUFaultKind::texture);
        view->setConfiguration(HVWaterConfiguration {});
        platform::GPUFaultPlan::reset();
        ASSERT_TRUE(view->rendererFailure());
        views.push_back(view);
    }
    const auto messages = loggedMessages();
    ASSERT_EQ(messages.size(), 9u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(messages[std::size_t(i)], "Water renderer unavailable; static branding retained: <private>");
    EXPECT_EQ(messages[8], "Water diagnostics suppressed after eight distinct failures");
    EXPECT_EQ(HVWaterView::reportedFailures().size(), 8u);
    EXPECT_TRUE(HVWaterView::reportedFailures().contains("Unable to allocate HVWater height textures at 3x1."));
    EXPECT_TRUE(HVWaterView::diagnosticsSuppressed());
}

TEST_F(WaterViewTest, TheSurfaceHostsAStartedViewWhileItIsInAWindow)
{
    auto surface = std::make_shared<HVWaterSurface>(HVWaterConfiguration::pebblerun(), true);
    EXPECT_FALSE(surface->waterView());
    window->setContentView(surface);
    auto view = surface->waterView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isAnimationRequested());
    EXPECT_FALSE(view->surfaceView().isPaused());
    EXPECT_EQ(view->configuration(), HVWaterConfiguration::pebblerun());

    // The desktop asks to reduce motion while the surface is shown, and
    // stops asking.
    const auto desktopChanges = [] {
        platform::NotificationCenter::workspaceCenter().post(platform::AccessibilityDisplayOptions::didChangeNotification, nullptr);
    };
    platform::AccessibilityDisplayOptions::setReduceMotionOverride(true);
    desktopChanges();
    EXPECT_TRUE(view->surfaceView().isHidden());
    // The request made by the surface stands while reduced motion turns the enabled state off,
    // which is why the water resumes below without a new start.
    EXPECT_FALSE(view->isAnimationEnabled());
    platform::AccessibilityDisplayOptions::setReduceMotionOverride(false);
    desktopChanges();
    EXPECT_FALSE(view->surfaceView().isPaused());
    EXPECT_TRUE(view->isAnimationEnabled());

    auto configuration = surface->configuration();
    configuration.colorRamp = HVWaterColorRamp::vividRainbow();
    surface->setConfiguration(configuration);
    EXPECT_EQ(view->configuration().colorRamp, HVWaterColorRamp::vividRainbow());

    // Leaving the window withdraws the request and detaches the view as well as dropping it, so a
    // view still held elsewhere does not go on animating.
    window->setContentView(nullptr);
    EXPECT_FALSE(surface->waterView());
    EXPECT_FALSE(view->isAnimationRequested());
    EXPECT_EQ(view->superview(), nullptr);
}

// A host may ask for reduced motion for one part of its window only: the
// surface hears its own environment change, which the desktop never posts.
TEST_F(WaterViewTest, TheSurfaceFollowsReduceMotionSetAboveItWhileShown)
{
    auto host = std::make_shared<platform::View>(viewRect);
    auto surface = std::make_shared<HVWaterSurface>(HVWaterConfiguration::pebblerun(), false, viewRect);
    host->addSubview(surface);
    window->setContentView(host);
    auto view = surface->waterView();
    ASSERT_TRUE(view);
    ASSERT_FALSE(view->surfaceView().isPaused());

    // Set after the water view exists, so the surface has to follow a change and not just read the
    // value once. No notification is posted, and the desktop override stays false throughout.
    host->setEnvironmentOverrides({ .reduceMotion = true });
    EXPECT_FALSE(view->isAnimationEnabled());
    EXPECT_TRUE(view->surfaceView().isPaused());
    EXPECT_TRUE(view->surfaceView().isHidden());
    host->setEnvironmentOverrides({});
    EXPECT_TRUE(view->isAnimationEnabled());
    EXPECT_FALSE(view->surfaceView().isPaused());
    EXPECT_FALSE(view->surfaceView().isHidden());
}

} // namespace

} // namespace HVWaterViewTests
