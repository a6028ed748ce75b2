#include "Platform/UI/ScreenEventFeed.h"

#include "Platform/UI/ScreenPresenter.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"
#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace ScreenEventFeedTests {

using namespace platform;

namespace {

// SDL's dummy video driver keeps windows in memory: sizes can be read back
// without a display.
class FeedOnDummyDisplay : public ::testing::Test {
protected:
    ScopedEnvironment m_display { "DISPLAY", ":hv-dummy" };
    ScopedEnvironment m_driver { "SDL_VIDEODRIVER", "dummy" };
};

std::shared_ptr<Window> shownWindow(Rect contentRect)
{
    auto window = std::make_shared<Window>(contentRect);
    window->setContentView(std::make_shared<View>());
    window->makeKeyAndOrderFront();
    return window;
}

} // namespace

// The display's window shows the sheet in front at the sheet's size while it
// is attached, and the window behind it counts as covered (its animations
// rest); when the sheet goes, the window is shown again whole.
TEST_F(FeedOnDummyDisplay, TheSheetInFrontFillsTheDisplaysWindowAndCoversTheOneBehind)
{
    auto presenter = ScreenPresenter::make("Options", { 200, 100 });
    ASSERT_NE(presenter, nullptr);
    auto window = shownWindow({ 0, 0, 200, 100 });
    ScreenEventFeed feed(*presenter, *window);
    EXPECT_TRUE(feed.presentIfNeeded());
    EXPECT_FALSE(feed.presentIfNeeded()) << "nothing changed: nothing is drawn again";
    EXPECT_TRUE(window->occlusionStateVisible());

    auto sheet = shownWindow({ 0, 0, 120, 150 });
    window->beginSheet(sheet);
    EXPECT_EQ(&feed.frontWindow(), sheet.get());
    EXPECT_TRUE(feed.presentIfNeeded());
    EXPECT_EQ(presenter->surfaceSize(), (Size { 120, 150 }));
    EXPECT_FALSE(window->occlusionStateVisible());
    EXPECT_TRUE(sheet->occlusionStateVisible());

    window->endSheet(*sheet);
    EXPECT_TRUE(feed.presentIfNeeded());
    EXPECT_EQ(presenter->surfaceSize(), (Size { 200, 100 }));
    EXPECT_TRUE(window->occlusionStateVisible());
}

// Run by x11-visibility.sh on a virtual X server of its own: when another
// window covers the fed one whole, the window and the sheet in front of it
// hear it (their animations rest), and hear it again when the cover goes.
TEST(X11FeedDisplay, ACoveringWindowCoversTheFedWindowAndItsSheet)
{
    if (!std::getenv("HV_TEST_X11_DISPLAY"))
        GTEST_SKIP() << "needs the virtual display of x11-visibility.sh";
    auto presenter = ScreenPresenter::make("Options", { 200, 150 });
    ASSERT_TRUE(presenter);
    auto window = shownWindow({ 0, 0, 200, 150 });
    auto sheet = shownWindow({ 0, 0, 200, 150 });
    window->beginSheet(sheet);
    ScreenEventFeed feed(*presenter, *window);
    feed.presentIfNeeded();
    auto pumpUntil = [&](bool visible) {
        for (int i = 0; i < 200 && sheet->occlusionStateVisible() != visible; ++i) {
            presenter->pumpEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return sheet->occlusionStateVisible() == visible;
    };
    ASSERT_TRUE(pumpUntil(true));
    // Same size, also centred: it covers the first window whole.
    auto cover = ScreenPresenter::make("Cover", { 200, 150 });
    ASSERT_TRUE(cover);
    EXPECT_TRUE(pumpUntil(false));
    EXPECT_FALSE(window->occlusionStateVisible());
    cover.reset();
    EXPECT_TRUE(pumpUntil(true));
    EXPECT_FALSE(window->occlusionStateVisible()) << "the window behind its sheet stays covered";
}

} // namespace ScreenEventFeedTests
