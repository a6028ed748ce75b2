/*
 * Runs timers, posted blocks and turn observers through a run loop, mostly on a virtual clock that
 * the loop moves forward itself, so seconds of loop time pass without waiting. Many of the blocks
 * append to the fixture's log, whose order is then the order they ran in. One test uses the real
 * clock and a second thread. The last one gives the process-wide main loop a clock of its own and
 * resets it again at the end, because that loop outlives the test.
 */
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/VirtualClock.h"

#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace RunLoopTests {

using namespace platform;

namespace {

// The clock starts at 100, so dates in the tests are absolute: 101 means one second in. The loop
// shares this clock, so it must be declared first.
struct RunLoopFixture : ::testing::Test {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(100);
    RunLoop loop { clock };
    std::vector<std::string> log;

    Timer::Block record(std::string name)
    {
        return [this, name](Timer&) { log.push_back(name); };
    }
};

TEST_F(RunLoopFixture, RepeatingTimerAtThirtyPerSecondFiresThirtyTimesInOneSecond)
{
    std::vector<double> times;
    loop.scheduleTimer(1.0 / 30, true, [&](Timer&) { times.push_back(clock->now()); });
    loop.runUntil(101);
    ASSERT_EQ(times.size(), 30u);
    for (std::size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i], 100 + (i + 1) / 30.0, 1e-9) << i;
    EXPECT_DOUBLE_EQ(clock->now(), 101);
}

TEST_F(RunLoopFixture, TimersFireInDateOrderAndTiesInCreationOrder)
{
    auto late = Timer::make(1, false, record("late"));
    auto first = Timer::make(1, false, record("first"));
    auto second = Timer::make(1, false, record("second"));
    late->setFireDate(100.5);
    first->setFireDate(100.25);
    second->setFireDate(100.25);
    // Added in the opposite order: creation, not scheduling, breaks the tie.
    loop.addTimer(late);
    loop.addTimer(second);
    loop.addTimer(first);
    loop.runUntil(101);
    EXPECT_EQ(log, (std::vector<std::string> { "first", "second", "late" }));
    EXPECT_EQ(loop.timerCount(), 0u);
}

TEST_F(RunLoopFixture, RepeatingTimerThatFellBehindFiresOnceAndKeepsPhase)
{
    auto timer = loop.scheduleTimer(0.1, true, record("tick"));
    clock->advanceBy(0.55); // five ticks missed
    EXPECT_TRUE(loop.runOnce());
    EXPECT_EQ(log.size(), 1u);
    // The ticks due at 100.1 to 100.5 collapse into one. The next date stays on the original grid,
    // 100.6, instead of one interval after the late firing, 100.65.
    EXPECT_NEAR(timer->fireDate(), 100.6, 1e-9);
    EXPECT_FALSE(loop.runOnce());
}

TEST_F(RunLoopFixture, InvalidateStopsATimerAndReleasesItsBlock)
{
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    // The block owns the only strong reference to the token, so watch expires once the block is
    // destroyed, even though the local pointer still keeps the Timer itself alive.
    auto timer = loop.scheduleTimer(0.1, true, [token = std::move(token), this](Timer& self) {
        log.push_back("tick");
        if (log.size() == 3)
            self.invalidate(); // from inside its own block
    });
    loop.runUntil(102);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_FALSE(timer->isValid());
    EXPECT_TRUE(watch.expired());
}

TEST_F(RunLoopFixture, PerformRunsOnTheNextTurnInOrder)
{
    loop.perform([&] {
        log.push_back("a");
        // Posted while a turn is running, so it waits for the next one, after b.
        loop.perform([&] { log.push_back("c"); });
    });
    loop.perform([&] { log.push_back("b"); });
    EXPECT_TRUE(loop.runOnce());
    EXPECT_EQ(log, (std::vector<std::string> { "a", "b" }));
    EXPECT_TRUE(loop.runOnce());
    EXPECT_EQ(log, (std::vector<std::string> { "a", "b", "c" }));
    EXPECT_FALSE(loop.runOnce());
}

TEST_F(RunLoopFixture, StopEndsRunAndRunEndsWhenNothingIsLeft)
{
    loop.scheduleTimer(0.25, true, [&](Timer&) {
        log.push_back("tick");
        // A repeating timer would keep run() going for ever. The fourth tick comes at 100 + 4 ·
        // 0.25 = 101, where the clock is left.
        if (log.size() == 4)
            loop.stop();
    });
    loop.run();
    EXPECT_EQ(log.size(), 4u);
    EXPECT_DOUBLE_EQ(clock->now(), 101);

    RunLoop idle { clock };
    idle.run(); // no timers, no blocks: returns at once
    SUCCEED();
}

// Observers hear each turn that ran something, once however much ran, and
// the end of a slice in which nothing ran: an idle window turning the loop in
// slices still hears what came from outside it (the desktop's settings).
TEST_F(RunLoopFixture, ObserversHearEveryTurnThatRanAndEveryIdleSlice)
{
    int heard = 0;
    loop.addTurnObserver([&] { ++heard; });
    struct Case {
        const char* name;
        std::function<void()> schedule;
        int turns;
    };
    const Case cases[] = {
        { "an idle slice", [] {}, 1 },
        { "a block", [&] { loop.perform([] {}); }, 1 },
        { "two timers due together", [&] { loop.scheduleTimer(0.1, false, [](Timer&) {}); loop.scheduleTimer(0.1, false, [](Timer&) {}); }, 1 },
        { "two timers apart", [&] { loop.scheduleTimer(0.1, false, [](Timer&) {}); loop.scheduleTimer(0.2, false, [](Timer&) {}); }, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One observer and one loop serve all the cases, so the count starts over each time. The
        // timers are one-shot and due within the 0.5 slice, so none is left for the next case.
        heard = 0;
        c.schedule();
        loop.runUntil(clock->now() + 0.5);
        EXPECT_EQ(heard, c.turns);
    }
}

TEST(RunLoop, RealClockWaitsForTimersAndWakesForBlocksFromOtherThreads)
{
    RunLoop loop;
    int fired = 0;
    loop.scheduleTimer(0.01, false, [&](Timer&) { ++fired; });
    double start = loop.now();
    loop.runUntil(start + 0.05);
    EXPECT_EQ(fired, 1);
    EXPECT_GE(loop.now() - start, 0.05);

    bool ran = false;
    // The block stops the loop, so the 30 seconds below are only a limit. The thread refers to
    // locals of this test and has to be joined before they go away.
    std::thread other([&] { loop.perform([&] { ran = true; loop.stop(); }); });
    loop.runUntil(loop.now() + 30);
    other.join();
    EXPECT_TRUE(ran);
}

TEST(RunLoop, MainLoopResetDropsTimersAndTakesANewClock)
{
    auto clock = std::make_shared<VirtualClock>(5);
    RunLoop::main().scheduleTimer(1, true, [](Timer&) { });
    RunLoop::resetMain(clock);
    EXPECT_EQ(RunLoop::main().timerCount(), 0u);
    EXPECT_DOUBLE_EQ(RunLoop::main().now(), 5);
    RunLoop::resetMain();
}

} // namespace

} // namespace RunLoopTests
