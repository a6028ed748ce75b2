/*
 * Drives a saver view through its life with scripted renderers, a fake clock and a real window,
 * and checks what it counts, draws, reports and redraws. The fixture owns the clock value, and a
 * helper runs one host callback and then moves that clock on, so timing is exact and nothing
 * sleeps. A start needs a window and opens a wordmark entrance: a delay, then seven seconds of
 * overlay, with callbacks at 30 a second until it ends. A view already running ignores a further
 * start, so tests that want a second entrance stop the view first. The later tests compare bitmaps
 * to see that partial redraws leave the same pixels as a whole redraw.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/Ice/HVAnimatedIceWordmark.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Ice/IceAnimationArtwork.h"
#include "HVCoreScreenSaver/Runtime/HVSaverDiagnosticRouter.h"
#include "HVCoreScreenSaver/Runtime/HVSaverView.h"
#include "HVCoreScreenSaver/Runtime/HVSaverWordmarkOverlay.h"
#include "Platform/Foundation/Process.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/RecordingGraphicsContext.h"
#include "Platform/UI/DirtyRects.h"
#include "Platform/UI/Window.h"
#include "tests/HVCoreScreenSaver/TestSupport.h"

#include <gtest/gtest.h>
#include <cmath>

namespace HVSaverViewTests {

using namespace hv;
using platform::Rect;

namespace {

// Records its calls and draws nothing, so any picture in the window comes from the view's own fill
// or the wordmark overlay.
class ScriptedRenderer : public HVSaverRenderer {
public:
    explicit ScriptedRenderer(std::int64_t rate) : rate(rate) {}
    std::int64_t framesPerSecond() const override { return rate; }
    void render(Rect in, const HVFrame& frame) override
    {
        renderedRects.push_back(in);
        renderedFrames.push_back(frame);
    }
    void reset() override { ++resets; }

    // Left writable so that a test can change the rate after the view was made.
    std::int64_t rate;
    int resets = 0;
    std::vector<Rect> renderedRects;
    std::vector<HVFrame> renderedFrames;
};

// Records the two hooks in place of acting on them, which lets a test tell that a hook did not run
// at all.
class ScriptedSaverView : public HVSaverView {
public:
    using HVSaverView::HVSaverView;
    void animationDidAdvance(const HVFrame& frame) override { advanced.push_back(frame); }
    void applyOptions() override { ++applies; }
    std::vector<HVFrame> advanced;
    int applies = 0;
};

class SaverViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The source reads the fixture's clock through this, so TearDown has to take it out before
        // the fixture is destroyed.
        platform::setSystemUptimeSource([this] { return now; });
        // The registry outlives a single test; it is emptied here and again in TearDown so that a
        // receiver from one test cannot collect events in another.
        HVSaverDiagnosticRouter::resetRegistryForTesting();
        // Forces the answer to yes, so the entrance runs its full timeline even in a build that
        // has no artwork. Tests of the missing case set it to false before they start the view.
        HVSaverView::setWordmarkArtworkAvailableForTesting(true);
        test::SaverBundleFixture fixture;
        fixture.infoPlistDictBody = test::plistString("CFBundleIdentifier", "com.halvorn.test.view") + test::plistString("CFBundleVersion", "7");
        bundle = fixture.write(directory.path());
        context = HVSaverContext::make(bundle);
        // A fatal failure in SetUp makes the test framework skip the test body, so makeView can
        // dereference the context without asking again.
        ASSERT_TRUE(context);
    }
    void TearDown() override
    {
        platform::setSystemUptimeSource(nullptr);
        HVSaverView::setWordmarkArtworkAvailableForTesting(std::nullopt);
        HVSaverDiagnosticRouter::resetRegistryForTesting();
    }

    // Replaces live and capture on each call, so the two fields belong to the view made last. The
    // closing 42 is the seed that tests find again in the frames. With inWindow false the window
    // holds no reference and the caller's pointer keeps the view alive.
    std::shared_ptr<ScriptedSaverView> makeView(std::int64_t rate, bool inWindow = true)
    {
        live = std::make_shared<ScriptedRenderer>(rate);
        capture = std::make_shared<ScriptedRenderer>(rate);
        auto view = HVSaverView::make<ScriptedSaverView>(Rect { 0, 0, 200, 100 }, false, *context, live, capture, 42);
        if (inWindow)
            window.setContentView(view);
        return view;
    }

    // One host callback at the current time, then the clock moves on by the
    // interval the view asked for.
    void callback(HVSaverView& view)
    {
        // Read before the callback because the callback may change it: the one that ends an
        // entrance goes from 1/30 back to the renderer's interval, yet the clock must still move
        // by the 1/30 that was in force.
        const double interval = view.animationTimeInterval();
        view.animateOneFrame();
        now += interval;
    }

    test::TemporaryDirectory directory;
    std::shared_ptr<platform::Bundle> bundle;
    std::optional<HVSaverContext> context;
    platform::Window window { Rect { 0, 0, 200, 100 } };
    std::shared_ptr<ScriptedRenderer> live;
    std::shared_ptr<ScriptedRenderer> capture;
    // Starts away from zero, so a start time of 100 can be told from a field that was never set.
    double now = 100;
};

} // namespace

TEST_F(SaverViewTest, InitialStateAndIntervalFollowTheRendererRate)
{
    struct Case {
        std::int64_t rate;
        double interval;
    };
    // A positive rate gives its reciprocal, so 10 gives 0.1. Zero and negative rates fall back to
    // one second, which avoids a division by zero and a negative interval.
    for (auto c : { Case { 30, 1.0 / 30 }, Case { 10, 0.1 }, Case { 1, 1.0 }, Case { 0, 1.0 }, Case { -4, 1.0 } }) {
        auto view = makeView(c.rate, false);
        EXPECT_EQ(view->animationTimeInterval(), c.interval) << c.rate;
        EXPECT_EQ(view->frameIndex(), 0u);
        EXPECT_FALSE(view->isActive());
        EXPECT_EQ(view->wordmarkRun().phase, "stopped");
        EXPECT_TRUE(view->hasConfigureSheet());
        EXPECT_TRUE(view->optionsShowsCollectionIcon());
        ASSERT_TRUE(view->optionsFooterLink());
        EXPECT_FALSE(view->optionsFooterLink()->language);
    }
    // A frame with a width that is not a number yields no view. The extra parentheses keep the
    // commas of the template call from splitting the macro's argument.
    EXPECT_FALSE((HVSaverView::make<ScriptedSaverView>(Rect { 0, 0, NAN, 10 }, false, *context, live, capture, 1)));
}

TEST_F(SaverViewTest, StartWithoutAWindowDoesNothingUntilTheViewHasOne)
{
    auto view = makeView(10, false);
    view->startAnimation();
    EXPECT_FALSE(view->isActive());
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(view->wordmarkRun().starts, 0);
    // The refused start leaves the renderer's own interval in place; only an accepted start raises
    // it to 1/30, as checked further down.
    EXPECT_EQ(view->animationTimeInterval(), 0.1);

    window.setContentView(view);
    view->startAnimation();
    EXPECT_TRUE(view->isActive());
    EXPECT_TRUE(view->isAnimating());
    EXPECT_EQ(view->wordmarkRun().phase, "waiting");
    EXPECT_EQ(view->animationTimeInterval(), 1.0 / 30);
}

TEST_F(SaverViewTest, SecondStartChangesNothing)
{
    auto view = makeView(10);
    view->startAnimation();
    const double delay = view->wordmarkRun().delay;
    // Moves the clock so that a second start that did take effect would show up as a began of 101.
    now += 1;
    view->startAnimation();
    EXPECT_EQ(view->wordmarkRun().starts, 1);
    EXPECT_EQ(view->wordmarkRun().delay, delay);
    EXPECT_EQ(view->wordmarkRun().began, 100);
}

TEST_F(SaverViewTest, StopBeforeStartStopsTheEntranceAndRestoresTheRendererRate)
{
    auto view = makeView(10);
    // Changed after the view was made with 10. The expected 1/20 shows that stopping asks the
    // renderer for its rate again and does not restore a remembered interval.
    live->rate = 20;
    view->stopAnimation();
    EXPECT_EQ(view->wordmarkRun().phase, "stopped");
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(view->animationTimeInterval(), 1.0 / 20);
}

TEST_F(SaverViewTest, EntranceRaisesTheCallbackRateShowsTheOverlayAndEnds)
{
    auto view = makeView(10);
    view->startAnimation();
    const double delay = view->wordmarkRun().delay;
    std::string pattern;
    bool sawOverlay = false;
    while (view->wordmarkRun().phase == "waiting" || view->wordmarkRun().phase == "playing") {
        const auto before = view->frameIndex();
        EXPECT_EQ(view->animationTimeInterval(), 1.0 / 30);
        callback(*view);
        // Notes for the first nine callbacks whether the frame index moved. At 30 callbacks a
        // second and 10 frames a second a frame is due after 3/30 = 0.1 s, hence two zeros and
        // then a one.
        if (pattern.size() < 9)
            pattern += view->frameIndex() > before ? '1' : '0';
        if (view->wordmarkOverlay()) {
            sawOverlay = true;
            // The point lies inside the 200 by 100 view, so a miss means the overlay lets events
            // through to what is below it.
            EXPECT_FALSE(view->wordmarkOverlay()->hitTest({ 50, 50 }));
            // The overlay has to be the last subview to be drawn on top of the others.
            EXPECT_EQ(view->subviews().back(), view->wordmarkOverlay());
        }
        // Bounds the loop: the entrance lasts the delay plus 7 seconds, and one more second is
        // allowed before the test gives up.
        ASSERT_LT(now, 100 + delay + 8) << "the entrance must end";
    }
    EXPECT_EQ(pattern, "001001001"); // every third callback during the entrance
    EXPECT_TRUE(sawOverlay);
    EXPECT_EQ(view->wordmarkRun().phase, "finished");
    EXPECT_FALSE(view->wordmarkOverlay());
    // The helper has already moved the clock past the last callback, so one interval is taken off
    // to get the time at which the entrance ended. It must not have ended early.
    EXPECT_GE(now - 1.0 / 30, 100 + delay + 7 - 1e-9);
    EXPECT_EQ(view->animationTimeInterval(), 0.1);
}

TEST_F(SaverViewTest, MissingArtworkSendsOneEventPerStartAndEndsTheEntrance)
{
    HVSaverView::setWordmarkArtworkAvailableForTesting(false);
    auto receiver = std::make_shared<test::RecordingReceiver>();
    // Registered under the identity of the fixture's bundle, the same bundle the view's context
    // was made from, so the view's events reach this receiver.
    test::registerThroughRuntime(test::registration(1, HVSaverDiagnosticRouter::identity(bundle), platform::ObjectRef(receiver)));

    auto view = makeView(10);
    for (int start = 1; start <= 2; ++start) {
        view->startAnimation();
        // The cap of 200 callbacks, about 6.7 seconds of clock time, keeps a run that never ends
        // from hanging the test; the check after the loop then fails.
        for (int i = 0; i < 200 && view->wordmarkRun().needsAnimationCallbacks(); ++i)
            callback(*view);
        EXPECT_FALSE(view->wordmarkRun().needsAnimationCallbacks());
        EXPECT_EQ(view->wordmarkRun().phase, "stopped");
        EXPECT_FALSE(view->wordmarkOverlay());
        EXPECT_EQ(view->animationTimeInterval(), 0.1);
        // One event after the first round and two after the second. This is fatal because the code
        // after the loop reads the first event.
        ASSERT_EQ(receiver->events.size(), static_cast<std::size_t>(start));
        // The entrance is over but the view is still active, and without this stop the next start
        // would be ignored and send no event.
        view->stopAnimation();
    }
    const auto& event = receiver->events.front();
    EXPECT_EQ(*event.find("reason"), platform::Value("wordmarkArtworkUnavailable"));
    EXPECT_EQ(*event.find("category"), platform::Value("rendering"));
    EXPECT_EQ(*event.find("resource"), platform::Value("Halvorn-ice"));
    EXPECT_EQ(*event.find("action"), platform::Value("omit-decorative-entrance"));
    EXPECT_EQ(*event.find("detail"), platform::Value(""));
    EXPECT_EQ(*event.find("code"), platform::Value(0));
}

TEST_F(SaverViewTest, FrameIndexContinuesAcrossStopAndStartAndRestartsAtOne)
{
    // A rate of 30 equals the callback rate of the entrance, so each callback gives one frame even
    // while the entrance is waiting.
    auto view = makeView(30);
    view->startAnimation();
    for (int i = 0; i < 5; ++i)
        callback(*view);
    EXPECT_EQ(view->frameIndex(), 5u);
    view->stopAnimation();
    callback(*view); // an inactive view ignores the timer
    EXPECT_EQ(view->frameIndex(), 5u);
    view->startAnimation();
    callback(*view);
    EXPECT_EQ(view->frameIndex(), 6u);
    ASSERT_FALSE(view->advanced.empty());
    EXPECT_EQ(view->advanced.back().index, 6u);
    EXPECT_EQ(view->advanced.back().rate, 30);
    EXPECT_EQ(view->advanced.back().seed, 42u);

    // Sets the count back to zero and resets the live renderer alone. Leaving the window does the
    // reverse: it keeps the count and resets both renderers.
    view->restartRenderer();
    EXPECT_EQ(view->frameIndex(), 0u);
    EXPECT_EQ(live->resets, 1);
    EXPECT_EQ(capture->resets, 0);
    EXPECT_EQ(view->wordmarkRun().phase, "waiting"); // the entrance is not touched
    callback(*view);
    EXPECT_EQ(view->advanced.back().index, 1u);
}

TEST_F(SaverViewTest, ZeroRateAdvancesOneFramePerSecondCallback)
{
    // Without artwork the entrance ends with no overlay, which brings the callback interval back
    // to the renderer's own sooner than a full entrance would.
    HVSaverView::setWordmarkArtworkAvailableForTesting(false);
    auto view = makeView(0);
    view->startAnimation();
    for (int i = 0; i < 400 && view->wordmarkRun().needsAnimationCallbacks(); ++i)
        callback(*view);
    // Fatal, because the count below only means one frame per second if the two callbacks really
    // are a second apart.
    ASSERT_EQ(view->animationTimeInterval(), 1.0);
    const auto before = view->frameIndex();
    callback(*view);
    callback(*view);
    EXPECT_EQ(view->frameIndex(), before + 2);
}

// An interval set from outside that is not a number once must not stop the
// picture: the view sets its own interval again and frames keep coming.
TEST_F(SaverViewTest, OneUnusableIntervalDoesNotFreezeThePicture)
{
    HVSaverView::setWordmarkArtworkAvailableForTesting(false);
    auto view = makeView(30);
    view->startAnimation();
    for (int i = 0; i < 400 && view->wordmarkRun().needsAnimationCallbacks(); ++i)
        callback(*view);
    view->setAnimationTimeInterval(std::nan(""));
    // Called directly and not through the helper, which would add the unusable interval to the
    // clock and leave the clock itself not a number for the rest of the test.
    view->animateOneFrame();
    EXPECT_EQ(view->animationTimeInterval(), 1.0 / 30);
    // Read after the odd callback, so the test leaves open whether that callback itself gave a
    // frame.
    const auto before = view->frameIndex();
    callback(*view);
    callback(*view);
    EXPECT_EQ(view->frameIndex(), before + 2);
}

TEST_F(SaverViewTest, LeavingTheWindowStopsAndResetsBothRenderers)
{
    auto view = makeView(30);
    view->startAnimation();
    for (int i = 0; i < 3; ++i)
        callback(*view);
    // Takes the view out of the window while the local pointer keeps it alive for the checks.
    window.setContentView(nullptr);
    EXPECT_FALSE(view->isActive());
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(view->wordmarkRun().phase, "stopped");
    EXPECT_EQ(live->resets, 1);
    EXPECT_EQ(capture->resets, 1);
    EXPECT_EQ(view->frameIndex(), 3u);
}

TEST_F(SaverViewTest, DrawingFillsBlackThenRendersTheCurrentFrame)
{
    auto view = makeView(24);
    // Hides the fixture's context of the same name within this test.
    platform::RecordingGraphicsContext context;
    {
        // Makes the recording context current for this block only; the second draw further down
        // runs after it has gone.
        platform::CurrentGraphicsContext current(&context);
        context.setCompositingOperation(platform::CompositingOperation::copy);
        view->drawRect(view->bounds());
    }
    auto fills = context.operations(platform::RecordedOperation::Kind::fillRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, view->bounds());
    EXPECT_EQ(fills[0].fillColor, platform::Color::black());
    EXPECT_EQ(fills[0].compositingOperation, platform::CompositingOperation::copy);
    ASSERT_EQ(live->renderedFrames.size(), 1u);
    // No callback has run, so the frame drawn is number 0: drawing shows the current frame and
    // does not advance it.
    EXPECT_EQ(live->renderedFrames[0].index, 0u);
    EXPECT_EQ(live->renderedFrames[0].rate, 24);
    EXPECT_EQ(live->renderedFrames[0].seed, 42u);
    EXPECT_EQ(live->renderedRects[0], view->bounds());
    // Drawing in the window goes to the live renderer; the capture renderer is not asked.
    EXPECT_TRUE(capture->renderedFrames.empty());

    // Without a context the renderer still gets its call.
    view->drawRect(view->bounds());
    EXPECT_EQ(live->renderedFrames.size(), 2u);
}

TEST_F(SaverViewTest, OptionsChangeWithoutAPanelDoesNothing)
{
    auto view = makeView(30);
    view->startAnimation();
    callback(*view);
    view->optionsDidChange();
    EXPECT_EQ(view->applies, 0);
    EXPECT_EQ(view->frameIndex(), 1u);
    EXPECT_EQ(live->resets, 0);
}

TEST_F(SaverViewTest, HostSelectorsReachTheView)
{
    auto view = makeView(30);
    auto& runtime = platform::Runtime::shared();
    EXPECT_TRUE(runtime.classDerives(HVSaverView::className, platform::ScreenSaverView::className));
    // Starts the view by selector name, the way a host does, and must have the same effect as the
    // direct call.
    ASSERT_TRUE(runtime.perform(*view, "startAnimation"));
    EXPECT_TRUE(view->isActive());
    auto description = runtime.lookupClass(HVSaverView::className);
    ASSERT_TRUE(description);
    // The arguments carry just a frame and a flag, with no context or renderers, and creating the
    // view from them gives null.
    EXPECT_EQ(runtime.instantiate(*description, platform::ScreenSaverView::initializerArguments(Rect { 0, 0, 10, 10 }, false)), nullptr);
}

TEST_F(SaverViewTest, EntranceTimelineOfTheOverlay)
{
    auto view = makeView(10);
    view->startAnimation();
    // The clock is set by hand from here on, so each moment of the timeline is reached in a single
    // step with no callbacks between.
    const double start = now;
    const double delay = view->wordmarkRun().delay;

    now = start + delay - 1e-9; // sums of random delays are not exact; the run's test covers the bound
    view->animateOneFrame();
    EXPECT_FALSE(view->wordmarkOverlay());
    EXPECT_EQ(view->wordmarkRun().phase, "waiting");

    now = start + delay + 0.5;
    view->animateOneFrame();
    auto* overlay = dynamic_cast<HVSaverWordmarkOverlay*>(view->wordmarkOverlay().get());
    ASSERT_TRUE(overlay);
    // Progress is the time since the delay ended over the 7 seconds of the entrance, here 0.5 / 7,
    // or about 0.071.
    EXPECT_NEAR(overlay->progress(), 0.5 / 7, 1e-12);
    EXPECT_EQ(overlay->frame(), view->bounds());
    EXPECT_EQ(overlay->rootView().widthFraction(), 0.58);

    now = start + delay + 6.9;
    view->animateOneFrame();
    EXPECT_TRUE(view->wordmarkOverlay());

    now = start + delay + 7 + 1e-9; // the run's own test covers the exact bound
    view->animateOneFrame();
    EXPECT_FALSE(view->wordmarkOverlay());
    EXPECT_EQ(view->wordmarkRun().phase, "finished");
    // The overlay was the only subview, so an empty list shows that it was removed and not just
    // hidden.
    EXPECT_TRUE(view->subviews().empty());
}

TEST_F(SaverViewTest, PlayingEntranceDrawsTheWordmarkOverThePicture)
{
    if (!HVAnimatedIceWordmark::artworkAvailable())
        GTEST_SKIP() << "no ice wordmark artwork in this build";
    auto view = makeView(10);
    // Set before the plain picture is taken, since later pictures are compared with it pixel by
    // pixel and must have the same size.
    window.setContentSize({ 320, 180 });
    const auto plain = window.renderToImage();
    ASSERT_TRUE(plain);
    view->startAnimation();
    now += view->wordmarkRun().delay + 3.5; // the middle of the entrance: the wordmark at rest
    view->animateOneFrame();
    ASSERT_TRUE(view->wordmarkOverlay());
    // The pixels the wordmark's ice lights above the plain picture.
    auto lit = [&](const platform::Image& picture) {
        int count = 0;
        for (int y = 0; y < picture.pixelHeight(); ++y)
            for (int x = 0; x < picture.pixelWidth(); ++x)
                if (picture.pixelAt(x, y).b > plain->pixelAt(x, y).b + 40)
                    ++count;
        return count;
    };
    const auto withEntrance = window.renderToImage();
    ASSERT_TRUE(withEntrance);
    EXPECT_GT(lit(*withEntrance), 200);

    // The copies of the artwork kept for drawing the entrance go with it.
    const auto artwork = IceAnimationArtwork::existing();
    ASSERT_TRUE(artwork);
    // The handle from above is still held when existing() is asked again below, and that answer
    // must be empty even so.
    EXPECT_GT(artwork->drawnCopies().size(), 0u);
    // 3.5 + 4 = 7.5 seconds into the entrance, past its end at 7, so this one callback finishes
    // it.
    now += 4;
    view->animateOneFrame();
    EXPECT_FALSE(view->wordmarkOverlay());
    EXPECT_EQ(artwork->drawnCopies().size(), 0u);
    // So does the artwork, and the next start renders it again.
    EXPECT_FALSE(IceAnimationArtwork::existing());
    // The finished entrance left the view active, so it has to be stopped before a start can begin
    // a new one.
    view->stopAnimation();
    view->startAnimation();
    // The delay is read again because it belongs to the new start.
    now += view->wordmarkRun().delay + 3.5;
    view->animateOneFrame();
    ASSERT_TRUE(view->wordmarkOverlay());
    const auto again = window.renderToImage();
    ASSERT_TRUE(again);
    EXPECT_TRUE(IceAnimationArtwork::existing());
    EXPECT_GT(lit(*again), 200);
}

namespace {

// What the window's bitmap holds after its partial redraws is what drawing
// it whole gives: nothing left behind where a view drew before.
void expectWindowShowsAWholeRedraw(platform::Window& shown)
{
    // Taken before the whole redraw, so that rendering cannot influence the bitmap state under
    // test.
    const auto drawn = shown.bitmap()->makeImage();
    const auto whole = shown.renderToImage();
    ASSERT_TRUE(whole);
    ASSERT_EQ(drawn.pixelWidth(), whole->pixelWidth());
    for (int y = 0; y < drawn.pixelHeight(); ++y) {
        for (int x = 0; x < drawn.pixelWidth(); ++x) {
            // Stops at the first differing pixel and names it, where a softer check could report
            // thousands. The fatal failure leaves this helper only, so a caller inside a loop has
            // to check for it.
            ASSERT_EQ(drawn.pixelAt(x, y), whole->pixelAt(x, y)) << x << "," << y;
        }
    }
}

} // namespace

// Between two frames of a slow saver the entrance redraws only where the
// wordmark was and where it goes: the window's bitmap changes nowhere else,
// and the picture is the one a whole redraw gives (no trail of the last pose).
TEST_F(SaverViewTest, EntranceRedrawsOnlyWhereTheWordmarkWasAndGoes)
{
    if (!HVAnimatedIceWordmark::artworkAvailable())
        GTEST_SKIP() << "no ice wordmark artwork in this build";
    // One frame a second leaves some 29 callbacks between frames in which only the wordmark can
    // cause a redraw.
    auto view = makeView(1);
    window.setContentSize({ 480, 270 });
    // Draws the first full picture now, so that it does not count as damage of the entrance.
    ASSERT_TRUE(window.displayIfNeeded());
    view->startAnimation();
    int partial = 0;
    int compared = 0;
    int resting = 0;
    while (view->wordmarkRun().needsAnimationCallbacks()) {
        const auto* shown = dynamic_cast<const HVSaverWordmarkOverlay*>(view->wordmarkOverlay().get());
        // Copied before the callback, which may remove the overlay. After that, shown is only
        // tested for null and no longer dereferenced.
        const Rect before = shown ? shown->reach() : Rect {};
        const auto frame = view->frameIndex();
        callback(*view);
        const auto* overlay = dynamic_cast<const HVSaverWordmarkOverlay*>(view->wordmarkOverlay().get());
        // Skips callbacks where the overlay appears, goes away or coincides with a new frame, as
        // those may redraw more. They are still displayed, so the next callback starts with
        // nothing pending.
        if (!shown || !overlay || view->frameIndex() != frame) {
            window.displayIfNeeded();
            continue;
        }
        const double progress = (view->wordmarkRun().elapsed - view->wordmarkRun().delay) / 7;
        // This stretch is 0.18 of 7 seconds, about 1.26 s or 37 callbacks. Less one or two that
        // bring a new frame, that leaves more than the 30 asked for at the end.
        if (progress > 0.41 && progress < 0.59) {
            EXPECT_FALSE(window.needsDisplay()) << "the resting mark is drawn already, at " << progress;
            ++resting;
        }
        // Marked just before the display, so the damage read afterwards belongs to this redraw
        // alone.
        const auto mark = window.bitmap()->damageMark();
        window.displayIfNeeded();
        const auto damage = window.bitmap()->damageSince(mark);
        // Both places are needed: the old one has to be erased and the new one drawn.
        const Rect allowed = platform::uniteRects(before, overlay->reach());
        if (!damage.isEmpty()) {
            // View coordinates count upwards and pixel rows downwards, so the rows are flipped in
            // the height of 270: a reach from y 100 to 150 covers rows 120 to 170.
            const platform::PixelRect pixels { static_cast<int>(allowed.minX()), static_cast<int>(270 - allowed.maxY()), static_cast<int>(allowed.maxX()),
                static_cast<int>(270 - allowed.minY()) };
            ASSERT_TRUE(pixels.contains(damage.bounds())) << "at " << view->wordmarkRun().elapsed;
            ++partial;
        }
        // A whole comparison reads 480 by 270 pixels, so it is made at partial redraws 1, 16, 31
        // and so on. While the mark rests the count stands still, and if it stands on such a
        // number the comparison repeats.
        if (partial % 15 == 1) {
            ASSERT_NO_FATAL_FAILURE(expectWindowShowsAWholeRedraw(window)) << "at " << view->wordmarkRun().elapsed;
            ++compared;
        }
    }
    EXPECT_GT(partial, 100); // seven seconds at 30 callbacks a second, less a frame each second and the rest
    // More than 100 partial redraws pass the numbers 1, 16, 31, 46, 61, 76 and 91, so at least
    // seven comparisons are due.
    EXPECT_GT(compared, 5);
    EXPECT_GT(resting, 30);
}

// A resize redraws the whole overlay: what the last pose covered was measured
// on the old size, and the next partial redraw leaves no trail of it.
TEST_F(SaverViewTest, EntranceAfterAResizeLeavesNoTrail)
{
    if (!HVAnimatedIceWordmark::artworkAvailable())
        GTEST_SKIP() << "no ice wordmark artwork in this build";
    const auto animation = HVIceWordmarkAnimation::dropBounce; // falls a long way between the moments below
    window.setContentSize({ 480, 270 });
    // Used as the content view without a saver view around it, so progress is passed in directly
    // and no clock or random delay plays a part.
    auto overlay = std::make_shared<HVSaverWordmarkOverlay>(animation, 0.1, Rect { 0, 0, 480, 270 });
    window.setContentView(overlay);
    window.displayIfNeeded();
    // A partial redraw at the old size, so the overlay has an earlier pose to clear when the size
    // changes.
    overlay->update(animation, 0.12);
    window.displayIfNeeded();
    window.setContentSize({ 400, 300 });
    window.displayIfNeeded(); // the last moment on the new size
    // The window has resized its content view; without that the step below would not test a
    // changed size.
    ASSERT_EQ(overlay->bounds().size, (platform::Size { 400, 300 }));
    // Moves the mark on from 0.12 in one step, so a leftover of the earlier pose would lie apart
    // from the new one and show in the comparison.
    overlay->update(animation, 0.2);
    window.displayIfNeeded();
    expectWindowShowsAWholeRedraw(window);
}

} // namespace HVSaverViewTests
