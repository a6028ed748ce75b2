#include "Platform/UI/ScreenEventFeed.h"

#include "Platform/UI/ScreenPresenter.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"
#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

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

} // namespace ScreenEventFeedTests
