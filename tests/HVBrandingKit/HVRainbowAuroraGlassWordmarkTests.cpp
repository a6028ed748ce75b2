/*
 * Puts an animated wordmark in a window on a simulated run loop and checks when its clock runs,
 * what it hands the shader and what it paints. The fixture builds the stage, the content view and
 * the wordmark in that order. A test then changes a setting or the surroundings, calls turn() to
 * let the change settle and reads the clock, while runFor() moves time on. Pictures are drawn
 * outside the window at the footer's size, so they can be compared pixel by pixel with a plain ice
 * wordmark.
 */
#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassWordmark.h"

#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassClock.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/BitmapContext.h"
#include "tests/HVBrandingKit/AuroraGlassTestSupport.h"
#include "tests/Platform/ScopedEnvironment.h"

#include <functional>
#include <numbers>
#include <optional>
#include <string>

namespace HVRainbowAuroraGlassWordmarkTests {

using namespace hv;

namespace {

constexpr platform::Rect footerFrame { 20, 10, 366, 39 };

// An aurora wordmark at the options sheet's footer size in a shown window of
// an active application, on a virtual clock, on the software device.
class AuroraWordmarkTest : public auroratest::AuroraGlassTest {
protected:
    void SetUp() override
    {
        AuroraGlassTest::SetUp();
        stage.emplace(platform::Rect { 0, 0, 420, 60 });
        window = stage->window.get();
        content = std::make_shared<platform::View>(platform::Rect { 0, 0, 420, 60 });
        window->setContentView(content);
        wordmark = makeWordmark();
        content->addSubview(wordmark);
        // A test may expect a running clock right after SetUp, and this turn is what lets the
        // wordmark notice that it is shown.
        turn();
    }

    void TearDown() override
    {
        // Released in the reverse order of SetUp: the fixture's own references to the views first,
        // then the stage with its window, then the base fixture.
        wordmark.reset();
        content.reset();
        stage.reset();
        AuroraGlassTest::TearDown();
    }

    static std::shared_ptr<HVRainbowAuroraGlassWordmark> makeWordmark()
    {
        // 7 is the length of the colour cycle in seconds and 85 the colour in percent, which
        // reaches the shader as 0.85. The motion flags mean enabled, host eligible and forced
        // static, so this wordmark is free to move.
        auto made = std::make_shared<HVRainbowAuroraGlassWordmark>("Halvorn", HVRainbowAuroraGlassConfiguration(7, 85),
            HVSkinMotion(true, true, false), true, footerFrame);
        made->setAppearance({ .dark = true });
        return made;
    }

    void turn() { stage->turn(); }
    // The person turns reduce motion on or off while the wordmark is shown.
    static void desktopReducesMotion(bool on)
    {
        // The override is set before the notice is posted, so a listener that reads the option in
        // response finds the new value.
        platform::AccessibilityDisplayOptions::setReduceMotionOverride(on);
        platform::NotificationCenter::workspaceCenter().post(platform::AccessibilityDisplayOptions::didChangeNotification, nullptr);
    }
    void runFor(double seconds) { stage->runFor(seconds); }

    // What a view draws alone, at the footer's size.
    template<typename View>
    static platform::Image picture(View& view)
    {
        // The picture starts at the origin and takes only the size of footerFrame, giving 366 by
        // 39 pixels without the offset of 20 and 10.
        auto context = platform::BitmapContext::make(int(footerFrame.width()), int(footerFrame.height()));
        view.draw(*context, { {}, footerFrame.size });
        return context->makeImage();
    }

    static platform::Image plainIce()
    {
        // Text, look and size match makeWordmark(), which leaves the tint as the difference
        // between the two pictures.
        HVRainbowWordmark ice("Halvorn", HVRainbowGlassFinish::ice, true, { {}, footerFrame.size });
        ice.setAppearance({ .dark = true });
        return picture(ice);
    }

    std::optional<auroratest::Stage> stage;
    // A bare pointer into the stage, valid only until TearDown resets the stage.
    platform::Window* window = nullptr;
    std::shared_ptr<platform::View> content;
    std::shared_ptr<HVRainbowAuroraGlassWordmark> wordmark;
};

// Every reason the colour must not move, each undone: the clock stops while
// it holds and runs again after. A stopped motion record keeps the tint
// (frozen); forced-static drawing and no colour take it away.
TEST_F(AuroraWordmarkTest, TheClockRunsOnlyWhileTheWordmarkIsVisiblyShown)
{
    auto& application = platform::Application::shared();
    const HVSkinMotion moving(true, true, false);
    struct Case {
        const char* what;
        std::function<void()> stop;
        std::function<void()> resume;
        bool tintedWhileStopped;
    };
    const Case cases[] {
        { "taken out of its window", [&] { wordmark->removeFromSuperview(); }, [&] { content->addSubview(wordmark); }, true },
        { "window ordered out", [&] { window->orderOut(); }, [&] { window->orderFront(); }, true },
        { "window miniaturized", [&] { window->miniaturize(); }, [&] { window->deminiaturize(); }, true },
        { "window fully covered", [&] { window->setFullyObscured(true); }, [&] { window->setFullyObscured(false); }, true },
        { "application hidden", [&] { application.hide(); }, [&] { application.unhide(); application.activate(); }, true },
        { "wordmark hidden", [&] { wordmark->setHidden(true); }, [&] { wordmark->setHidden(false); }, true },
        { "its holder hidden", [&] { content->setHidden(true); }, [&] { content->setHidden(false); }, true },
        { "reduce motion", [&] { wordmark->setReduceMotion(true); }, [&] { wordmark->setReduceMotion(false); }, true },
        { "the desktop's reduce motion", [&] { desktopReducesMotion(true); }, [&] { desktopReducesMotion(false); }, true },
        { "motion disabled", [&] { wordmark->setMotion({ false, true, false }); }, [&] { wordmark->setMotion(moving); }, true },
        { "host not eligible", [&] { wordmark->setMotion({ true, false, false }); }, [&] { wordmark->setMotion(moving); }, true },
        { "forced static", [&] { wordmark->setMotion({ true, true, true }); }, [&] { wordmark->setMotion(moving); }, false },
        { "no colour", [&] { wordmark->setConfiguration({ 7, 0 }); }, [&] { wordmark->setConfiguration({ 7, 85 }); }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        runFor(0.5);
        // Stops the whole table if the row before did not bring the clock back. Otherwise a later
        // row could pass merely because the clock was already off.
        ASSERT_TRUE(wordmark->clock().isRunning());
        c.stop();
        // The state is read after a turn and not straight after the call, so the test demands
        // nothing of the moment in between.
        turn();
        EXPECT_FALSE(wordmark->clock().isRunning());
        EXPECT_EQ(wordmark->effectOn(), c.tintedWhileStopped);
        // Taken once the clock has stopped. Two seconds of a running seven-second cycle would move
        // the phase by 4π/7, so exact equality proves that it stood still.
        const double phase = wordmark->clock().phase();
        runFor(2);
        EXPECT_EQ(wordmark->clock().phase(), phase) << "the colour stands still";
        c.resume();
        turn();
        EXPECT_TRUE(wordmark->clock().isRunning());
        EXPECT_TRUE(wordmark->effectOn());
    }
}

TEST_F(AuroraWordmarkTest, ARunningClockRedrawsThirtyTimesASecondWithAMovingTint)
{
    ASSERT_TRUE(wordmark->clock().isRunning());
    // Uses up any redraw still pending from SetUp, which would otherwise be counted as the first
    // of the thirty.
    window->displayIfNeeded();
    int redraws = 0;
    // Counts only the turns in which the window really had something to draw. The observer holds
    // redraws by reference, so it must be removed before that variable goes out of scope.
    const auto observer = platform::RunLoop::main().addTurnObserver([&] { redraws += window->displayIfNeeded() ? 1 : 0; });
    const auto before = picture(*wordmark);
    runFor(1);
    platform::RunLoop::main().removeTurnObserver(observer);
    EXPECT_EQ(redraws, 30);
    // One second of a seven-second cycle is a seventh of a full turn, 2π/7 or about 0.898. The
    // tolerance only absorbs rounding.
    EXPECT_NEAR(wordmark->clock().phase(), 2 * std::numbers::pi / 7, 1e-9);
    const auto after = picture(*wordmark);
    const auto ice = plainIce();
    int moved = 0;
    int tinted = 0;
    for (int y = 0; y < ice.pixelHeight(); ++y) {
        for (int x = 0; x < ice.pixelWidth(); ++x) {
            moved += before.pixelAt(x, y) != after.pixelAt(x, y);
            tinted += after.pixelAt(x, y) != ice.pixelAt(x, y);
            // Only whether a pixel is fully clear is compared, so the tint may recolour a letter
            // but may neither spread beyond it nor cut into it.
            ASSERT_EQ(after.pixelAt(x, y).a == 0, ice.pixelAt(x, y).a == 0) << "the tint stays on the letters";
        }
    }
    // A floor, not an exact count: of the 14274 pixels in the picture, more than a hundred must
    // change over the second, and as many must differ from plain ice.
    EXPECT_GT(moved, 100);
    EXPECT_GT(tinted, 100);
}

// What the shader is handed, from the wordmark's settings and environment.
TEST_F(AuroraWordmarkTest, ShaderArgumentsFollowContrastSchemeAndReduceMotion)
{
    // Moves the phase off zero, so that the 0 expected under reduce motion can be told from the
    // running phase.
    runFor(1);
    const double clockPhase = wordmark->clock().phase();
    ASSERT_GT(clockPhase, 0);
    struct Case {
        const char* what;
        HVWordmarkAppearance appearance;
        bool enhances;
        bool reduceMotion;
        float phase;
        float amount;
        float flag;
    };
    // The arguments are floats and the phase is compared exactly, so the clock's double is
    // narrowed before the comparison.
    const float running = float(clockPhase);
    // Increased contrast takes the amount from 0.85 to 0.595, which is 0.7 of it. The flag is 1
    // only for a light look that is also enhanced: the dark rows ask for the enhancement too and
    // still get 0.
    const Case cases[] {
        { "dark", { .dark = true }, true, false, running, 0.85f, 0 },
        { "light, enhanced", {}, true, false, running, 0.85f, 1 },
        { "light, not enhanced", {}, false, false, running, 0.85f, 0 },
        { "increased contrast", { .dark = true, .highContrast = true }, true, false, running, 0.595f, 0 },
        { "reduce motion", { .dark = true }, true, true, 0, 0.85f, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One call sets everything, so no row inherits a setting from the one before. No time
        // passes between rows, so the single clockPhase holds for all of them.
        wordmark->update({ 7, 85 }, { true, true, false }, c.enhances, c.reduceMotion, c.appearance);
        const auto arguments = wordmark->shaderArguments({ 366, 39 });
        ASSERT_EQ(arguments.size(), 7u);
        EXPECT_EQ(arguments[2], 366);
        EXPECT_EQ(arguments[4], c.phase);
        EXPECT_FLOAT_EQ(arguments[5], c.amount);
        EXPECT_EQ(arguments[6], c.flag);
    }
}

// Without a GPU: the plain ice wordmark, a clock that never starts, and one
// log line for the process however many wordmarks draw.
TEST_F(AuroraWordmarkTest, WithoutAGPUTheStaticIceWordmarkAndOneLogLine)
{
    // Out of the window while the device changes, so the wordmark meets the missing GPU when it is
    // added again below.
    wordmark->removeFromSuperview();
    ScopedEnvironment none("HV_GPU_DEVICE", "none");
    // The variable is set first, then the device and the kept shader answer are dropped, and the
    // log is cleared last, so the entries counted below come from this setup alone.
    platform::GPUDevice::resetSystemDefault();
    HVRainbowAuroraGlassResources::reset();
    log->clear();
    auto second = makeWordmark();
    content->addSubview(wordmark);
    content->addSubview(second);
    turn();
    // Repeated displays of a window holding two wordmarks, with time between them, give a second
    // log line or a late clock start every chance to show.
    for (int frame = 0; frame < 3; ++frame) {
        window->display();
        runFor(0.1);
    }
    EXPECT_FALSE(wordmark->effectOn());
    EXPECT_FALSE(wordmark->clock().isRunning());
    EXPECT_FALSE(second->clock().isRunning());
    const auto ice = plainIce();
    const auto drawn = picture(*second);
    for (int y = 0; y < ice.pixelHeight(); ++y) {
        for (int x = 0; x < ice.pixelWidth(); ++x)
            ASSERT_EQ(drawn.pixelAt(x, y), ice.pixelAt(x, y)) << x << ", " << y;
    }
    const auto entries = log->entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "Metal unavailable; retaining static Ice wordmark");
    EXPECT_EQ(entries[0].category, "RainbowAuroraGlass");
    // The content view belongs to the fixture and would otherwise keep this wordmark in the window
    // after the test's own reference is gone.
    second->removeFromSuperview();
    platform::GPUDevice::resetSystemDefault();
}

// Turning the stronger light body on or off keeps the look the wordmark was
// given (here dark): it draws as an ice wordmark made in that look with the
// new flag, and the look follows a change after.
TEST_F(AuroraWordmarkTest, TheLightContrastFlagKeepsTheLook)
{
    wordmark->setConfiguration({ 7, 0 }); // the plain ice wordmark, without the moving tint
    // The reference gets the flag in its constructor, while the wordmark under test gets it
    // through a setter. Equal pixels show that both ways lead to the same drawing.
    const auto plain = [](bool enhances, bool dark) {
        HVRainbowWordmark ice("Halvorn", HVRainbowGlassFinish::ice, enhances, { {}, footerFrame.size });
        ice.setAppearance({ .dark = dark });
        return picture(ice).pixels();
    };
    // False comes twice so that the flag is switched on and also back off.
    for (const bool enhances : { false, true, false }) {
        SCOPED_TRACE(enhances);
        wordmark->setEnhancesLightContrast(enhances);
        EXPECT_TRUE(wordmark->appearance().dark);
        EXPECT_EQ(picture(*wordmark).pixels(), plain(enhances, true));
    }
    // If dark and light drew alike, the comparisons around this line would prove nothing about the
    // look.
    ASSERT_NE(plain(false, true), plain(false, false));
    // An empty appearance is the light look. The flag is still false from the last pass, hence
    // plain(false, false).
    wordmark->setAppearance({});
    EXPECT_EQ(picture(*wordmark).pixels(), plain(false, false));
}

} // namespace

} // namespace HVRainbowAuroraGlassWordmarkTests
