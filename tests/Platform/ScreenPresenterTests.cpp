#include "Platform/UI/ScreenPresenter.h"

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"
#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace platform;

namespace {

TEST(ScreenPresenter, NoWindowWithoutADisplay)
{
    ScopedEnvironment display("DISPLAY", std::nullopt);
    ScopedEnvironment wayland("WAYLAND_DISPLAY", "");
    EXPECT_FALSE(ScreenPresenter::displayAvailable());
    EXPECT_EQ(ScreenPresenter::make("Saver", { 320, 200 }), nullptr);
}

// SDL's dummy video driver keeps a window's surface in memory, so what a
// presented frame put there can be read back without a display.
class DummyDisplay : public ::testing::Test {
protected:
    ScopedEnvironment m_display { "DISPLAY", ":hv-dummy" };
    ScopedEnvironment m_driver { "SDL_VIDEODRIVER", "dummy" };
};

// A frame with every kind of pixel: opaque colours, translucent ones (a
// window shows them over black) and uncovered transparent black.
std::unique_ptr<BitmapContext> drawnFrame(int width, int height)
{
    auto frame = BitmapContext::make(width, height);
    frame->setFillColor(Color::rgb(0.9, 0.2, 0.1));
    frame->fillRect({ 0, 0, width / 2.0, double(height) });
    frame->setFillColor(Color::rgb(0.1, 0.5, 0.95, 0.6));
    frame->fillEllipse({ width / 4.0, height / 4.0, width / 2.0, height / 2.0 });
    frame->setFillColor(Color::rgb(0.3, 0.9, 0.4, 0.25));
    frame->fillRect({ 1, 1, width / 3.0, height / 5.0 });
    return frame;
}

// The colour a premultiplied pixel shows over black.
PixelRGBA8 overBlack(const BitmapContext::PremultipliedPixels& pixels, int x, int y)
{
    const std::uint32_t v = pixels.row(y)[x];
    return { static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v), 255 };
}

// How many pixels of the window's surface differ from the frame shown over black.
int differingPixels(const ScreenPresenter& presenter, const BitmapContext& frame)
{
    const auto pixels = frame.premultipliedPixels();
    int differing = 0;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            auto shown = presenter.shownPixelAt(x, y);
            if (!shown)
                return -1;
            shown->a = 255; // the window is opaque, whatever the surface keeps
            differing += *shown != overBlack(pixels, x, y);
        }
    return differing;
}

TEST_F(DummyDisplay, TheWindowSurfaceHoldsTheFramePixelForPixel)
{
    constexpr int width = 64, height = 40;
    auto presenter = ScreenPresenter::make("Saver", { width, height });
    ASSERT_NE(presenter, nullptr);
    ASSERT_EQ(presenter->surfaceSize(), (Size { width, height }));
    auto frame = drawnFrame(width, height);
    presenter->present(*frame);
    EXPECT_EQ(differingPixels(*presenter, *frame), 0);
    EXPECT_FALSE(presenter->shownPixelAt(width, 0));

    // Frames after the first send only the rows that changed; what the
    // surface holds is still each frame whole.
    auto changed = BitmapContext::make(width, height);
    changed->drawBitmap(*frame, changed->bounds());
    changed->setFillColor(Color::rgb(1, 1, 0.5));
    changed->fillRect({ 10, 17, 7, 3 });
    presenter->present(*changed);
    EXPECT_EQ(differingPixels(*presenter, *changed), 0);
    presenter->present(*changed);
    EXPECT_EQ(differingPixels(*presenter, *changed), 0);

    // A cleared frame replaces everything, transparent pixels showing black.
    auto cleared = BitmapContext::make(width, height);
    presenter->present(*cleared);
    EXPECT_EQ(differingPixels(*presenter, *cleared), 0);
}

// The pixels the sent rectangles hold.
std::int64_t sentArea(const ScreenPresenter& presenter)
{
    std::int64_t area = 0;
    for (const PixelRect& rect : presenter.lastSentRects())
        area += rect.area();
    return area;
}

TEST_F(DummyDisplay, AnUnchangedFrameSendsNothingAndASmallChangeOnlyItsRectangle)
{
    constexpr int width = 200, height = 120;
    auto presenter = ScreenPresenter::make("Saver", { width, height });
    ASSERT_NE(presenter, nullptr);
    auto frame = BitmapContext::make(width, height);
    auto drawFrame = [&](double x) {
        frame->setFillColor(Color::rgb(0.05, 0.05, 0.1));
        frame->fillRect(frame->bounds());
        frame->setFillColor(Color::rgb(1, 0.9, 0.4, 0.8));
        frame->fillRect({ x, 30, 6, 4 });
    };
    drawFrame(20);
    presenter->present(*frame);
    EXPECT_EQ(presenter->lastSentRects(), (std::vector<PixelRect> { { 0, 0, width, height } }));

    presenter->present(*frame); // nothing drawn since
    EXPECT_TRUE(presenter->lastSentRects().empty());
    drawFrame(20); // the same picture drawn again: only the rectangle goes out
    presenter->present(*frame);
    EXPECT_LE(sentArea(*presenter), 8 * 6);
    EXPECT_EQ(differingPixels(*presenter, *frame), 0);

    drawFrame(150); // moved: where it was and where it is now
    presenter->present(*frame);
    EXPECT_LE(sentArea(*presenter), 2 * 8 * 6);
    for (const PixelRect& rect : presenter->lastSentRects())
        EXPECT_TRUE(PixelRect({ 18, 85, 158, 93 }).contains(rect));
    EXPECT_EQ(differingPixels(*presenter, *frame), 0);
}

// A window that draws a saver's way (the window clears, the view fills black,
// the renderer its background, then a few shapes move) and a presenter that
// sends only what changed: the window shows each frame exactly.
class MovingShapesView : public View {
public:
    using View::View;
    int frame = 0;
    void drawRect(Rect) override
    {
        GraphicsContext& c = *GraphicsContext::current();
        c.setFillColor(Color::black());
        c.fillRect(bounds());
        c.setFillColor(Color::rgb(0.1, 0.05, 0.2));
        c.fillRect(bounds());
        c.setFillColor(Color::rgb(0.9, 0.3, 0.2, 0.7));
        c.fillEllipse({ 10.0 + 7 * frame, 12, 9.5, 9.5 });
        c.setStrokeColor(Color::rgb(0.2, 0.9, 0.8));
        c.setLineWidth(2.5);
        c.strokeLine({ 90, 5.0 + 3 * frame }, { 120, 20.0 + 2 * frame });
        if (frame % 3 == 0) {
            c.setFillColor(Color::white());
            c.fillRect({ 40, 50, 3, 3 });
        }
    }
};

TEST_F(DummyDisplay, PartialUpdatesLeaveTheWindowShowingEachFrame)
{
    constexpr int width = 160, height = 90;
    auto presenter = ScreenPresenter::make("Saver", { width, height });
    ASSERT_NE(presenter, nullptr);
    Window window({ { 0, 0 }, { double(width), double(height) } });
    auto view = std::make_shared<MovingShapesView>();
    window.setContentView(view);
    for (int frame = 0; frame < 8; ++frame) {
        view->frame = frame;
        ASSERT_TRUE(window.display());
        presenter->present(*window.bitmap());
        EXPECT_EQ(differingPixels(*presenter, *window.bitmap()), 0) << "frame " << frame;
        if (frame > 0) {
            EXPECT_LT(sentArea(*presenter) * 4, width * height) << "frame " << frame;
        }
    }
}

TEST_F(DummyDisplay, AFrameOfAnotherSizeIsScaledToTheWindow)
{
    auto presenter = ScreenPresenter::make("Saver", { 40, 20 });
    ASSERT_NE(presenter, nullptr);
    auto frame = BitmapContext::make(20, 10);
    frame->setFillColor(Color::rgb(1, 0, 0));
    frame->fillRect({ 0, 0, 10, 10 }); // the left half
    presenter->present(*frame);
    EXPECT_EQ(presenter->shownPixelAt(2, 10)->r, 255);
    EXPECT_EQ(presenter->shownPixelAt(37, 10)->r, 0);
}

} // namespace

namespace {

// The desktop's word on a new window reaches the host as window events; on
// a display whose server never reports visibility the window stays visible.
TEST_F(DummyDisplay, DesktopEventsReachTheWindowEventHandler)
{
    auto presenter = ScreenPresenter::make("Saver", { 64, 48 });
    ASSERT_TRUE(presenter);
    std::vector<ScreenWindowEvent> events;
    presenter->setWindowEventHandler([&](ScreenWindowEvent event) { events.push_back(event); });
    presenter->pumpEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), ScreenWindowEvent::shown);
    Window window({ 0, 0, 64, 48 });
    for (auto event : events)
        window.handleScreenEvent(event);
    EXPECT_TRUE(window.occlusionStateVisible());
}

} // namespace

namespace {

// Run by x11-visibility.sh on a virtual X server of its own: a window that
// another one covers whole hears it from the server, and hears it again
// when the cover goes.
TEST(X11Display, ACoveringWindowMakesTheServerReportOcclusion)
{
    if (!std::getenv("HV_TEST_X11_DISPLAY"))
        GTEST_SKIP() << "needs the virtual display of x11-visibility.sh";
    auto covered = ScreenPresenter::make("Covered", { 200, 150 });
    ASSERT_TRUE(covered);
    Window window({ 0, 0, 200, 150 });
    covered->setWindowEventHandler([&](ScreenWindowEvent event) { window.handleScreenEvent(event); });
    auto pumpUntil = [&](bool visible) {
        for (int i = 0; i < 200 && window.occlusionStateVisible() != visible; ++i) {
            covered->pumpEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return window.occlusionStateVisible() == visible;
    };
    ASSERT_TRUE(pumpUntil(true));
    // Same size, also centred: it covers the first window whole.
    auto cover = ScreenPresenter::make("Cover", { 200, 150 });
    ASSERT_TRUE(cover);
    EXPECT_TRUE(pumpUntil(false));
    cover.reset();
    EXPECT_TRUE(pumpUntil(true));
}

} // namespace
