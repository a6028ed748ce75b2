/*
 * Drives screen saver views on a virtual clock and counts the frames they compute and the pictures
 * that reach the host. The driver starts the view, the run loop's timers call animateOneFrame, and
 * a view that asked for display is drawn into a bitmap handed to the recorder. The paint encodes
 * the frame number as a grey level, so a test can tell which frame a picture holds. Other tests
 * cover forwarding to a subview, stopping, and holding the animation while the window cannot be
 * seen.
 */
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/VirtualClock.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/ScreenSaver/AnimationDriver.h"
#include "Platform/ScreenSaver/ScreenSaverView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/ScreenWindowEvent.h"
#include "Platform/UI/Window.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace AnimationDriverTests {

using namespace platform;

namespace {

// Asks for display on every `redrawEvery`-th frame and paints grey levels by
// frame number, so a delivered bitmap shows which frame it holds.
class CountingSaver : public ScreenSaverView {
public:
    using ScreenSaverView::ScreenSaverView;

    void animateOneFrame() override
    {
        ++frames;
        if (frames % redrawEvery == 0)
            setNeedsDisplay(true);
        // `frames` is at least 1 by now, so a switchAfter of 0 never matches and the interval
        // stays as it is.
        if (frames == switchAfter)
            setAnimationTimeInterval(switchTo);
    }
    void drawRect(Rect) override
    {
        auto* context = GraphicsContext::current();
        // Frame n comes back as a red byte of n, up to 255: after 30 frames the level is 30 / 255,
        // which reads as 30.
        context->setFillColor(Color::grey(double(frames % 256) / 255));
        context->fillRect(bounds());
    }
    void viewWillMoveToWindow(Window* window) override { moves.push_back(window ? "join" : "leave"); }

    int frames = 0;
    int redrawEvery = 1;
    int switchAfter = 0;
    double switchTo = 0;
    std::vector<std::string> moves;
};

// Hands every host call to its only subview, sized with it, and never starts
// its own timer.
class ForwardingSaver : public ScreenSaverView {
public:
    ForwardingSaver(Rect frame, std::shared_ptr<ScreenSaverView> payload)
        : ScreenSaverView(frame, false)
        , m_payload(std::move(payload))
    {
        m_payload->setFrame(bounds());
        m_payload->setAutoresizingMask(AutoresizingMask::widthSizable | AutoresizingMask::heightSizable);
        addSubview(m_payload);
    }
    // The base version is deliberately left out: calling it would start this view's own timer, and
    // ownFrames would no longer stay at 0.
    void startAnimation() override { m_payload->startAnimation(); }
    void stopAnimation() override
    {
        m_payload->stopAnimation();
        ScreenSaverView::stopAnimation();
    }
    void animateOneFrame() override { ++ownFrames; }
    int ownFrames = 0;

private:
    std::shared_ptr<ScreenSaverView> m_payload;
};

struct AnimationDriverFixture : ::testing::Test {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(10);
    Window window { { 0, 0, 8, 6 } };
    std::vector<int> deliveredGreys;

    // The main run loop has to take the virtual clock before a test starts a timer, so that
    // running for a second moves this clock and the frame counts come out exact.
    void SetUp() override { RunLoop::resetMain(clock); }
    void TearDown() override { RunLoop::resetMain(); }

    AnimationDriver::FrameHandler recorder()
    {
        // The handler keeps a pointer to the fixture. That holds because a driver is local to a
        // test body and is destroyed before the fixture.
        return [this](const BitmapContext& frame) { deliveredGreys.push_back(frame.pixelAt(0, 0).r); };
    }
};

TEST_F(AnimationDriverFixture, OneFramePerIntervalAndADrawingOnlyWhenNeeded)
{
    auto saver = std::make_shared<CountingSaver>(Rect {}, false);
    saver->redrawEvery = 2;
    window.setContentView(saver);
    AnimationDriver driver(window, saver, recorder());
    driver.start();
    driver.runFor(1);
    // No interval was set on the saver, so this also pins the default at 30 frames a second.
    EXPECT_EQ(saver->frames, 30);
    // The first picture at start, then one for every second frame.
    ASSERT_EQ(deliveredGreys.size(), 16u);
    EXPECT_EQ(deliveredGreys.front(), 0);
    EXPECT_EQ(deliveredGreys.back(), 30);
    EXPECT_EQ(driver.framesDelivered(), 16u);
}

TEST_F(AnimationDriverFixture, PicksUpAnIntervalChange)
{
    auto saver = std::make_shared<CountingSaver>(Rect {}, false);
    saver->setAnimationTimeInterval(0.1);
    saver->switchAfter = 5; // at 10.5
    saver->switchTo = 0.25;
    window.setContentView(saver);
    AnimationDriver driver(window, saver, recorder());
    driver.start();
    driver.runFor(1.5);
    // The frame due at 11.5, the very end of the run, is counted too.
    EXPECT_EQ(saver->frames, 9); // five at 0.1 s, then 10.75, 11.0, 11.25, 11.5
}

TEST_F(AnimationDriverFixture, AViewThatForwardsIsDrivenThroughItsPayload)
{
    auto payload = std::make_shared<CountingSaver>(Rect {}, false);
    auto entry = std::make_shared<ForwardingSaver>(Rect { 0, 0, 8, 6 }, payload);
    window.setContentView(entry);
    AnimationDriver driver(window, entry, recorder());
    driver.start();
    driver.runFor(0.5);
    EXPECT_EQ(payload->frames, 15);
    EXPECT_EQ(entry->ownFrames, 0);
    EXPECT_EQ(deliveredGreys.back(), 15); // the payload's picture reaches the host
}

TEST_F(AnimationDriverFixture, StopEndsFramesAndDetachesTheView)
{
    auto saver = std::make_shared<CountingSaver>(Rect {}, false);
    window.setContentView(saver);
    AnimationDriver driver(window, saver, recorder());
    driver.start();
    driver.runFor(0.2);
    driver.stop();
    EXPECT_FALSE(saver->isAnimating());
    EXPECT_EQ(saver->window(), nullptr);
    EXPECT_EQ(window.contentView(), nullptr);
    EXPECT_EQ(saver->moves, (std::vector<std::string> { "join", "leave" }));

    // Time moves on after the stop. A timer left running would add about 30 frames in this second.
    int frames = saver->frames;
    auto delivered = deliveredGreys.size();
    driver.runFor(1);
    EXPECT_EQ(saver->frames, frames);
    EXPECT_EQ(deliveredGreys.size(), delivered);
}

// What the desktop can say that hides a shown window from everyone, and
// what brings it back.
struct HidingCase {
    const char* name;
    std::function<void(Window&)> hide;
    std::function<void(Window&)> reveal;
};

TEST_F(AnimationDriverFixture, AWindowNobodyCanSeeHoldsTheSaverAndResumesWhenSeen)
{
    const HidingCase cases[] = {
        { "miniaturized", [](Window& w) { w.handleScreenEvent(ScreenWindowEvent::minimized); },
            [](Window& w) { w.handleScreenEvent(ScreenWindowEvent::restored); } },
        { "fully covered", [](Window& w) { w.handleScreenEvent(ScreenWindowEvent::fullyObscured); },
            [](Window& w) { w.handleScreenEvent(ScreenWindowEvent::partiallyObscured); } },
        { "ordered out", [](Window& w) { w.handleScreenEvent(ScreenWindowEvent::hidden); },
            [](Window& w) { w.handleScreenEvent(ScreenWindowEvent::shown); } },
        { "application hidden", [](Window&) { Application::shared().hide(); }, [](Window&) { Application::shared().unhide(); } },
    };
    for (const auto& hiding : cases) {
        SCOPED_TRACE(hiding.name);
        // The application object is shared and one of the cases hides it, so a case must not
        // inherit the state of the one before.
        Application::resetForTesting();
        // A separate window is ordered front here, because the cases are about a window that was
        // on screen and then vanished from view.
        Window shown { { 0, 0, 8, 6 } };
        auto payload = std::make_shared<CountingSaver>(Rect {}, false);
        auto entry = std::make_shared<ForwardingSaver>(Rect { 0, 0, 8, 6 }, payload);
        shown.setContentView(entry);
        shown.makeKeyAndOrderFront();
        AnimationDriver driver(shown, entry, recorder());
        driver.start();
        driver.runFor(0.5);
        ASSERT_EQ(payload->frames, 15);

        hiding.hide(shown);
        EXPECT_TRUE(driver.isSuspended());
        // The driver's own count is used because deliveredGreys keeps growing from case to case.
        const auto delivered = driver.framesDelivered();
        driver.runFor(2);
        EXPECT_EQ(payload->frames, 15); // no frame computed
        EXPECT_EQ(driver.framesDelivered(), delivered); // nothing drawn
        EXPECT_TRUE(payload->isAnimating()); // held, not stopped

        hiding.reveal(shown);
        EXPECT_FALSE(driver.isSuspended());
        driver.runFor(0.5);
        // Held time is not made up. Three seconds have passed, enough for 90 frames, but only the
        // two visible half seconds count, with 15 each.
        EXPECT_EQ(payload->frames, 30);
        EXPECT_GT(driver.framesDelivered(), delivered);
        driver.stop();
        EXPECT_FALSE(payload->isAnimationSuspended());
    }
    Application::resetForTesting();
}

TEST_F(AnimationDriverFixture, AHeldViewStartedLaterWaitsForTheHoldToEnd)
{
    auto saver = std::make_shared<CountingSaver>(Rect {}, false);
    saver->setAnimationSuspended(true);
    saver->startAnimation();
    // No driver or window takes part here. Without the hold, the view's own timer on the main loop
    // would have produced 30 frames in this second.
    RunLoop::main().runUntil(clock->now() + 1);
    EXPECT_EQ(saver->frames, 0);
    EXPECT_TRUE(saver->isAnimating());
    saver->setAnimationSuspended(false);
    RunLoop::main().runUntil(clock->now() + 0.1);
    // These fall at 1/30, 2/30 and 3/30 of a second after the release; the second spent waiting
    // adds none.
    EXPECT_EQ(saver->frames, 3);
    saver->stopAnimation();
}

} // namespace

} // namespace AnimationDriverTests
