/*
 * Checks the headings shown over a game board, which are either a status line in ice glass or a
 * game title whose finish is drawn from a rule. A counting rule replaces the usual choice, so the
 * tests can tell exactly when a new finish is drawn: on a new title, or when the window returns
 * after being hidden. Window visibility reaches the views through the main run loop, so a test has
 * to run the loop before it expects a reaction. The closing tests compare rendered pictures to
 * check the frame, the light and dark looks and the switch between them.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/GameHeading/HVBoardWordmarkView.h"
#include "Frameworks/HVBrandingKit/Wordmarks/GameHeading/HVGameStatusOverlayView.h"
#include "Frameworks/HVBrandingKit/Wordmarks/GameHeading/HVGameStatusWordmark.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/ImageDifference.h"
#include "Platform/UI/Window.h"

#include <gtest/gtest.h>

#include <functional>

namespace HVGameStatusTests {

using namespace hv;

namespace {

TEST(HVBoardWordmarkView, TitleFrameScalesWithTheBoard)
{
    struct Case {
        platform::Rect space;
        platform::Rect expected;
    };
    // The third row: a height of 240 is half of 480, so the title is 256 by 64. Centring gives x =
    // 100 + (576 - 256) / 2 = 260 and y = 50 + (240 - 64) / 2 = 138. The last row is too narrow
    // for a title and collapses to an empty frame at the centre.
    const Case cases[] {
        { { 0, 0, 576, 480 }, { 32, 176, 512, 128 } },
        { { 0, 0, 1152, 960 }, { 64, 352, 1024, 256 } },
        { { 100, 50, 576, 240 }, { 260, 138, 256, 64 } }, // height decides, centred in the space
        { { 0, 0, 10, 480 }, { 5, 240, 0, 0 } },           // s below 0 becomes 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(HVBoardWordmarkView::titleFrame(c.space), c.expected) << c.space.width() << "x" << c.space.height();
}

// A finish rule that counts its draws and walks through the finishes.
struct CountingRule {
    int draws = 0;
    // Counts first and then answers, so the first draw gives finish 1 and the eighth wraps to 0.
    // Successive draws therefore differ.
    HVRainbowGlassFinish operator()()
    {
        ++draws;
        return static_cast<HVRainbowGlassFinish>(draws % 8);
    }
};

class GameStatusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts from an empty loop, so that work queued by an earlier test cannot reach this
        // one's views.
        platform::RunLoop::resetMain();
        window = std::make_unique<platform::Window>(platform::Rect { 0, 0, 576, 480 });
        window->makeKeyAndOrderFront();
        board = std::make_shared<platform::View>(platform::Rect { 0, 0, 576, 480 });
        overlay = std::make_shared<HVGameStatusOverlayView>(board->bounds());
        // Installed before the overlay joins the window, so no draw can escape the count.
        overlay->rainbow().choose = [this] { return rule(); };
        board->addSubview(overlay);
        window->setContentView(board);
        // Delivers what showing the window has queued, so that tests begin from a settled state.
        deliver();
    }

    void TearDown() override
    {
        board.reset();
        overlay.reset();
        window.reset();
        // Comes last, to discard anything queued while the views and the window were released.
        platform::RunLoop::resetMain();
    }

    // Delivers the visibility pairs waiting on the main run loop.
    void deliver()
    {
        // Runs until the loop reports nothing left, so callbacks queued by other callbacks are
        // delivered too.
        while (platform::RunLoop::main().runOnce()) { }
    }

    // Declared first and so destroyed last, after the overlay whose chooser refers to it.
    CountingRule rule;
    std::unique_ptr<platform::Window> window;
    std::shared_ptr<platform::View> board;
    std::shared_ptr<HVGameStatusOverlayView> overlay;
};

TEST_F(GameStatusTest, TitlesShowStatusLinesInIceAndNoneHides)
{
    EXPECT_TRUE(overlay->isHidden());
    // A bare title is stored as a status wordmark, which is why it is shown in ice and the rule is
    // not asked.
    overlay->setTitle("Game Over");
    EXPECT_FALSE(overlay->isHidden());
    EXPECT_EQ(overlay->wordmark(), HVBoardWordmark::status("Game Over"));
    EXPECT_EQ(overlay->heading().text(), "Game Over");
    EXPECT_EQ(overlay->heading().finish(), HVRainbowGlassFinish::ice);
    EXPECT_EQ(overlay->title(), "Game Over");
    EXPECT_EQ(rule.draws, 0);
    overlay->setTitle(std::nullopt);
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_FALSE(overlay->title());
}

TEST_F(GameStatusTest, EveryNewGameTitleDrawsAFinishAndAnEqualOneDoesNot)
{
    overlay->setWordmark(HVBoardWordmark::gameTitle("Pebblerun"));
    EXPECT_EQ(rule.draws, 1);
    EXPECT_EQ(overlay->heading().finish(), static_cast<HVRainbowGlassFinish>(1));
    EXPECT_EQ(overlay->title(), "Pebblerun");
    // An equal value is no change, so the heading keeps its finish instead of changing colour.
    overlay->setWordmark(HVBoardWordmark::gameTitle("Pebblerun"));
    EXPECT_EQ(rule.draws, 1);
    overlay->setWordmark(HVBoardWordmark::gameTitle("Towerstack"));
    EXPECT_EQ(rule.draws, 2);
    EXPECT_EQ(overlay->heading().text(), "Towerstack");
    // The text is the same as before, but a status and a game title are different values, so the
    // heading switches to ice without a draw.
    overlay->setWordmark(HVBoardWordmark::status("Towerstack"));
    EXPECT_EQ(rule.draws, 2) << "a status is always ice";
    EXPECT_EQ(overlay->heading().finish(), HVRainbowGlassFinish::ice);
}

// A game title gets a new finish when its window shows again; a status
// heading never does.
TEST_F(GameStatusTest, AGameTitleGetsANewFinishWhenItsWindowReturns)
{
    platform::Window other(platform::Rect { 0, 0, 576, 480 });
    other.makeKeyAndOrderFront();
    // A way for the heading to leave the screen, paired with the way it comes back.
    struct Case {
        const char* what;
        std::function<void()> leave;
        std::function<void()> back;
    };
    const Case cases[] {
        { "miniaturized and restored", [&] { window->miniaturize(); }, [&] { window->deminiaturize(); } },
        { "hidden and shown", [&] { window->orderOut(); }, [&] { window->orderFront(); } },
        { "moved to another shown window", [&] { window->setContentView(nullptr); }, [&] { other.setContentView(board); } },
    };
    for (const bool title : { true, false }) {
        for (const auto& c : cases) {
            // The last row leaves the board in the other window, so each round first brings it
            // back to this one.
            window->setContentView(board);
            overlay->setWordmark(title ? HVBoardWordmark::gameTitle("Hoopcast") : HVBoardWordmark::status("Paused"));
            deliver();
            // Taken after delivery, so draws made while setting up the round are not counted
            // against it.
            const int draws = rule.draws;
            c.leave();
            deliver();
            EXPECT_EQ(rule.draws, draws) << c.what;
            // Leaving the screen only marks a title as due for a new finish. The draw waits until
            // the heading can be seen again, and a status is never marked.
            EXPECT_EQ(overlay->needsOpeningFinish(), title) << c.what;
            c.back();
            // The window is back, but the loop has not run yet, so the count must not have moved.
            EXPECT_EQ(rule.draws, draws) << c.what << ": the pair arrives on the run loop";
            deliver();
            EXPECT_EQ(rule.draws, draws + (title ? 1 : 0)) << c.what << (title ? " (title)" : " (status)");
            EXPECT_FALSE(overlay->needsOpeningFinish()) << c.what;
            // Clears the heading so that the same text in the next round counts as a new value.
            overlay->setWordmark(std::nullopt);
        }
    }
}

TEST_F(GameStatusTest, ABurstOfChangesDeliversOnlyItsLastPair)
{
    overlay->setWordmark(HVBoardWordmark::gameTitle("Hoopcast"));
    deliver();
    const int draws = rule.draws;
    // Both changes happen before the loop runs. The last pair says visible, as before, so the
    // title is not marked and keeps its finish.
    window->miniaturize();
    window->deminiaturize();
    deliver();
    EXPECT_EQ(rule.draws, draws) << "the window never looked hidden after the turn";
}

TEST_F(GameStatusTest, ClicksPassThroughToTheBoard)
{
    overlay->setTitle("Your move");
    // The point is the centre of the title frame, where the heading is shown, so a hit on the
    // board means the overlay let the click through.
    EXPECT_EQ(window->hitTest({ 288, 240 }), board.get());
}

TEST_F(GameStatusTest, TheHeadingDrawsOverItsShadow)
{
    overlay->setWordmark(HVBoardWordmark::gameTitle("Halvorn"));
    auto context = platform::BitmapContext::make(576, 480);
    ASSERT_TRUE(context);
    board->display(*context);
    const auto image = context->makeImage();
    // Something is drawn in the title frame, nothing far outside it.
    int inside = 0;
    // Samples every fourth pixel along the frame's middle row, 124 in all. More than ten must be
    // painted, which leaves room for the gaps between letters.
    for (int x = 40; x < 536; x += 4)
        inside += image.pixelAt(x, 240).a > 0;
    EXPECT_GT(inside, 10);
    EXPECT_EQ(image.pixelAt(10, 10).a, 0);
}

TEST_F(GameStatusTest, TheBoardViewDrawsOnAppearingChangingAndReturning)
{
    auto view = std::make_shared<HVBoardWordmarkView>(HVBoardWordmark::gameTitle("Cellfall"), board->bounds());
    CountingRule viewRule;
    // Set before the view is added, because appearing in a shown window draws at once, without
    // waiting for the run loop.
    view->rainbow().choose = [&] { return viewRule(); };
    EXPECT_EQ(viewRule.draws, 0);
    board->addSubview(view);
    EXPECT_EQ(viewRule.draws, 1) << "appearing";
    // The heading must wear the finish the view's rule last drew, not one of its own.
    EXPECT_EQ(view->heading().finish(), view->rainbow().finish());
    EXPECT_EQ(view->heading().frame(), (platform::Rect { 32, 176, 512, 128 }));
    deliver();
    // As with the overlay, an equal value keeps the finish, while the new title after it draws a
    // second time.
    view->setWordmark(HVBoardWordmark::gameTitle("Cellfall"));
    EXPECT_EQ(viewRule.draws, 1) << "an equal value";
    view->setWordmark(HVBoardWordmark::gameTitle("Tilesplit"));
    EXPECT_EQ(viewRule.draws, 2);
    EXPECT_EQ(view->heading().text(), "Tilesplit");
    window->miniaturize();
    deliver();
    window->deminiaturize();
    deliver();
    EXPECT_EQ(viewRule.draws, 3) << "the window returned";
    // Turns the title into a status before the window leaves, so the same trip that drew a finish
    // above now draws none.
    view->setWordmark(HVBoardWordmark::status("Draw"));
    window->miniaturize();
    deliver();
    window->deminiaturize();
    deliver();
    EXPECT_EQ(viewRule.draws, 3) << "a status keeps ice";
    EXPECT_EQ(view->heading().finish(), HVRainbowGlassFinish::ice);
}

// A heading over a board in a window of the given look.
struct Scene {
    // Owns a window and its board together, so that a scene can be built, drawn and dropped as one
    // value.
    std::unique_ptr<platform::Window> window;
    std::shared_ptr<platform::View> board;

    Scene(platform::ColorScheme scheme, const std::function<std::shared_ptr<platform::View>(platform::Rect)>& heading)
        : window(std::make_unique<platform::Window>(platform::Rect { 0, 0, 576, 480 }))
        , board(std::make_shared<platform::View>(platform::Rect { 0, 0, 576, 480 }))
    {
        // The look is set before the heading is added, so the heading meets it from the start
        // instead of as a change.
        window->setAppearance(scheme);
        board->addSubview(heading(board->bounds()));
        window->setContentView(board);
        window->makeKeyAndOrderFront();
    }
    platform::Image picture() const
    {
        // Draws what is pending and copies the window's bitmap. After a change of look, the change
        // itself has to have asked for the redraw.
        window->displayIfNeeded();
        return window->bitmap()->makeImage();
    }
};

bool samePicture(const platform::Image& a, const platform::Image& b)
{
    // A comparison that gives no result counts as different, so it cannot pass for a match.
    const auto changed = platform::changedPixels(a, b);
    return changed && changed->isEmpty();
}

// Both forms of the heading draw their glass in the look of the window they
// are shown in, and follow it when it changes while they are shown: the
// switched heading draws as one made in the new look.
TEST(GameHeadingLook, TheHeadingTakesItsWindowsLookAndFollowsAChange)
{
    // This test has no fixture, so it resets the main run loop itself, here and at the end.
    platform::RunLoop::resetMain();
    struct Case {
        const char* form;
        std::function<std::shared_ptr<platform::View>(platform::Rect)> heading;
    };
    const Case cases[] {
        { "overlay", [](platform::Rect frame) {
             auto overlay = std::make_shared<HVGameStatusOverlayView>(frame);
             overlay->setWordmark(HVBoardWordmark::status("Game Over"));
             return overlay;
         } },
        { "board view", [](platform::Rect frame) { return std::make_shared<HVBoardWordmarkView>(HVBoardWordmark::status("Game Over"), frame); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        for (const auto& [from, to] : { std::pair { platform::ColorScheme::light, platform::ColorScheme::dark },
                 std::pair { platform::ColorScheme::dark, platform::ColorScheme::light } }) {
            // Takes three pictures: the scene in its first look, the same scene after the switch,
            // and a new scene made in the second look. The switched one must equal the new one,
            // with no trace of the first look left.
            Scene live(from, c.heading);
            const auto before = live.picture();
            live.window->setAppearance(to);
            const auto switched = live.picture();
            const auto fresh = Scene(to, c.heading).picture();
            EXPECT_TRUE(samePicture(switched, fresh));
            // Guards the check above, which a heading that ignored the look altogether would also
            // pass.
            EXPECT_FALSE(samePicture(before, fresh)) << "light and dark glass alike";
        }
    }
    platform::RunLoop::resetMain();
}

} // namespace

} // namespace HVGameStatusTests
