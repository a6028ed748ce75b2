/*
 * Checks when the About window's rainbow wordmark takes a new glass finish, and which controllers
 * have such a finish at all. The fixture builds a controller that makes its own wordmark and
 * replaces the wordmark's random choice with a scripted queue, so the finish on show tells how
 * many draws have happened. The first test is one running sequence: each step starts from the
 * window state and draw count left by the step before, so its steps can't be reordered. The second
 * test builds its own controllers and needs no script.
 */
#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutPanelWindowController.h"

#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmarkState.h"
#include "Platform/UI/Screen.h"

#include <gtest/gtest.h>

#include <deque>

namespace HVAboutPanelWindowControllerTests {

using hv::HVAboutPanelWindowController;
using hv::HVRainbowGlassFinish;

namespace {

class AboutWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto profile = hv::HVBrandingProfile::demo();
        profile.usesRainbowWordmark = true;
        controller = std::make_unique<HVAboutPanelWindowController>(profile, nullptr, nullptr, nullptr, nullptr, nullptr);
        // Each draw hands out the next scripted finish and is counted.
        controller->rainbowWordmark()->choose = [this] {
            ++draws;
            const auto finish = script.front();
            script.pop_front();
            return finish;
        };
    }

    std::unique_ptr<HVAboutPanelWindowController> controller;
    // One entry more than the four draws the test expects, because the lambda calls front()
    // without checking for an empty queue. A test that draws more often needs a longer script.
    std::deque<HVRainbowGlassFinish> script { HVRainbowGlassFinish::red, HVRainbowGlassFinish::green, HVRainbowGlassFinish::blue,
        HVRainbowGlassFinish::ice, HVRainbowGlassFinish::orange };
    int draws = 0;
};

TEST_F(AboutWindow, EveryReappearanceDrawsExactlyOneFinish)
{
    auto& window = *controller->window();
    // Violet is not in the script, so this also shows that nothing has been drawn before the first
    // showing.
    EXPECT_EQ(controller->rainbowFinish(), HVRainbowGlassFinish::violet);
    EXPECT_EQ(window.title(), "About HVBrandingKit Demo");
    EXPECT_EQ(window.contentSize(), (platform::Size { 460, 660 }));
    const auto screen = platform::Screen::main().frame;
    EXPECT_DOUBLE_EQ(window.contentRect().midX(), screen.midX());

    controller->showWindow();
    EXPECT_EQ(controller->rainbowFinish(), HVRainbowGlassFinish::red);
    controller->showWindow(); // still visible: the finish stays
    EXPECT_EQ(draws, 1);

    // Closed and shown again: the same window where it was, a new finish.
    const auto origin = window.contentRect().origin;
    window.close();
    controller->showWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.contentRect().origin, origin);
    EXPECT_EQ(controller->rainbowFinish(), HVRainbowGlassFinish::green);

    // Miniaturized and shown: deminiaturized with one draw, not two.
    window.miniaturize();
    controller->showWindow();
    EXPECT_FALSE(window.isMiniaturized());
    EXPECT_EQ(draws, 3);
    // A second draw here would have moved on to ice and made the count 4.
    EXPECT_EQ(controller->rainbowFinish(), HVRainbowGlassFinish::blue);

    // Miniaturized and brought back from the Dock: one draw at deminiaturizing.
    window.miniaturize();
    window.deminiaturize();
    EXPECT_EQ(draws, 4);
    EXPECT_EQ(controller->rainbowFinish(), HVRainbowGlassFinish::ice);
    // Ordered front directly: neither arms nor draws.
    window.orderOut();
    window.orderFront();
    EXPECT_EQ(draws, 4);
}

TEST(AboutWindowWordmark, OnlyTheControllersOwnRainbowWordmarkHasAFinish)
{
    auto rainbow = hv::HVBrandingProfile::demo();
    rainbow.usesRainbowWordmark = true;
    // The second argument is a ready-made wordmark view. It takes the place of the controller's
    // own, so there is no finish even though the profile asks for the rainbow.
    HVAboutPanelWindowController given(rainbow, std::make_shared<platform::View>(), nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(given.rainbowFinish());
    given.showWindow();
    // Asked again after showing, since showing is what draws a finish in the test above.
    EXPECT_FALSE(given.rainbowFinish());

    HVAboutPanelWindowController plain(hv::HVBrandingProfile::demo(), nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(plain.rainbowFinish());
}

} // namespace

} // namespace HVAboutPanelWindowControllerTests
