/*
 * Checks an animated aurora and the still picture it falls back on. The renderer is built in
 * steps, reports the step that failed, and encodes frames into a GPU texture. The view runs its
 * clock while the motion settings, application, window and size permit it, shows the still until a
 * frame of the current appearance is ready, and returns to it for good after a failure. The GPU
 * fixture sets up an active application and a window, injects GPU faults, and captures the log to
 * check that a stop is reported once.
 */
#include "Frameworks/HVBrandingKit/Skins/Aurora/HVSkinAuroraRenderer.h"
#include "Frameworks/HVBrandingKit/Skins/Aurora/HVSkinAuroraStill.h"
#include "Frameworks/HVBrandingKit/Skins/Aurora/HVSkinAuroraView.h"
#include "Platform/Foundation/Log.h"
#include "Platform/GPU/GPUCommandBuffer.h"
#include "Platform/GPU/GPUDrawable.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Window.h"
#include "tests/Support/GPUTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

namespace HVSkinAuroraTests {

using namespace hv;
using Failure = HVSkinAuroraRenderer::Failure;

namespace {

TEST(HVSkinAuroraRenderer, DrawableSizeKeepsTheAspectWithin1024Pixels)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        platform::Size points;
        double backing;
        platform::Size pixels;
    };
    // Points times the backing scale give pixels, and if the longer side exceeds 1024, both shrink
    // by one factor: 1600 × 1200 times 0.64 is 1024 × 768, and 2000 × 100 times 0.512 is 1024 ×
    // 51.2, which becomes 51. No side is less than 1. A side that is not finite becomes 1 on its
    // own, so infinity × 100 keeps its 100, while a NaN scale or an overflowing product spoils
    // both sides.
    const Case cases[] {
        { { 800, 600 }, 2, { 1024, 768 } },
        { { 800, 600 }, 1, { 800, 600 } },
        { { 2000, 100 }, 1, { 1024, 51 } },
        { { 0, 0 }, 1, { 1, 1 } },
        { { 300, 200 }, nan, { 1, 1 } },
        { { inf, 100 }, 1, { 1, 100 } },
        { { 1e300, 1e300 }, 1e300, { 1, 1 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(HVSkinAuroraRenderer::drawableSize(c.points, c.backing), c.pixels) << c.points.width << "x" << c.points.height << " @" << c.backing;
}

TEST(HVSkinAuroraRenderer, FragmentConstantsArePhaseAppearanceAndTwoZeros)
{
    const auto bytes = HVSkinAuroraRenderer::fragmentConstants(12.5, true);
    // The constants are raw bytes laid out as four floats, and copying them out avoids reading
    // them through a pointer of the wrong type. 12.5 is exact in a float, so plain equality holds.
    float values[4];
    std::memcpy(values, bytes.data(), sizeof values);
    EXPECT_EQ(values[0], 12.5f);
    EXPECT_EQ(values[1], 1.0f);
    EXPECT_EQ(values[2], 0.0f);
    EXPECT_EQ(values[3], 0.0f);
    EXPECT_EQ(std::get<Failure>(HVSkinAuroraRenderer::make(nullptr, Failure::pipeline)), Failure::device)
        << "no device comes before any forced failure";
}

class HVSkinAuroraGPUTest : public GPUTest {
protected:
    void SetUp() override
    {
        GPUTest::SetUp();
        // Starts from a known application state and then activates it, because a view in an
        // inactive application does not animate.
        platform::Application::resetForTesting();
        platform::Application::shared().activate();
        capture = std::make_shared<platform::CaptureLogSink>();
        // From here until TearDown, log lines go to the capture, where the tests can count them.
        platform::LogSink::setShared(capture);
    }

    void TearDown() override
    {
        // The view goes before its window, and both go before the log sink and the application
        // state that they may still use while closing.
        view.reset();
        window.reset();
        platform::LogSink::resetShared();
        platform::Application::resetForTesting();
        GPUTest::TearDown();
    }

    // An aurora view of 200 × 100 points filling a shown window of an active application.
    void show(HVSkinMotion motion = { true, true, false }, HVSkinAuroraView::RendererFactory factory = {})
    {
        window = std::make_unique<platform::Window>(platform::Rect { 0, 0, 200, 100 });
        // The window is on screen before the view joins it, so the view finds its conditions met
        // as soon as it becomes the content.
        window->makeKeyAndOrderFront();
        // Without a factory, the view gets a renderer of its own from the fixture's device, so
        // that tests do not meet through the shared renderer.
        if (!factory)
            factory = [this] { return HVSkinAuroraRenderer::make(device); };
        view = HVSkinAuroraView::make(false, motion, factory);
        // Replaces the machine's own setting, so the outcome does not depend on where the tests
        // run. It is set before the view enters the window.
        view->systemReduceMotion = [] { return false; };
        window->setContentView(view);
    }

    // Draws one frame and waits for its completion.
    void frame()
    {
        view->drawFrameNow();
        // Runs the main loop until the in-flight flag clears, so the checks that follow see how
        // the frame ended, in success or in failure.
        runMainLoopUntil([&] { return !view->isFrameInFlight(); });
    }

    std::vector<platform::LogEntry> tintshellLines() const
    {
        std::vector<platform::LogEntry> lines;
        // Messages of other categories are left out, so they cannot upset the counts.
        for (auto& entry : capture->entries())
            if (entry.category == "Tintshell")
                lines.push_back(entry);
        return lines;
    }

public: // the table's changes reach the window and the view
    std::shared_ptr<platform::CaptureLogSink> capture;
    std::unique_ptr<platform::Window> window;
    std::shared_ptr<HVSkinAuroraView> view;
};

TEST_F(HVSkinAuroraGPUTest, TheRendererFailsAtTheForcedStepAndDrawsTheAuroraIntoTheTexture)
{
    // Gives nothing when a renderer was made, otherwise the step that failed.
    const auto failureOf = [&](std::optional<Failure> forced) -> std::optional<Failure> {
        auto made = HVSkinAuroraRenderer::make(device, forced);
        if (auto* failure = std::get_if<Failure>(&made))
            return *failure;
        return std::nullopt;
    };
    EXPECT_EQ(failureOf(Failure::library), Failure::library);
    EXPECT_EQ(failureOf(Failure::pipeline), Failure::pipeline);
    // Forcing a command failure does not stop the construction; the check after this one gets it
    // from a queue that cannot be made.
    EXPECT_EQ(failureOf(Failure::command), std::nullopt);
    platform::GPUFaultPlan::failNth(platform::GPUFaultKind::queue, 1);
    EXPECT_EQ(failureOf(std::nullopt), Failure::command);

    auto renderer = std::get<std::shared_ptr<HVSkinAuroraRenderer>>(HVSkinAuroraRenderer::make(device));
    auto drawable = platform::GPUDrawable::make(device, 64, 32, { 64, 32 });
    std::optional<platform::Image> picture;
    drawable->setPresentHandler([&](const platform::Image& image) { picture = image; });
    // The order matters: encode into the drawable's texture, schedule the presentation on the same
    // command buffer, then commit. The handler has filled the picture once the wait returns.
    auto encoded = renderer->encode(drawable->texture(), 12.5, false);
    auto commandBuffer = std::get<std::shared_ptr<platform::GPUCommandBuffer>>(encoded);
    EXPECT_EQ(commandBuffer->label(), "Tintshell Aurora");
    drawable->present(*commandBuffer);
    commandBuffer->commit();
    drawable->waitUntilPresented();
    ASSERT_TRUE(picture);
    // A pixel counts as lit above an alpha of 8, so faint traces are left out. Of the 64 × 32 =
    // 2048 pixels, more than 256 must be lit and at least one must not be.
    int lit = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            lit += picture->pixelAt(x, y).a > 8;
    EXPECT_GT(lit, 64 * 32 / 8) << "ribbons of light";
    EXPECT_LT(lit, 64 * 32) << "with clear sky between them";

    // Encoding can also fail on a renderer that was made successfully, when it gets no command
    // buffer.
    platform::GPUFaultPlan::failNth(platform::GPUFaultKind::commandBuffer, 1);
    EXPECT_EQ(std::get<Failure>(renderer->encode(drawable->texture(), 0, true)), Failure::command);
}

TEST_F(HVSkinAuroraGPUTest, AnimatesOnlyWhenEveryInputAllowsIt)
{
    using Change = std::function<void(HVSkinAuroraGPUTest&)>;
    struct Case {
        const char* what;
        HVSkinMotion motion;
        Change change;
        bool animates;
    };
    // In order: motion enabled, host eligible, forced static. Animation needs the first two true
    // and the last false.
    const HVSkinMotion moving { true, true, false };
    const Change none = [](HVSkinAuroraGPUTest&) { };
    // Each row upsets one input of a setup that animates, so a stop can be traced to that input.
    // The reduce-motion row calls configure after replacing the hook, which makes the view weigh
    // its inputs again. Two rows still animate after their change: a finished live resize resumes,
    // and closing some other window does not concern this view.
    const Case cases[] {
        { "everything allows it", moving, none, true },
        { "motion not enabled", { false, true, false }, none, false },
        { "host not eligible", { true, false, false }, none, false },
        { "forced static", { true, true, true }, none, false },
        { "system reduce motion", moving, [](auto& t) { t.view->systemReduceMotion = [] { return true; }; t.view->configure(false, { true, true, false }); }, false },
        { "application inactive", moving, [](auto&) { platform::Application::shared().resignActive(); }, false },
        { "application hidden", moving, [](auto&) { platform::Application::shared().hide(); }, false },
        { "window miniaturized", moving, [](auto& t) { t.window->miniaturize(); }, false },
        { "window occluded", moving, [](auto& t) { t.window->setFullyObscured(true); }, false },
        { "window closing", moving, [](auto& t) { t.window->close(); }, false },
        { "live resize", moving, [](auto& t) { t.window->beginLiveResize(); }, false },
        { "live resize ended", moving, [](auto& t) { t.window->beginLiveResize(); t.window->endLiveResize(); }, true },
        { "view hidden", moving, [](auto& t) { t.view->setHidden(true); }, false },
        { "zero size", moving, [](auto& t) { t.window->setContentSize({ 0, 100 }); }, false },
        { "dismantled", moving, [](auto& t) { t.view->dismantle(); }, false },
        { "another window closing", moving, [](auto&) { platform::Window other({ 0, 0, 10, 10 }); other.close(); }, true },
        { "out of the window", moving, [](auto& t) { t.window->setContentView(nullptr); }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier rows leave the application inactive or hidden, so each row begins with a fresh,
        // active one.
        platform::Application::shared().resetForTesting();
        platform::Application::shared().activate();
        show(c.motion);
        c.change(*this);
        EXPECT_EQ(view->isAnimating(), c.animates);
        // The clock has to stop and run together with the animation.
        EXPECT_EQ(view->clock().running, c.animates);
        // A pause is not a failure and logs nothing. The capture spans the whole loop, so a line
        // from an earlier row would show up here too.
        EXPECT_TRUE(tintshellLines().empty());
    }
    // No renderer: a device that cannot be had.
    show({ true, true, false }, [] { return HVSkinAuroraRenderer::make(nullptr); });
    EXPECT_FALSE(view->isAnimating());
    // The failure text names the step of the construction that went wrong.
    EXPECT_EQ(view->failure(), "initialization: device");
    EXPECT_TRUE(view->showsStill());
}

TEST_F(HVSkinAuroraGPUTest, TheStillShowsUntilTheFirstFrameAndForGoodAfterAFailure)
{
    show();
    EXPECT_FALSE(view->still().isHidden());
    EXPECT_TRUE(view->surfaceView().isHidden());
    frame();
    EXPECT_TRUE(view->isReady());
    EXPECT_TRUE(view->still().isHidden());
    EXPECT_FALSE(view->surfaceView().isHidden());
    // Pixels equal points here: the window has one pixel per point, and 200 is below the limit of
    // 1024.
    EXPECT_EQ(view->surfaceView().drawableSize(), (platform::Size { 200, 100 }));

    // A change of appearance: the still until a frame of the new one.
    view->configure(true, { true, true, false });
    // The frame on the surface still has the old appearance, so the still, already switched to the
    // new one, covers it.
    EXPECT_FALSE(view->still().isHidden());
    EXPECT_TRUE(view->still().light());

    // This fault strikes at submission, a later step than the drawable and the encoding, both of
    // which succeed here.
    platform::GPUFaultPlan::failNth(platform::GPUFaultKind::submission, 1);
    frame();
    EXPECT_EQ(view->failure(), "GPU command failed");
    EXPECT_FALSE(view->isAnimating());
    EXPECT_FALSE(view->still().isHidden());
    // A failure is final: neither a second reason nor a new configuration starts the view again,
    // and the log keeps its single line.
    view->fail("a second failure");
    view->configure(true, { true, true, false });
    EXPECT_FALSE(view->isAnimating());
    const auto lines = tintshellLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, platform::LogLevel::Error);
    // The reason is logged as private, so the captured message holds a marker in its place.
    EXPECT_EQ(lines[0].message, "Aurora stopped; using still artwork: <private>");
}

TEST_F(HVSkinAuroraGPUTest, ThreeMissedDrawablesInARowStopTheAurora)
{
    show();
    // A drawable that cannot be made is a miss; one made resets the count.
    for (int miss = 0; miss < 2; ++miss) {
        // The plan covers just the next drawable, so it is set again for each miss.
        platform::GPUFaultPlan::failNth(platform::GPUFaultKind::drawable, 1);
        frame();
    }
    EXPECT_EQ(view->missedDrawables(), 2);
    // No fault is planned for this frame, so it succeeds and clears the count. If the two misses
    // stayed, the next one would already be the third.
    frame();
    EXPECT_EQ(view->missedDrawables(), 0);
    EXPECT_FALSE(view->failure());

    window->setContentSize({ 100, 50 }); // a new drawable size: the next frame makes a new drawable
    platform::GPUFaultPlan::failAll(platform::GPUFaultKind::drawable);
    // Counting starts from zero again, so it takes all three misses to reach the limit.
    for (int miss = 0; miss < 3; ++miss)
        frame();
    EXPECT_EQ(view->failure(), "three consecutive drawable misses");
    EXPECT_EQ(tintshellLines().size(), 1u);
    EXPECT_TRUE(view->showsStill());
}

TEST_F(HVSkinAuroraGPUTest, ForcedStaticMakesNoRendererUntilItIsCleared)
{
    int made = 0;
    show({ true, true, true }, [&] {
        // Counting the factory's calls shows that a static view does not even build a GPU
        // renderer.
        ++made;
        return HVSkinAuroraRenderer::make(device);
    });
    EXPECT_EQ(made, 0);
    EXPECT_EQ(view->renderer(), nullptr);
    EXPECT_FALSE(view->isAnimating());
    view->configure(false, { true, true, false });
    // Clearing the flag makes the renderer at once, and the animation starts without the view
    // being added to the window again.
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(view->isAnimating());
    // Two views of a process share the renderer while one holds it.
    auto first = std::get<std::shared_ptr<HVSkinAuroraRenderer>>(HVSkinAuroraRenderer::shared());
    // The first pointer is still held at this point, so this request finds a living renderer to
    // share.
    auto second = std::get<std::shared_ptr<HVSkinAuroraRenderer>>(HVSkinAuroraRenderer::shared());
    EXPECT_EQ(first, second);
}

TEST(HVSkinAuroraStill, RibbonsAreFainterInTheLightAppearanceAndClearBetween)
{
    // The sum of alpha over the picture measures how much light was drawn, and the second number
    // counts the pixels left fully clear.
    const auto alphaSum = [](bool light) {
        auto bitmap = platform::BitmapContext::make(120, 80);
        HVSkinAuroraStill still(light, { 0, 0, 120, 80 });
        still.display(*bitmap);
        const auto image = bitmap->makeImage();
        long sum = 0;
        int clear = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 120; ++x) {
                sum += image.pixelAt(x, y).a;
                clear += image.pixelAt(x, y).a == 0;
            }
        return std::pair { sum, clear };
    };
    const auto dark = alphaSum(false), light = alphaSum(true);
    EXPECT_GT(dark.first, light.first);
    // Fainter must not mean absent: the light appearance still draws something.
    EXPECT_GT(light.first, 0);
    EXPECT_GT(dark.second, 0) << "the canvas is clear outside the ribbons";
}

} // namespace

} // namespace HVSkinAuroraTests
