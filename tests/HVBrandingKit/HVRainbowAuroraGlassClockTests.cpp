/*
 * Checks the phase arithmetic on its own, then the clock that drives it from a run loop timer. In
 * the fixture a probe view reports where the wordmark is, the clock attaches to that window on a
 * later run loop turn, and its timer publishes phases while all conditions for running hold.
 * Virtual time makes tick counts exact. Tests that move the probe or change its visibility must
 * therefore call turn() before they look at the clock.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassClock.h"
#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassProbe.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Process.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/VirtualClock.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Window.h"
#include "tests/HVBrandingKit/AuroraGlassTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include "tests/Support/NonFinite.h"

namespace HVRainbowAuroraGlassClockTests {

using namespace hv;

namespace {

constexpr double twoPi = 2 * std::numbers::pi;
using hv::test::nan;

TEST(HVRainbowAuroraGlassPhase, TickTable)
{
    struct Case {
        const char* what;
        double phase;
        bool running;
        std::optional<double> previous;
        double now;
        double expectedPhase;
        std::optional<double> expectedPrevious;
    };
    // The most one tick may add: 0.1 s of a seven-second cycle, about 0.0898 radians.
    const double step = 0.1 * twoPi / 7;
    // The late tick stores 50.5 as its previous time, so the 0.4 s beyond the limit is dropped and
    // not caught up later. A backward clock also stores its new time, 49, and counts on from
    // there. A time that is not finite leaves 50 in place, since storing it would spoil the next
    // difference. In the wrap case the phase starts half a step below 2 pi and ends half a step
    // above zero.
    const Case cases[] {
        { "first tick only records the time", 1, true, std::nullopt, 50, 1, 50 },
        { "a regular tick advances by its time", 1, true, 50, 50 + 1.0 / 30, 1 + twoPi / 30 / 7, 50 + 1.0 / 30 },
        { "a tick 0.5 s late advances 0.1 s worth", 1, true, 50, 50.5, 1 + step, 50.5 },
        { "a clock going backwards freezes the phase", 1, true, 50, 49, 1, 49 },
        { "the phase wraps below 2 pi", twoPi - step / 2, true, 50, 50.1, step / 2, 50.1 },
        { "a stopped record changes nothing", 1, false, 50, 60, 1, 50 },
        { "a time that is not finite changes nothing", 1, true, 50, nan, 1, 50 },
    };
    for (const auto& c : cases) {
        HVRainbowAuroraGlassPhase timing { c.phase, c.running, c.previous };
        const double result = timing.tick(c.now, HVRainbowAuroraGlassConfiguration(7, 85));
        EXPECT_NEAR(result, c.expectedPhase, 1e-12) << c.what;
        // The returned phase and the stored one must be the same value, not merely close.
        EXPECT_EQ(result, timing.phase) << c.what;
        ASSERT_EQ(timing.previous.has_value(), c.expectedPrevious.has_value()) << c.what;
        if (c.expectedPrevious) {
            EXPECT_DOUBLE_EQ(*timing.previous, *c.expectedPrevious) << c.what;
        }
    }
}

TEST(HVRainbowAuroraGlassPhase, SevenSecondsOfTicksMakeOneCycle)
{
    HVRainbowAuroraGlassPhase timing { 0.3, true, 0 };
    for (int tick = 1; tick <= 210; ++tick)
        timing.tick(tick / 30.0, HVRainbowAuroraGlassConfiguration(7, 85));
    // The remainder measures the distance to the nearest whole turn, so a phase that rounding
    // leaves just before or after the wrap still compares as near zero.
    EXPECT_NEAR(std::remainder(timing.phase - 0.3, twoPi), 0, 1e-9);
}

TEST(HVRainbowAuroraGlassConfiguration, ValuesAreLimitedAndRepaired)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The first value, the seconds per cycle, is held to 3 to 37 and the second to 0 to 100. A
    // value that is not finite becomes the default, 7 or 85, instead of the nearest limit, so
    // infinity gives 85 and not 100.
    EXPECT_EQ(HVRainbowAuroraGlassConfiguration(1, 120), HVRainbowAuroraGlassConfiguration(3, 100));
    EXPECT_EQ(HVRainbowAuroraGlassConfiguration(40, -5), HVRainbowAuroraGlassConfiguration(37, 0));
    EXPECT_EQ(HVRainbowAuroraGlassConfiguration(nan, inf), HVRainbowAuroraGlassConfiguration(7, 85));
}

// A clock set up as a shown aurora wordmark would have it, with its probe in
// a shown window of an active application, on a virtual clock.
class AuroraClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The stage comes first because the virtual time and the window used below belong to it.
        stage.emplace(platform::Rect { 0, 0, 300, 100 });
        time = stage->time;
        window = stage->window.get();
        clock = HVRainbowAuroraGlassClock::make();
        clock->setPhaseObserver([this](double) { ++publications; });
        content = std::make_shared<platform::View>();
        probe = std::make_shared<HVRainbowAuroraGlassProbe>(clock);
        probe->setFrame({ 10, 10, 200, 60 });
        content->addSubview(probe);
        clock->setPresented(true);
        clock->setAnimationEnabled(true);
        // Putting the content in the window is what gives the probe a window to report. The clock
        // attaches only in the turn that follows, with its presented and enabled values already
        // set.
        window->setContentView(content);
        turn();
    }

    void TearDown() override
    {
        // The views and the clock are released while the stage still exists.
        probe.reset();
        content.reset();
        clock.reset();
        stage.reset();
    }

    void turn() { stage->turn(); }
    void runFor(double seconds) { stage->runFor(seconds); }

    std::optional<auroratest::Stage> stage;
    std::shared_ptr<platform::VirtualClock> time;
    // Borrowed from the stage, so it must not be used after the stage is reset.
    platform::Window* window = nullptr;
    std::shared_ptr<HVRainbowAuroraGlassClock> clock;
    std::shared_ptr<platform::View> content;
    std::shared_ptr<HVRainbowAuroraGlassProbe> probe;
    int publications = 0;
};

TEST_F(AuroraClockTest, AShownWordmarkPublishesThirtyPhasesASecond)
{
    ASSERT_EQ(clock->window(), window);
    ASSERT_TRUE(clock->isRunning());
    runFor(1);
    // Starting records the time, so the first tick already advances the phase and one second gives
    // 30 full steps, 2 pi / 7 in total.
    EXPECT_EQ(publications, 30);
    EXPECT_NEAR(clock->phase(), twoPi / 7, 1e-9);
    EXPECT_EQ(clock->observerCount(), 11u);
}

// Every reason to stop, each undone: the timer goes while the reason holds
// and the colour resumes from where it stopped, without a jump.
TEST_F(AuroraClockTest, StopsWhileNotVisiblyShownAndResumesWithoutAJump)
{
    auto& application = platform::Application::shared();
    struct Case {
        const char* what;
        std::function<void()> stop;
        std::function<void()> resume;
    };
    // All cases share one clock, so each resume must undo its stop completely. Unhiding also
    // activates the application, because an inactive one would keep the clock stopped. Cases that
    // change the clock's own values call refresh() after the setter.
    const Case cases[] {
        { "window miniaturized", [&] { window->miniaturize(); }, [&] { window->deminiaturize(); } },
        { "window ordered out", [&] { window->orderOut(); }, [&] { window->orderFront(); } },
        { "window fully covered", [&] { window->setFullyObscured(true); }, [&] { window->setFullyObscured(false); } },
        { "window in a live resize", [&] { window->beginLiveResize(); }, [&] { window->endLiveResize(); } },
        { "application hidden", [&] { application.hide(); }, [&] { application.unhide(); application.activate(); } },
        { "another application in front", [&] { application.resignActive(); }, [&] { application.activate(); } },
        { "probe hidden", [&] { probe->setHidden(true); }, [&] { probe->setHidden(false); } },
        { "probe hidden by an ancestor", [&] { content->setHidden(true); }, [&] { content->setHidden(false); } },
        { "probe scrolled out of its superview", [&] { probe->setFrameOrigin({ 400, 10 }); }, [&] { probe->setFrameOrigin({ 10, 10 }); } },
        { "wordmark disappeared", [&] { clock->setPresented(false); clock->refresh(); }, [&] { clock->setPresented(true); clock->refresh(); } },
        { "animation disabled", [&] { clock->setAnimationEnabled(false); clock->refresh(); }, [&] { clock->setAnimationEnabled(true); clock->refresh(); } },
        { "no colour", [&] { clock->setConfiguration({ 7, 0 }); clock->refresh(); }, [&] { clock->setConfiguration({ 7, 85 }); clock->refresh(); } },
    };
    for (const auto& c : cases) {
        runFor(0.5);
        ASSERT_TRUE(clock->isRunning()) << c.what;
        const double phaseBefore = clock->phase();
        c.stop();
        turn();
        EXPECT_FALSE(clock->isRunning()) << c.what;
        EXPECT_FALSE(clock->timing().running) << c.what;
        const int published = publications;
        runFor(5);
        EXPECT_EQ(publications, published) << c.what << ": no phase while stopped";
        EXPECT_EQ(clock->phase(), phaseBefore) << c.what;
        c.resume();
        turn();
        EXPECT_TRUE(clock->isRunning()) << c.what;
        ASSERT_TRUE(clock->timing().previous) << c.what;
        // Had the old time been kept, the first tick would see a gap of over 5 s and add the 0.1 s
        // limit, 0.0898, instead of 0.0299 for 1/30 s.
        EXPECT_EQ(*clock->timing().previous, time->now()) << c.what << ": counts from the restart";
        runFor(1.0 / 30);
        // Twelve rounds of 0.5 s and 1/30 s run for 6.4 s, less than one cycle, so the phase does
        // not wrap and a plain comparison is enough.
        EXPECT_NEAR(clock->phase(), phaseBefore + twoPi / 30 / 7, 1e-9) << c.what;
    }
}

TEST_F(AuroraClockTest, ReduceMotionStopsTheTimerAndReturnsThePhaseToZero)
{
    runFor(1);
    ASSERT_GT(clock->phase(), 0);
    platform::AccessibilityDisplayOptions::setReduceMotionOverride(true);
    // The clock reacts during the post itself, so no turn is needed before the checks. Unlike the
    // other reasons to stop, this one discards the phase.
    platform::NotificationCenter::workspaceCenter().post(platform::AccessibilityDisplayOptions::didChangeNotification, nullptr);
    EXPECT_FALSE(clock->isRunning());
    EXPECT_EQ(clock->phase(), 0);
    EXPECT_EQ(clock->timing().phase, 0);
    platform::AccessibilityDisplayOptions::setReduceMotionOverride(false);
    platform::NotificationCenter::workspaceCenter().post(platform::AccessibilityDisplayOptions::didChangeNotification, nullptr);
    EXPECT_TRUE(clock->isRunning());
    clock->setReduceMotion(true);
    clock->refresh();
    EXPECT_FALSE(clock->isRunning()) << "the wordmark's own reduce-motion value counts too";
}

TEST_F(AuroraClockTest, ClosingTheAttachedWindowDetachesButAnotherWindowOnlyRefreshes)
{
    platform::Window other(platform::Rect { 0, 0, 50, 50 });
    other.makeKeyAndOrderFront();
    other.close();
    EXPECT_EQ(clock->window(), window);
    EXPECT_TRUE(clock->isRunning());
    window->close();
    EXPECT_EQ(clock->window(), nullptr);
    // Closing detaches at once, without a turn, and removes the observers along with the timer.
    EXPECT_EQ(clock->observerCount(), 0u);
    EXPECT_FALSE(clock->isRunning());
}

TEST_F(AuroraClockTest, SeveralProbeEventsInOneTurnAttachOnce)
{
    int questions = 0;
    // Each refresh asks this once, so the number of questions stands for the number of refreshes.
    clock->setAppIsActive([&] {
        ++questions;
        return true;
    });
    platform::Window second(platform::Rect { 0, 0, 300, 100 });
    second.makeKeyAndOrderFront();
    probe->update();
    probe->setHidden(true);
    probe->setHidden(false);
    second.setContentView(content);
    EXPECT_EQ(clock->window(), window) << "attachments wait for the run loop";
    // Taken just before the turn, so that only the queued attachment is counted and not questions
    // asked earlier.
    const int before = questions;
    turn();
    EXPECT_EQ(questions - before, 1) << "one attachment, one refresh";
    EXPECT_EQ(clock->window(), &second);
    EXPECT_TRUE(clock->isRunning());
}

TEST_F(AuroraClockTest, DisconnectingTheProbeStopsTheClockForGood)
{
    // Leaves an attachment waiting, which the disconnection must cancel or the next turn would
    // attach the clock again.
    probe->update();
    probe->disconnect();
    turn();
    EXPECT_EQ(clock->window(), nullptr);
    EXPECT_EQ(clock->observerCount(), 0u);
    EXPECT_FALSE(clock->isRunning());
    clock->attach(window);
    EXPECT_FALSE(clock->isRunning()) << "without its probe the clock cannot see the wordmark";
}

TEST_F(AuroraClockTest, AReleasedClockLeavesNoTimerOrObserver)
{
    const auto timers = platform::RunLoop::main().timerCount();
    const auto observers = platform::NotificationCenter::defaultCenter().observerCount();
    // Makes sure there is a timer to lose and keeps the unsigned subtraction below from wrapping.
    ASSERT_GE(timers, 1u);
    // The probe is still alive here, so the counts can only drop if it does not own the clock.
    clock.reset();
    EXPECT_EQ(platform::RunLoop::main().timerCount(), timers - 1);
    // Ten of the clock's eleven observers are in the default centre.
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(), observers - 10);
    // Time passes and the probe reports once more: neither may reach the released clock.
    runFor(1);
    probe->update();
    turn();
}

} // namespace

} // namespace HVRainbowAuroraGlassClockTests
