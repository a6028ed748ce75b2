#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutIconButton.h"
#include "Frameworks/HVBrandingKit/Panels/IconBurst/HVIconBurst.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/VirtualClock.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/OverlayWindow.h"
#include "Platform/UI/Screen.h"

#include "tests/Support/X11ServerProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace HVIconBurstTests {

using hv::HVAboutAnimationConfiguration;
using hv::HVAboutAnimationStyle;
using hv::HVIconBurst;

namespace {

// A burst over a shown window on an 800 × 600 screen whose work area ends
// 40 points above the bottom, on a virtual clock, with draws at the middle
// of each range.
class IconBurst : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::RunLoop::resetMain(std::make_shared<platform::VirtualClock>(0));
        platform::Application::resetForTesting();
        // Records only: a display in the environment gets no windows from these.
        platform::OverlayWindow::setDisplayEnabled(onDisplay);
        platform::Screen::setMainOverride(platform::Screen { { 0, 0, 800, 600 }, { 0, 40, 800, 560 } });
        window->setContentView(content);
        content->addSubview(icon);
        window->makeKeyAndOrderFront();
        burst->onBounce = [this] { ++bounces; };
    }
    void TearDown() override
    {
        burst->stop();
        platform::OverlayWindow::setDisplayEnabled(true);
        platform::Screen::setMainOverride(std::nullopt);
        platform::RunLoop::resetMain();
    }
    static HVAboutAnimationConfiguration configuration(HVAboutAnimationStyle style, std::int64_t count, double size = 48, double speed = 1)
    {
        return { style, count, hv::HVAboutAnimationArtwork::appIcon(), size, speed };
    }
    void launch(HVAboutAnimationStyle style, std::int64_t count) { burst->start(*icon, image, configuration(style, count)); }

    bool onDisplay = false;
    bool reduceMotion = false;
    int bounces = 0;
    const platform::Image image = *platform::Image::make(4, 4, std::vector<std::uint8_t>(64, 0xFF));
    std::shared_ptr<HVIconBurst> burst = HVIconBurst::make([this] { return reduceMotion; }, [](double lower, double upper) { return (lower + upper) / 2; });
    std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>(platform::Rect { 100, 100, 460, 660 });
    std::shared_ptr<platform::View> content = std::make_shared<platform::View>();
    std::shared_ptr<platform::View> icon = std::make_shared<platform::View>(platform::Rect { 166, 254, 128, 128 });
};

TEST_F(IconBurst, CountsAndLimits)
{
    launch(HVAboutAnimationStyle::radial, 0);
    launch(HVAboutAnimationStyle::radial, -3);
    EXPECT_TRUE(burst->particles().empty());
    EXPECT_FALSE(burst->isRunning());

    launch(HVAboutAnimationStyle::radial, 100);
    EXPECT_EQ(burst->particles().size(), 40u);
    burst->stop();
    // Presses with one configuration add to the icons in flight, up to 40.
    launch(HVAboutAnimationStyle::radial, 15);
    launch(HVAboutAnimationStyle::radial, 15);
    EXPECT_EQ(burst->particles().size(), 30u);
    launch(HVAboutAnimationStyle::radial, 15); // only 10 more fit
    ASSERT_EQ(burst->particles().size(), 40u);
    // Another configuration removes them first.
    launch(HVAboutAnimationStyle::radial, 5);
    EXPECT_EQ(burst->particles().size(), 5u);
    launch(HVAboutAnimationStyle::radial, 40);
    EXPECT_TRUE(burst->isRunning());
    // Spawned at the icon's centre on the screen, in click-through panels.
    const auto& first = burst->particles().front();
    EXPECT_EQ(first.motion.origin, (platform::Point { 330, 418 }));
    EXPECT_TRUE(first.window->ignoresMouseEvents());
    EXPECT_TRUE(first.window->isVisible());
    EXPECT_EQ(first.window->contentSize().width, std::ceil(std::sqrt(2.0) * 48) + 8);

    EXPECT_EQ(HVIconBurst::iconSize(std::numeric_limits<double>::quiet_NaN()), 48);
    EXPECT_EQ(HVIconBurst::iconSize(4), 8);
    EXPECT_EQ(HVIconBurst::iconSize(500), 128);
    EXPECT_EQ(HVIconBurst::speedFactor(configuration(HVAboutAnimationStyle::radial, 1, 48, 10)), 4);
    EXPECT_EQ(HVIconBurst::speedFactor(configuration(HVAboutAnimationStyle::radial, 1, 48, 0.1)), 0.25);
    EXPECT_EQ(HVIconBurst::speedFactor(configuration(HVAboutAnimationStyle::radial, 1, 48, std::numeric_limits<double>::quiet_NaN())), 1);
    EXPECT_EQ(HVIconBurst::speedFactor(std::nullopt), 1);
}

TEST_F(IconBurst, RetirementAboveTheTopDependsOnTheStyle)
{
    // Middle draws: a radial icon flies at 350 points per second at 180°
    // (left); a tossed icon goes straight up at 350 and falls back.
    launch(HVAboutAnimationStyle::radial, 1);
    for (int tick = 0; tick < 60 && !burst->particles().empty(); ++tick)
        burst->advance(0.05);
    EXPECT_TRUE(burst->particles().empty());
    EXPECT_FALSE(burst->isRunning());

    // On a screen 450 points high the tossed icon rises above the top edge
    // (its peak is 564) and stays: gravity brings it back.
    platform::Screen::setMainOverride(platform::Screen { { 0, 0, 800, 450 }, { 0, 0, 800, 450 } });
    launch(HVAboutAnimationStyle::tossedIcons, 1);
    for (int tick = 0; tick < 17; ++tick)
        burst->advance(0.05);
    ASSERT_EQ(burst->particles().size(), 1u);
    const auto& particle = burst->particles().front();
    EXPECT_GT(particle.motion.position.y - 24, 450);
    const auto frame = particle.window->frameOnScreen();
    EXPECT_DOUBLE_EQ(frame.midX(), particle.motion.position.x);
    EXPECT_DOUBLE_EQ(frame.midY(), particle.motion.position.y);
    // It falls out through the bottom within its 6 seconds.
    for (int tick = 0; tick < 120; ++tick)
        burst->advance(0.05);
    EXPECT_TRUE(burst->particles().empty());
}

TEST_F(IconBurst, MarblesBounceOnTheWorkAreaFloor)
{
    launch(HVAboutAnimationStyle::bouncingMarbles, 2);
    EXPECT_EQ(burst->screenFrame(), (platform::Rect { 0, 40, 800, 560 }));
    for (int tick = 0; tick < 60; ++tick)
        burst->advance(0.05);
    EXPECT_GT(bounces, 0);
    for (const auto& particle : burst->particles())
        EXPECT_GE(particle.motion.position.y, 40 + 24 - 1e-9);
}

TEST_F(IconBurst, StopsWhenTheOwnerGoesAwayOrMotionIsReduced)
{
    const auto running = [&] {
        launch(HVAboutAnimationStyle::spiral, 6);
        return !burst->particles().empty();
    };
    // Another window's events are ignored; partly covered is not hidden.
    platform::Window other(platform::Rect { 0, 0, 10, 10 });
    other.makeKeyAndOrderFront();
    ASSERT_TRUE(running());
    other.miniaturize();
    other.close();
    EXPECT_EQ(burst->particles().size(), 6u);

    window->miniaturize();
    EXPECT_TRUE(burst->particles().empty());
    window->deminiaturize();

    ASSERT_TRUE(running());
    window->setFullyObscured(true);
    EXPECT_TRUE(burst->particles().empty());
    window->setFullyObscured(false);

    ASSERT_TRUE(running());
    platform::Application::shared().hide();
    EXPECT_TRUE(burst->particles().empty());
    platform::Application::shared().unhide();

    ASSERT_TRUE(running());
    std::vector<std::shared_ptr<hv::HVIconBurstPanel>> panels;
    for (const auto& particle : burst->particles())
        panels.push_back(particle.window);
    reduceMotion = true;
    platform::RunLoop::main().runUntil(platform::RunLoop::main().now() + 0.1);
    EXPECT_TRUE(burst->particles().empty());
    EXPECT_FALSE(burst->isRunning());
    for (const auto& panel : panels)
        EXPECT_FALSE(panel->isVisible());
    // With reduce motion on nothing launches.
    EXPECT_FALSE(running());
}

TEST_F(IconBurst, TheButtonCallsBackLaunchesAndEndsItsBurstWhenRemoved)
{
    int presses = 0;
    auto button = std::make_shared<hv::HVAboutIconButton>(image, "Pebblerun", [&] { ++presses; },
        configuration(HVAboutAnimationStyle::looping, 5), nullptr, burst);
    button->setFrame({ 0, 0, 128, 128 });
    content->addSubview(button);
    EXPECT_EQ(button->accessibilityLabel(), "Pebblerun icon");
    EXPECT_EQ(button->toolTip(), "Click for a surprise");
    ASSERT_TRUE(button->performClick());
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(burst->particles().size(), 5u);
    button->removeFromSuperview();
    EXPECT_TRUE(burst->particles().empty());

    // Without an image a click does nothing at all.
    auto blank = std::make_shared<hv::HVAboutIconButton>(std::nullopt, "Pebblerun", [&] { ++presses; },
        configuration(HVAboutAnimationStyle::looping, 5), nullptr, burst);
    content->addSubview(blank);
    blank->performClick();
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(burst->particles().empty());
}

// The same burst with its panels on the virtual X display of
// x11-visibility.sh (800 × 600, no compositor), watched through a
// connection of the test's own, as another client of the server sees them.
class IconBurstOnDisplay : public IconBurst {
protected:
    void SetUp() override
    {
        if (!std::getenv("HV_TEST_X11_DISPLAY"))
            GTEST_SKIP() << "needs the virtual display of x11-visibility.sh";
        onDisplay = true;
        IconBurst::SetUp();
        server = X11ServerProbe::open();
        ASSERT_NE(server, nullptr);
    }
    void TearDown() override
    {
        if (server)
            IconBurst::TearDown();
    }

    std::vector<std::uint64_t> burstWindows() const
    {
        std::vector<std::uint64_t> ids;
        for (const auto& particle : burst->particles()) {
            const auto* window = particle.window->displayWindow();
            ids.push_back(window ? window->windowID() : 0);
        }
        return ids;
    }
    // The burst's own connection has sent everything and the server has
    // carried it out before the probe asks.
    std::vector<std::uint64_t> serverWindows() const
    {
        platform::OverlayWindow::sync();
        return server->topLevelWindows();
    }
    // How many of the windows the server still has.
    std::size_t remaining(const std::vector<std::uint64_t>& ids) const
    {
        const auto present = serverWindows();
        return static_cast<std::size_t>(std::count_if(ids.begin(), ids.end(), [&](std::uint64_t id) { return std::find(present.begin(), present.end(), id) != present.end(); }));
    }

    std::unique_ptr<X11ServerProbe> server;
};

TEST_F(IconBurstOnDisplay, EachIconIsAClickThroughWindowMovedWithItsParticle)
{
    // Two icons tossed left and right, spinning both ways (draws of
    // velocity x, velocity y, spin and frame direction each): each step
    // gives them new places, pictures and shapes.
    burst = HVIconBurst::make([] { return false; }, [draw = std::size_t { 0 }](double lower, double upper) mutable {
        constexpr double fractions[] { 0.1, 0.5, 0.9, 0.5, 0.9, 0.5, 0.1, 0.5 };
        return lower + (upper - lower) * fractions[draw++ % std::size(fractions)];
    });
    launch(HVAboutAnimationStyle::tossedIcons, 2);
    const auto ids = burstWindows();
    ASSERT_EQ(ids.size(), 2u);
    ASSERT_TRUE(std::none_of(ids.begin(), ids.end(), [](std::uint64_t id) { return id == 0; }));
    ASSERT_EQ(remaining(ids), ids.size());
    for (const auto id : ids) {
        const auto state = server->state(id);
        ASSERT_TRUE(state);
        EXPECT_TRUE(state->overrideRedirect);
        EXPECT_TRUE(state->viewable);
        EXPECT_EQ(state->borderWidth, 0);
        // Clicks go through everywhere; the icon's picture is what shows.
        EXPECT_EQ(server->inputShapeRectangles(id), 0);
        EXPECT_GT(server->boundingShapeRectangles(id), 0);
    }
    // A step moves each window to its particle: x from the left, y from the
    // top of the 600-point screen.
    for (int tick = 0; tick < 30; ++tick)
        burst->advance(1.0 / 60);
    ASSERT_EQ(burstWindows(), ids);
    for (std::size_t index = 0; index < ids.size(); ++index) {
        const auto frame = burst->particles()[index].window->frameOnScreen();
        platform::OverlayWindow::sync();
        const auto state = server->state(ids[index]);
        ASSERT_TRUE(state);
        EXPECT_EQ(state->x, std::lround(frame.minX())) << "icon " << index;
        EXPECT_EQ(state->y, std::lround(600 - frame.maxY())) << "icon " << index;
    }
    // Each window that no other covers shows its panel's picture wherever
    // it is opaque (the server keeps nothing of a covered part).
    const auto covered = [&](std::size_t index) {
        const auto frame = burst->particles()[index].window->frameOnScreen();
        for (std::size_t other = 0; other < ids.size(); ++other) {
            const auto otherFrame = burst->particles()[other].window->frameOnScreen();
            if (other != index && frame.minX() < otherFrame.maxX() && otherFrame.minX() < frame.maxX() && frame.minY() < otherFrame.maxY() && otherFrame.minY() < frame.maxY())
                return true;
        }
        return false;
    };
    std::size_t uncovered = 0;
    for (std::size_t index = 0; index < ids.size(); ++index) {
        if (covered(index))
            continue;
        ++uncovered;
        const auto& panel = *burst->particles()[index].window;
        const int side = static_cast<int>(panel.contentSize().width);
        auto picture = platform::BitmapContext::make(side, side);
        panel.contentView()->display(*picture);
        const auto shown = server->pixels(ids[index], side, side);
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(side * side));
        const auto drawn = picture->premultipliedPixels();
        int compared = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const std::uint32_t word = drawn.row(y)[x];
                if ((word >> 24) < 250)
                    continue;
                ++compared;
                ASSERT_EQ(shown[static_cast<std::size_t>(y * side + x)], word & 0xFFFFFF) << "icon " << index << " at " << x << ", " << y;
            }
        }
        EXPECT_GT(compared, side * side / 4);
    }
    EXPECT_GE(uncovered, 2u);
    // Retired icons take their windows with them.
    for (int tick = 0; tick < 200 && !burst->particles().empty(); ++tick)
        burst->advance(0.05);
    EXPECT_FALSE(burst->isRunning());
    EXPECT_EQ(remaining(ids), 0u);
}

TEST_F(IconBurstOnDisplay, AWindowsShapeFollowsItsTurningIcon)
{
    // An icon with no symmetry (a corner cut off, soft edges once turned):
    // a wrong, stale or mirrored shape shows. Angles come back, so a window
    // shows pictures the server already keeps; the last is drawn by the
    // panel itself (a picture that is not made ready).
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const std::uint8_t alpha = x + y < 5 ? 0 : 255;
            pixels.insert(pixels.end(), { std::uint8_t(alpha ? 200 : 0), std::uint8_t(alpha ? 30 * x : 0), std::uint8_t(alpha ? 30 * y : 0), alpha });
        }
    }
    const auto uneven = *platform::Image::make(8, 8, std::move(pixels));
    constexpr double edge = 76;
    hv::HVIconBurstPanel panel({ 100, 100, edge, edge });
    auto content = std::make_shared<platform::View>(platform::Rect { 0, 0, edge, edge });
    auto view = std::make_shared<hv::HVFlyingIconView>(platform::Rect { 0, 0, edge, edge });
    view->image = uneven;
    view->sprites = std::make_shared<hv::HVFlyingIconSprites>();
    content->addSubview(view);
    panel.setContentView(content);
    panel.orderFrontOnDisplay();
    ASSERT_NE(panel.displayWindow(), nullptr);
    const auto id = panel.displayWindow()->windowID();

    const struct {
        double rotation;
        bool madeReady;
    } turns[] { { 0, true }, { 0.3, true }, { 2.5, true }, { 0.3, true }, { -1.2, true }, { 2.5, true }, { 0.7, false } };
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.rotation);
        view->rotation = turn.rotation;
        panel.updateDisplay(turn.madeReady ? view->sprite(1) : nullptr);
        platform::OverlayWindow::sync();
        auto picture = platform::BitmapContext::make(int(edge), int(edge));
        content->display(*picture);
        const auto drawn = picture->premultipliedPixels();
        const auto shape = server->boundingShape(id, int(edge), int(edge));
        const auto shown = server->pixels(id, int(edge), int(edge));
        ASSERT_EQ(shown.size(), shape.size());
        int opaque = 0;
        for (int y = 0; y < int(edge); ++y) {
            for (int x = 0; x < int(edge); ++x) {
                const std::size_t at = std::size_t(y) * std::size_t(edge) + std::size_t(x);
                const std::uint32_t word = drawn.row(y)[x];
                // The shape holds exactly the pixels at least half opaque.
                ASSERT_EQ(shape[at], (word >> 24) >= 128) << "at " << x << ", " << y;
                if ((word >> 24) == 255) {
                    ++opaque;
                    ASSERT_EQ(shown[at], word & 0xFFFFFF) << "at " << x << ", " << y;
                }
            }
        }
        EXPECT_GT(opaque, 500);
    }
    panel.orderOutFromDisplay();
}

TEST_F(IconBurstOnDisplay, NoWindowStaysWhenTheBurstIsStopped)
{
    const struct {
        const char* cause;
        std::function<void()> act;
    } causes[] {
        { "the panel closes", [&] { window->close(); } },
        { "the application hides", [&] { platform::Application::shared().hide(); } },
        { "reduce motion turns on", [&] {
             reduceMotion = true;
             platform::RunLoop::main().runUntil(platform::RunLoop::main().now() + 0.1);
         } },
    };
    for (const auto& cause : causes) {
        SCOPED_TRACE(cause.cause);
        platform::Application::resetForTesting();
        reduceMotion = false;
        window->makeKeyAndOrderFront();
        launch(HVAboutAnimationStyle::spiral, 40);
        const auto ids = burstWindows();
        ASSERT_EQ(ids.size(), 40u);
        ASSERT_TRUE(std::none_of(ids.begin(), ids.end(), [](std::uint64_t id) { return id == 0; }));
        cause.act();
        EXPECT_TRUE(burst->particles().empty());
        EXPECT_EQ(remaining(ids), 0u);
    }
}

} // namespace

} // namespace HVIconBurstTests
