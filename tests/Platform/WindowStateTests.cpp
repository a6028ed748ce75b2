/*
 * Checks the states of windows, the application and views through the notifications they post.
 * Recorders listen at the default centre and collect names in order, so a missing, repeated or
 * misplaced post makes the comparison fail. Windows are driven once by events as a desktop sends
 * them and once by direct calls without a desktop, and both ways must give the same kinds of
 * posts. The last tests check the centre itself: delivery on the main thread and removal while a
 * post is under way.
 */
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Process.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/ApplicationNotification.h"
#include "Platform/UI/View.h"
#include "Platform/UI/ViewNotification.h"
#include "Platform/UI/Window.h"
#include "Platform/UI/WindowNotification.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include <string>
#include <thread>
#include <vector>

namespace WindowStateTests {

using namespace platform;

namespace {

// Records the names posted to the default centre by one sender, or by any.
class NotificationRecorder {
public:
    // The empty name stands for all names, and a null sender for all senders. The observer holds a
    // pointer to this recorder, which therefore has to stay where it is.
    explicit NotificationRecorder(const void* sender = nullptr)
        : m_observation(NotificationCenter::defaultCenter(),
              NotificationCenter::defaultCenter().addObserver("", sender, [this](const Notification& n) { names.push_back(n.name); }))
    {
    }
    std::vector<std::string> names;

private:
    // Declared after the names, so it is destroyed first and no post can reach a list that is
    // gone.
    ScopedObservation m_observation;
};

class WindowStates : public ::testing::Test {
protected:
    // The application is shared by the whole process, so its state would otherwise carry over from
    // one test to the next.
    void SetUp() override { Application::resetForTesting(); }
    void TearDown() override { Application::resetForTesting(); }
};

namespace W = WindowNotification;

TEST_F(WindowStates, DesktopEventsPostInTheOrderTheyArrive)
{
    Window window({ 0, 0, 200, 100 });
    NotificationRecorder recorder(&window);
    NotificationRecorder applicationRecorder(&Application::shared());
    const std::vector<ScreenWindowEvent> events {
        ScreenWindowEvent::shown, ScreenWindowEvent::focusGained, ScreenWindowEvent::partiallyObscured, ScreenWindowEvent::fullyObscured,
        ScreenWindowEvent::unobscured, ScreenWindowEvent::focusLost, ScreenWindowEvent::minimized, ScreenWindowEvent::restored,
        ScreenWindowEvent::focusGained, ScreenWindowEvent::resizeStarted, ScreenWindowEvent::resizeEnded, ScreenWindowEvent::closeRequested,
    };
    // The focus is already lost when the window is minimized, so no resign posts come with that.
    // It is held when the close is requested, so there they follow willClose.
    for (auto event : events)
        window.handleScreenEvent(event);
    const std::vector<std::string> expected {
        W::didChangeOcclusionState, // shown: visible although the server has said nothing yet
        W::didBecomeKey, W::didBecomeMain,
        // partly covered changes nothing
        W::didChangeOcclusionState, W::didChangeOcclusionState, // fully covered, then uncovered
        W::didResignKey, W::didResignMain,
        W::didMiniaturize, W::didChangeOcclusionState, W::didDeminiaturize, W::didChangeOcclusionState,
        W::didBecomeKey, W::didBecomeMain, W::willStartLiveResize, W::didEndLiveResize,
        W::willClose, W::didResignKey, W::didResignMain, W::didChangeOcclusionState,
    };
    EXPECT_EQ(recorder.names, expected);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.occlusionStateVisible());
    // The focus is the application's too: active while one of its windows has it.
    namespace A = ApplicationNotification;
    const std::vector<std::string> application { A::didBecomeActive, A::didResignActive, A::didBecomeActive };
    // The close takes the key state from the window without a focusLost event, and the application
    // stays active.
    EXPECT_EQ(applicationRecorder.names, application);
    EXPECT_TRUE(Application::shared().isActive());
}

TEST_F(WindowStates, HeadlessWindowKeepsTheSameStates)
{
    Window window({ 0, 0, 200, 100 });
    NotificationRecorder recorder(&window);
    // Nothing covers the window, but it has not been shown yet, and that alone makes it count as
    // not visible.
    EXPECT_FALSE(window.occlusionStateVisible());
    window.makeKeyAndOrderFront();
    EXPECT_TRUE(window.isKeyWindow() && window.isMainWindow() && window.occlusionStateVisible());
    // The window has the focus, so it gives up key and main before it reports that it is
    // miniaturized.
    window.miniaturize();
    EXPECT_TRUE(window.isMiniaturized());
    EXPECT_FALSE(window.isKeyWindow() || window.occlusionStateVisible());
    // The window is miniaturized and so not visible already, which means that being covered posts
    // nothing. The occlusion post comes only when it is both restored and uncovered, at the call
    // to setFullyObscured(false).
    window.setFullyObscured(true);
    window.deminiaturize(); // still covered: no occlusion change
    window.setFullyObscured(false);
    window.setBackingScale(2);
    // The same scale again posts nothing, and neither does the same content size below.
    window.setBackingScale(2);
    window.setScreenNumber(1);
    window.setContentSize({ 300, 100 });
    window.setContentSize({ 300, 100 });
    const std::vector<std::string> expected {
        W::didChangeOcclusionState, W::didBecomeKey, W::didBecomeMain,
        W::didResignKey, W::didResignMain, W::didMiniaturize, W::didChangeOcclusionState,
        W::didDeminiaturize, W::didChangeOcclusionState,
        W::didChangeBackingProperties, W::didChangeScreen, W::didResize,
    };
    EXPECT_EQ(recorder.names, expected);
}

TEST_F(WindowStates, BackingScaleChangeCarriesTheOldScale)
{
    Window window({ 0, 0, 10, 10 }, 1);
    std::optional<double> oldScale;
    ScopedObservation observation(NotificationCenter::defaultCenter(),
        NotificationCenter::defaultCenter().addObserver(W::didChangeBackingProperties, &window, [&](const Notification& n) {
            // Kept in a local because find returns a pointer to the value, which is read on the
            // next line.
            const Value info(n.userInfo);
            if (auto* value = info.find(W::oldScaleFactorKey))
                oldScale = value->real();
        }));
    window.setBackingScale(std::nan(""));
    EXPECT_FALSE(oldScale); // not a number counts as 1: nothing changed
    window.setBackingScale(2);
    // The post carries the scale from before the change, while the window gives the new one.
    EXPECT_EQ(oldScale, 1.0);
    EXPECT_EQ(window.backingScale(), 2.0);
}

TEST_F(WindowStates, ApplicationHideResignsActiveFirst)
{
    auto& application = Application::shared();
    NotificationRecorder recorder(&application);
    application.activate();
    application.hide();
    // The application is hidden already, so this second call posts nothing.
    application.hide();
    application.unhide();
    // Unhiding does not make the application active again; that takes this call.
    application.activate();
    namespace A = ApplicationNotification;
    const std::vector<std::string> expected { A::didBecomeActive, A::didResignActive, A::didHide, A::didUnhide, A::didBecomeActive };
    EXPECT_EQ(recorder.names, expected);
}

TEST_F(WindowStates, ViewFrameAndBoundsChangesReachObserversOfAnySender)
{
    auto view = std::make_shared<View>(Rect { 0, 0, 10, 10 });
    std::vector<std::pair<std::string, const void*>> seen;
    auto& center = NotificationCenter::defaultCenter();
    ScopedObservation frames(center, center.addObserver(ViewNotification::frameDidChange, nullptr, [&](const Notification& n) { seen.emplace_back(n.name, n.sender); }));
    ScopedObservation bounds(center, center.addObserver(ViewNotification::boundsDidChange, nullptr, [&](const Notification& n) { seen.emplace_back(n.name, n.sender); }));
    view->setFrameOrigin({ 5, 5 });
    // A new size changes the bounds as well, so this one call posts twice, first for the frame and
    // then for the bounds.
    view->setFrameSize({ 20, 10 });
    view->setFrame(view->frame()); // no change, no post
    view->setBoundsOrigin({ 1, 0 });
    const std::vector<std::pair<std::string, const void*>> expected {
        { ViewNotification::frameDidChange, view.get() },
        { ViewNotification::frameDidChange, view.get() },
        { ViewNotification::boundsDidChange, view.get() },
        { ViewNotification::boundsDidChange, view.get() },
    };
    EXPECT_EQ(seen, expected);
}

TEST(NotificationCenter, PostFromAnotherThreadArrivesOnTheMainLoop)
{
    RunLoop::resetMain();
    NotificationCenter center;
    // Only the address is used, to stand for a sender.
    int otherSender = 0;
    std::vector<std::string> seen;
    bool onMain = false;
    const auto token = center.addObserver("", &otherSender, [&](const Notification& n) {
        seen.push_back(n.name);
        onMain = isMainThread();
    });
    // The join makes sure the post was made before the check below. That nothing was seen yet then
    // means it is waiting for the main loop.
    std::thread([&] { center.post("fromWorker", &otherSender); }).join();
    EXPECT_TRUE(seen.empty());
    RunLoop::main().runOnce();
    EXPECT_EQ(seen, std::vector<std::string> { "fromWorker" });
    EXPECT_TRUE(onMain);

    center.post("otherSender", nullptr); // a named sender's observer ignores it
    center.removeObserver(token);
    // The sender matches this time, so only the removal can keep the count at 1.
    center.post("afterRemoval", &otherSender);
    EXPECT_EQ(seen.size(), 1u);
    RunLoop::resetMain();
}

TEST(NotificationCenter, ObserverRemovedDuringDeliveryIsNotCalled)
{
    NotificationCenter center;
    int calls = 0;
    // The first observer needs the second one's token, which does not exist until later, so it
    // refers to this variable and reads it during the post.
    NotificationCenter::Token second = 0;
    center.addObserver("n", nullptr, [&](const Notification&) { center.removeObserver(second); });
    second = center.addObserver("n", nullptr, [&](const Notification&) { ++calls; });
    center.post("n", nullptr);
    // Observers are called in the order they were added, so the first removes the second just
    // before its turn. The centre must notice this in the middle of a delivery.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(center.observerCount(), 1u);
}

} // namespace

} // namespace WindowStateTests
