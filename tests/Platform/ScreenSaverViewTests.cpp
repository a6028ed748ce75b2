/*
 * Checks the screen saver view's frame timer and how the view is created and called by name
 * through the runtime. The timer cases run the main loop on a virtual clock, so time passes only
 * in runFor and frame counts and times are predictable. The runtime cases build a view from a
 * class name and packed arguments, send it selectors, and confirm that a registered subclass's
 * overrides are the ones reached.
 */
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Runtime.h"
#include "Platform/Foundation/VirtualClock.h"
#include "Platform/ScreenSaver/ScreenSaverView.h"
#include "Platform/UI/GeometryValues.h"
#include "Platform/UI/Window.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace ScreenSaverViewTests {

using namespace platform;

namespace {

// Records the main-loop time of every frame; can change its interval from
// inside a frame.
class TickingView : public ScreenSaverView {
public:
    using ScreenSaverView::ScreenSaverView;

    // The time is recorded first, so switchAfter counts the current frame: with 3, the third frame
    // changes the interval. The default of 0 never matches, as at least one time has been stored
    // by then.
    void animateOneFrame() override
    {
        frameTimes.push_back(RunLoop::main().now());
        if (frameTimes.size() == switchAfter)
            setAnimationTimeInterval(switchTo);
    }

    std::vector<double> frameTimes;
    std::size_t switchAfter = 0;
    double switchTo = 0;
};

// Gives each test a main loop of its own, so a timer left by one cannot fire in the next. The
// clock starts at 50 so that absolute times are told apart from times since the start.
struct ScreenSaverViewFixture : ::testing::Test {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(50);

    void SetUp() override { RunLoop::resetMain(clock); }
    void TearDown() override { RunLoop::resetMain(); }
    void runFor(double seconds) { RunLoop::main().runUntil(clock->now() + seconds); }
};

TEST_F(ScreenSaverViewFixture, StartedViewAnimatesAtItsIntervalUntilStopped)
{
    auto view = std::make_shared<TickingView>(Rect { 0, 0, 64, 48 }, false);
    EXPECT_DOUBLE_EQ(view->animationTimeInterval(), 1.0 / 30);
    view->startAnimation();
    view->startAnimation(); // a second start adds no second timer
    EXPECT_TRUE(view->isAnimating());
    runFor(1);
    // At 1/30 of a second the 30th frame falls on the very end of the run and still counts. A
    // second timer would have doubled the number.
    EXPECT_EQ(view->frameTimes.size(), 30u);
    EXPECT_EQ(RunLoop::main().timerCount(), 1u);

    view->stopAnimation();
    EXPECT_FALSE(view->isAnimating());
    runFor(1);
    EXPECT_EQ(view->frameTimes.size(), 30u);
    EXPECT_EQ(RunLoop::main().timerCount(), 0u);
}

TEST_F(ScreenSaverViewFixture, IntervalSetDuringAFrameTakesEffectFromThatFrame)
{
    auto view = std::make_shared<TickingView>(Rect { 0, 0, 64, 48 }, false);
    view->setAnimationTimeInterval(0.1);
    view->switchAfter = 3;
    view->switchTo = 0.25;
    view->startAnimation();
    runFor(1);
    // Three frames at 0.1 reach 50.3, where the interval becomes 0.25. The next frames are due at
    // 50.55 and 50.8, and the one after, at 51.05, is past the end at 51.
    const std::vector<double> expected { 50.1, 50.2, 50.3, 50.55, 50.8 };
    ASSERT_EQ(view->frameTimes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(view->frameTimes[i], expected[i], 1e-9) << i;
}

TEST_F(ScreenSaverViewFixture, UnusableIntervalIsKeptButTheTimerRunsAtTheDefault)
{
    auto view = std::make_shared<TickingView>(Rect {}, false);
    view->setAnimationTimeInterval(std::nan(""));
    // NaN is not equal to itself, so the kept value has to be tested with isnan. The 30 frames
    // below show that the timer ran at 1/30 instead.
    EXPECT_TRUE(std::isnan(view->animationTimeInterval()));
    view->startAnimation();
    runFor(1);
    EXPECT_EQ(view->frameTimes.size(), 30u);
}

TEST_F(ScreenSaverViewFixture, DestroyingAnAnimatingViewEndsItsTimer)
{
    {
        // A plain local that is never stopped, so its destruction alone has to remove the timer; a
        // timer left behind would call into a dead object.
        TickingView view(Rect {}, false);
        view.startAnimation();
    }
    EXPECT_EQ(RunLoop::main().timerCount(), 0u);
    runFor(1); // nothing left to call into
}

TEST(ScreenSaverView, RegisteredAsAHostViewClass)
{
    auto& runtime = Runtime::shared();
    // Derivation is followed through parents up to NSObject, and it holds in one direction only.
    EXPECT_TRUE(runtime.classDerives(ScreenSaverView::className, "NSView"));
    EXPECT_TRUE(runtime.classDerives(ScreenSaverView::className, "NSObject"));
    EXPECT_TRUE(runtime.classDerives("NSWindow", "NSObject"));
    EXPECT_FALSE(runtime.classDerives("NSView", ScreenSaverView::className));
}

TEST(ScreenSaverView, CreatedByNameWithFrameAndPreviewFlag)
{
    auto& runtime = Runtime::shared();
    auto description = runtime.lookupClass(ScreenSaverView::className);
    ASSERT_TRUE(description);
    auto object = runtime.instantiate(*description, ScreenSaverView::initializerArguments({ 1, 2, 320, 200 }, true));
    // The runtime returns a general object; the cast gives null if it is of another class, which
    // the next check catches.
    auto view = std::dynamic_pointer_cast<ScreenSaverView>(object);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->frame(), (Rect { 1, 2, 320, 200 }));
    EXPECT_TRUE(view->isPreview());
    EXPECT_TRUE(runtime.objectDerives(*view, "NSView"));

    // Results come back wrapped in a Value, and a view without a sheet answers configureSheet with
    // an empty one. The setter's name ends in a colon because it takes an argument.
    EXPECT_EQ(runtime.perform(*view, "isPreview"), Value(true));
    EXPECT_EQ(runtime.perform(*view, "hasConfigureSheet"), Value(false));
    EXPECT_EQ(runtime.perform(*view, "configureSheet"), Value());
    runtime.perform(*view, "setAnimationTimeInterval:", Value(0.5));
    EXPECT_EQ(runtime.perform(*view, "animationTimeInterval"), Value(0.5));
}

TEST(ScreenSaverView, RefusesArgumentsAndFramesItCannotUse)
{
    auto& runtime = Runtime::shared();
    auto description = *runtime.lookupClass(ScreenSaverView::className);
    // In turn: no arguments, a missing preview flag, a flag given as the integer 1 instead of a
    // boolean, a frame of one number, an infinite width and a negative width. Each must yield a
    // null object, not a view with repaired values.
    const Value badArguments[] = {
        Value(),
        Value(Value::Dictionary { { "frame", valueFromRect({ 0, 0, 10, 10 }) } }),
        Value(Value::Dictionary { { "frame", valueFromRect({ 0, 0, 10, 10 }) }, { "isPreview", Value(1) } }),
        Value(Value::Dictionary { { "frame", Value(Value::Array { Value(1.0) }) }, { "isPreview", Value(false) } }),
        ScreenSaverView::initializerArguments({ 0, 0, INFINITY, 10 }, false),
        ScreenSaverView::initializerArguments({ 0, 0, -1, 10 }, false),
    };
    for (const auto& arguments : badArguments)
        EXPECT_EQ(runtime.instantiate(description, arguments), nullptr) << arguments.debugDescription();
}

} // namespace

namespace {

class SheetSaver : public ScreenSaverView {
public:
    using ScreenSaverView::ScreenSaverView;
    // Has to match the name registered below, or the runtime could not tie the object to its
    // parent class.
    std::string runtimeClassName() const override { return "TestSheetSaver"; }
    bool hasConfigureSheet() const override { return true; }
    std::shared_ptr<Window> configureSheet() override { return sheet; }
    void stopAnimation() override
    {
        ++stops;
        ScreenSaverView::stopAnimation();
    }
    std::shared_ptr<Window> sheet = std::make_shared<Window>(Rect { 0, 0, 460, 180 });
    int stops = 0;
};

// Registered at namespace scope, before the tests run, with ScreenSaverView as its parent.
const ClassRegistrar sheetSaverRegistrar({ "TestSheetSaver", ScreenSaverView::className, "", {}, {} });

TEST(ScreenSaverView, SelectorsReachASubclassOverride)
{
    auto& runtime = Runtime::shared();
    SheetSaver saver(Rect {}, false);
    EXPECT_TRUE(runtime.objectDerives(saver, ScreenSaverView::className));
    // A selector known from the parent class has to arrive at the override, which counts the call
    // before passing it on.
    runtime.perform(saver, "stopAnimation");
    EXPECT_EQ(saver.stops, 1);
    EXPECT_EQ(runtime.perform(saver, "hasConfigureSheet"), Value(true));
    auto sheet = runtime.perform(saver, "configureSheet");
    ASSERT_TRUE(sheet);
    // Compares the pointers: the caller gets the saver's own window, not a copy.
    EXPECT_EQ(sheet->object(), saver.sheet);
}

} // namespace

} // namespace ScreenSaverViewTests
