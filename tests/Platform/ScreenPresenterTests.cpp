#include "Platform/UI/ScreenPresenter.h"

#include "Platform/Graphics/BitmapContext.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"
#include "ScopedEnvironment.h"
#include "tests/Support/X11ServerProbe.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ScreenPresenterTests {

using namespace platform;

namespace {

TEST(ScreenPresenter, NoWindowWithoutADisplay)
{
    ScopedEnvironment display("DISPLAY", std::nullopt);
    ScopedEnvironment wayland("WAYLAND_DISPLAY", "");
    EXPECT_FALSE(ScreenPresenter::displayAvailable());
    EXPECT_EQ(ScreenPresenter::make("Saver", { 320, 200 }), nullptr);
}

// The displays a presenter's window is tested on. SDL's dummy video driver
// keeps a window's surface in memory, so what a presented frame put there
// can be read back without a display. On the virtual X server of
// x11-visibility.sh the same runs through the platform's own window, and
// through SDL's when its x11 driver is asked for.
enum class PresenterDisplayKind { sdlDummy, x11Server, sdlOnX11Server };

class PresenterDisplay : public ::testing::TestWithParam<PresenterDisplayKind> {
protected:
    void SetUp() override
    {
        if (GetParam() == PresenterDisplayKind::sdlDummy) {
            m_display.emplace("DISPLAY", ":hv-dummy");
            m_driver.emplace("SDL_VIDEODRIVER", "dummy");
            return;
        }
        if (!std::getenv("HV_TEST_X11_DISPLAY"))
            GTEST_SKIP() << "needs the virtual display of x11-visibility.sh";
        if (GetParam() == PresenterDisplayKind::sdlOnX11Server)
            m_driver.emplace("SDL_VIDEODRIVER", "x11");
    }
    std::optional<ScopedEnvironment> m_display;
    std::optional<ScopedEnvironment> m_driver;
};

INSTANTIATE_TEST_SUITE_P(SDLDummyDisplay, PresenterDisplay, ::testing::Values(PresenterDisplayKind::sdlDummy));
INSTANTIATE_TEST_SUITE_P(X11Display, PresenterDisplay, ::testing::Values(PresenterDisplayKind::x11Server, PresenterDisplayKind::sdlOnX11Server),
    [](const ::testing::TestParamInfo<PresenterDisplayKind>& kind) { return kind.param == PresenterDisplayKind::x11Server ? "Xlib" : "SDL"; });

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

TEST_P(PresenterDisplay, TheWindowSurfaceHoldsTheFramePixelForPixel)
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

TEST_P(PresenterDisplay, AnUnchangedFrameSendsNothingAndASmallChangeOnlyItsRectangle)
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

// A large shape that moves a little damages two rectangles that overlap
// almost whole: each changed pixel goes to the window once, none is missed.
TEST_P(PresenterDisplay, OverlappingDamageIsSentOnce)
{
    constexpr int width = 240, height = 160;
    auto presenter = ScreenPresenter::make("Saver", { width, height });
    ASSERT_NE(presenter, nullptr);
    auto frame = BitmapContext::make(width, height);
    auto drawFrame = [&](double x, double y) {
        frame->setFillColor(Color::black());
        frame->fillRect(frame->bounds());
        frame->setFillColor(Color::rgb(0.3, 0.9, 0.6, 0.7));
        frame->fillEllipse({ x, y, 120, 100 });
    };
    drawFrame(40, 30);
    presenter->present(*frame);
    drawFrame(43.5, 32.25);
    presenter->present(*frame);
    EXPECT_EQ(differingPixels(*presenter, *frame), 0);
    const std::vector<PixelRect> sent = presenter->lastSentRects();
    for (std::size_t i = 0; i < sent.size(); ++i)
        for (std::size_t j = i + 1; j < sent.size(); ++j)
            EXPECT_TRUE(sent[i].intersection(sent[j]).isEmpty()) << i << " and " << j;
    // Both ellipses' boxes, a pixel wider on each side, at most.
    const PixelRect before = PixelRect::covering(40, height - 130, 160, height - 30, {});
    const PixelRect after = PixelRect::covering(43.5, height - 132.25, 163.5, height - 32.25, {});
    EXPECT_LE(sentArea(*presenter), before.area() + after.area() - before.intersection(after).area());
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

// A presenter and a window of one size with moving shapes in it; `inSurface`
// has the window draw straight into the presenter's surface, as saverhost's
// window does. The window goes before the presenter.
struct ShapesWindowForPresenterTest {
    ShapesWindowForPresenterTest(int width, int height, bool inSurface)
        : presenter(ScreenPresenter::make("Saver", { double(width), double(height) }))
        , window({ { 0, 0 }, { double(width), double(height) } })
    {
        window.setContentView(view);
        if (!presenter || !inSurface)
            return;
        presenter->setSurfaceLostHandler([this] { window.discardBitmap(); });
        window.setBitmapMaker([this](int w, int h, double scale) { return presenter->makeBitmapInSurface(w, h, scale); });
    }
    ~ShapesWindowForPresenterTest()
    {
        window.setBitmapMaker(nullptr);
        if (presenter)
            presenter->setSurfaceLostHandler(nullptr);
    }
    // Draws the shapes' `frame`th place into the window's bitmap.
    const BitmapContext& draw(int frame)
    {
        view->frame = frame;
        EXPECT_TRUE(window.display());
        return *window.bitmap();
    }

    std::unique_ptr<ScreenPresenter> presenter;
    Window window;
    std::shared_ptr<MovingShapesView> view = std::make_shared<MovingShapesView>();
};

TEST_P(PresenterDisplay, PartialUpdatesLeaveTheWindowShowingEachFrame)
{
    constexpr int width = 160, height = 90;
    ShapesWindowForPresenterTest shown(width, height, false);
    ASSERT_NE(shown.presenter, nullptr);
    for (int frame = 0; frame < 8; ++frame) {
        shown.presenter->present(shown.draw(frame));
        EXPECT_EQ(differingPixels(*shown.presenter, *shown.window.bitmap()), 0) << "frame " << frame;
        if (frame > 0) {
            EXPECT_LT(sentArea(*shown.presenter) * 4, width * height) << "frame " << frame;
        }
    }
}

TEST_P(PresenterDisplay, AFrameOfAnotherSizeIsScaledToTheWindow)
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

// A window of the presenter's size draws straight into the window's surface:
// each frame is there as soon as it is drawn, and present() sends only what
// the drawing changed (nothing for a frame that changed nothing).
TEST_P(PresenterDisplay, AWindowDrawingInTheSurfaceSendsOnlyWhatChanged)
{
    constexpr int width = 160, height = 90;
    ShapesWindowForPresenterTest shown(width, height, false);
    ASSERT_NE(shown.presenter, nullptr);
    EXPECT_EQ(shown.presenter->makeBitmapInSurface(width, height, 1), nullptr) << "none without a surface-lost handler";
    ShapesWindowForPresenterTest inSurface(width, height, true);
    ASSERT_NE(inSurface.presenter, nullptr);
    ScreenPresenter& presenter = *inSurface.presenter;
    for (int frame = 0; frame < 6; ++frame) {
        const BitmapContext& drawn = inSurface.draw(frame);
        EXPECT_EQ(differingPixels(presenter, drawn), 0) << "drawn in place, frame " << frame;
        presenter.present(drawn);
        if (frame == 0)
            EXPECT_EQ(presenter.lastSentRects(), (std::vector<PixelRect> { { 0, 0, width, height } }));
        else
            EXPECT_LT(sentArea(presenter) * 4, width * height) << "frame " << frame;
        presenter.present(drawn);
        EXPECT_TRUE(presenter.lastSentRects().empty()) << "frame " << frame;
    }
}

// Resizes the presenter's window as a person would: on the X server from
// another client, as a window manager does; on the dummy display through SDL
// itself (the same library the platform opened), whose windows are found by
// their number, which starts again with each start of the video system.
void resizeOnlyWindowForPresenterTest(PresenterDisplayKind display, int width, int height)
{
    if (display != PresenterDisplayKind::sdlDummy) {
        auto server = X11ServerProbe::open();
        ASSERT_TRUE(server);
        const auto window = server->windowTitled("Saver");
        ASSERT_TRUE(window);
        server->resize(*window, width, height);
        return;
    }
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(sdl, nullptr);
    using WindowFromID = void* (*)(std::uint32_t);
    using SetWindowSize = void (*)(void*, int, int);
    auto windowFromID = reinterpret_cast<WindowFromID>(dlsym(sdl, "SDL_GetWindowFromID"));
    auto setWindowSize = reinterpret_cast<SetWindowSize>(dlsym(sdl, "SDL_SetWindowSize"));
    ASSERT_TRUE(windowFromID && setWindowSize);
    void* window = nullptr;
    for (std::uint32_t id = 1; id < 64 && !window; ++id)
        window = windowFromID(id);
    ASSERT_NE(window, nullptr);
    setWindowSize(window, width, height);
    dlclose(sdl);
}

// A resize replaces the surface a bitmap draws into: the window lets it go
// at the next pumpEvents(), draws into a bitmap of its own while the sizes
// differ (copied and scaled), and into the surface again once they match.
TEST_P(PresenterDisplay, AResizedWindowFallsBackToCopyingAndBackToDrawingInPlace)
{
    constexpr int width = 80, height = 50;
    ShapesWindowForPresenterTest shown(width, height, true);
    ASSERT_NE(shown.presenter, nullptr);
    ScreenPresenter& presenter = *shown.presenter;
    presenter.present(shown.draw(0));

    resizeOnlyWindowForPresenterTest(GetParam(), 2 * width, 2 * height);
    presenter.present(shown.draw(1)); // still into the old surface, which the window keeps until asked
    presenter.pumpEvents();
    const BitmapContext& own = shown.draw(2);
    presenter.present(own);
    EXPECT_EQ(presenter.surfaceSize(), (Size { 2 * width, 2 * height }));
    EXPECT_EQ(presenter.lastSentRects(), (std::vector<PixelRect> { { 0, 0, 2 * width, 2 * height } }));
    const auto pixels = own.premultipliedPixels();
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            auto pixel = presenter.shownPixelAt(2 * x, 2 * y);
            ASSERT_TRUE(pixel);
            pixel->a = 255;
            differing += *pixel != overBlack(pixels, x, y);
        }
    EXPECT_EQ(differing, 0) << "each pixel of the frame shown as a 2 × 2 block";

    resizeOnlyWindowForPresenterTest(GetParam(), width, height);
    presenter.pumpEvents();
    const BitmapContext& inPlace = shown.draw(3);
    EXPECT_EQ(differingPixels(presenter, inPlace), 0) << "drawn in place again";
    presenter.present(inPlace);
    EXPECT_EQ(presenter.lastSentRects(), (std::vector<PixelRect> { { 0, 0, width, height } }));
}

// Only a surface of the bitmap's size keeping 32-bit words with red, green
// and blue where the bitmap keeps them takes a bitmap; any other goes the
// copying way, which converts.
TEST(WindowSurfaceLayout, OnlyTheBitmapsOwnLayoutTakesABitmap)
{
    const WindowSurfaceLayout xrgb { 64, 40, 4, 256, 0x00ff0000, 0x0000ff00, 0x000000ff, false };
    struct Case {
        const char* what;
        WindowSurfaceLayout layout;
        bool fits;
    };
    auto with = [&](auto change) {
        WindowSurfaceLayout layout = xrgb;
        change(layout);
        return layout;
    };
    const Case cases[] = {
        { "XRGB8888", xrgb, true },
        { "rows with padding", with([](auto& l) { l.bytesPerRow = 272; }), true },
        { "ABGR8888", with([](auto& l) { std::swap(l.redMask, l.blueMask); }), false },
        { "RGB565", with([](auto& l) { l = { 64, 40, 2, 128, 0xf800, 0x07e0, 0x001f, false }; }), false },
        { "24-bit", with([](auto& l) { l.bytesPerPixel = 3; l.bytesPerRow = 192; }), false },
        { "rows shorter than the bitmap's", with([](auto& l) { l.bytesPerRow = 252; }), false },
        { "rows not whole words", with([](auto& l) { l.bytesPerRow = 258; }), false },
        { "must be locked", with([](auto& l) { l.mustLock = true; }), false },
        { "wider", with([](auto& l) { l.width = 65; l.bytesPerRow = 260; }), false },
        { "lower", with([](auto& l) { l.height = 39; }), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(bitmapFitsSurface(c.layout, 64, 40), c.fits) << c.what;
}

} // namespace

namespace {

// The desktop's word on a new window reaches the host as window events; on
// a display whose server never reports visibility the window stays visible.
TEST_P(PresenterDisplay, DesktopEventsReachTheWindowEventHandler)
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

using ServerInput = X11ServerProbe::Input;
using ServerInputKind = X11ServerProbe::Input::Kind;

// The keysyms the cases press, as X numbers them.
constexpr unsigned long keysymA = 0x61;
constexpr unsigned long keysymReturn = 0xff0d;
constexpr unsigned long keysymEscape = 0xff1b;

ServerInput keyForPresenterTest(unsigned long keysym, unsigned modifiers = 0)
{
    return { ServerInputKind::keyPress, keysym, 0, 0, modifiers, 0 };
}

ServerInput buttonForPresenterTest(ServerInputKind kind, unsigned long button, int x, int y, unsigned long time)
{
    return { kind, button, x, y, 0, time };
}

ServerInput motionForPresenterTest(int x, int y)
{
    return { ServerInputKind::motion, 0, x, y, 0, 0 };
}

std::string fractionText(Point fraction)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f,%.3f", fraction.x, fraction.y);
    return text;
}

// A presenter's window on the X server, found there by its title, with a
// line for each thing its handlers heard.
struct HeardWindowForPresenterTest {
    explicit HeardWindowForPresenterTest(const std::string& title, Size size = { 100, 100 })
        : presenter(ScreenPresenter::make(title, size))
        , server(X11ServerProbe::open())
    {
        if (!presenter || !server)
            return;
        presenter->setKeyHandler([this](const std::string& key) { lines.push_back("key " + key); });
        presenter->setTextHandler([this](const std::string& text) { lines.push_back("text " + text); });
        presenter->setMouseMovedHandler([this](Point at) { lines.push_back("move " + fractionText(at)); });
        presenter->setMouseButtonHandler([this](Point at, bool down, int clicks) {
            lines.push_back((down ? "down " : "up ") + fractionText(at) + " x" + std::to_string(clicks));
        });
        presenter->setScrollHandler([this](Point at, Point steps) { lines.push_back("scroll " + fractionText(steps) + " at " + fractionText(at)); });
        presenter->setWindowEventHandler([this](ScreenWindowEvent event) { events.push_back(event); });
        presenter->setMovedHandler([this](Point topLeft) { moves.push_back(topLeft); });
        for (int i = 0; i < 200 && !window; ++i) {
            window = server->windowTitled(title);
            presenter->pumpEvents();
        }
        EXPECT_TRUE(pumpUntil([&] { return heard(ScreenWindowEvent::shown); })) << "the window was never shown";
        // The pointer may have come over the window as it appeared.
        linesFor({});
    }
    bool heard(ScreenWindowEvent event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
    template<typename Done>
    bool pumpUntil(const Done& done)
    {
        for (int i = 0; i < 300 && !done(); ++i) {
            presenter->pumpEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    // Sends `inputs`, then a move to the window's top-left pixel, which marks
    // the end: what was heard before the mark is what the inputs did.
    std::vector<std::string> linesFor(const std::vector<ServerInput>& inputs)
    {
        for (const ServerInput& input : inputs)
            server->send(*window, input);
        server->send(*window, motionForPresenterTest(0, 0));
        const std::string mark = "move " + fractionText({ 0.5 / presenter->surfaceSize().width, 1 - 0.5 / presenter->surfaceSize().height });
        pumpUntil([&] { return !lines.empty() && lines.back() == mark; });
        EXPECT_FALSE(lines.empty()) << "the mark never came";
        std::vector<std::string> before(lines.begin(), lines.empty() ? lines.end() : lines.end() - 1);
        lines.clear();
        return before;
    }

    std::unique_ptr<ScreenPresenter> presenter;
    std::unique_ptr<X11ServerProbe> server;
    std::optional<std::uint64_t> window;
    std::vector<std::string> lines;
    std::vector<ScreenWindowEvent> events;
    std::vector<Point> moves;
};

// What a person does at the window, as the server reports it, reaches the
// presenter's handlers as the desktop's toolkits would name it: keys by
// name with the text they type, presses with their click counts, the wheel
// where the pointer is.
TEST(X11Display, TheServersInputReachesThePresentersHandlers)
{
    if (!std::getenv("HV_TEST_X11_DISPLAY"))
        GTEST_SKIP() << "needs the virtual display of x11-visibility.sh";
    constexpr auto press = ServerInputKind::buttonPress;
    constexpr auto release = ServerInputKind::buttonRelease;
    const std::string at = "0.245,0.255"; // pixel (24, 74) of the 100 × 100 window
    struct Case {
        const char* what;
        std::vector<ServerInput> inputs;
        std::vector<std::string> heard;
        bool escapeCloses = true;
        bool closes = false;
    };
    const Case cases[] = {
        { "a letter names its key and types it", { keyForPresenterTest(keysymA) }, { "key A", "text a" } },
        { "Shift types the capital; the key keeps its name", { keyForPresenterTest(keysymA, X11ServerProbe::shiftHeld) }, { "key A", "text A" } },
        { "what Control makes of a key is not text", { keyForPresenterTest(keysymA, X11ServerProbe::controlHeld) }, { "key A" } },
        { "Return types no text", { keyForPresenterTest(keysymReturn) }, { "key Return" } },
        { "Escape closes a window that lets it", { keyForPresenterTest(keysymEscape) }, {}, true, true },
        { "Escape is a key to a window that takes it", { keyForPresenterTest(keysymEscape) }, { "key Escape" }, false },
        { "a press and its release", { buttonForPresenterTest(press, 1, 24, 74, 1000), buttonForPresenterTest(release, 1, 24, 74, 1080) },
            { "down " + at + " x1", "up " + at + " x1" } },
        { "a second press soon after is a double click",
            { buttonForPresenterTest(press, 1, 24, 74, 1000), buttonForPresenterTest(release, 1, 24, 74, 1080), buttonForPresenterTest(press, 1, 25, 74, 1250),
                buttonForPresenterTest(release, 1, 25, 74, 1320) },
            { "down " + at + " x1", "up " + at + " x1", "down 0.255,0.255 x2", "up 0.255,0.255 x2" } },
        { "a second press long after is a click again",
            { buttonForPresenterTest(press, 1, 24, 74, 1000), buttonForPresenterTest(press, 1, 24, 74, 2000) }, { "down " + at + " x1", "down " + at + " x1" } },
        { "a second press far away is a click again",
            { buttonForPresenterTest(press, 1, 24, 74, 1000), buttonForPresenterTest(press, 1, 94, 74, 1100) },
            { "down " + at + " x1", "down 0.945,0.255 x1" } },
        { "other buttons are not the primary one", { buttonForPresenterTest(press, 3, 24, 74, 1000), buttonForPresenterTest(release, 3, 24, 74, 1050) }, {} },
        { "each step of the wheel scrolls where the pointer is",
            { motionForPresenterTest(24, 74), buttonForPresenterTest(press, 4, 24, 74, 1000), buttonForPresenterTest(release, 4, 24, 74, 1000),
                buttonForPresenterTest(press, 5, 24, 74, 1010), buttonForPresenterTest(press, 6, 24, 74, 1020), buttonForPresenterTest(press, 7, 24, 74, 1030) },
            { "move " + at, "scroll 0.000,1.000 at " + at, "scroll 0.000,-1.000 at " + at, "scroll -1.000,0.000 at " + at, "scroll 1.000,0.000 at " + at } },
    };
    for (const Case& c : cases) {
        HeardWindowForPresenterTest shown("Heard");
        ASSERT_TRUE(shown.window) << c.what;
        shown.presenter->setEscapeCloses(c.escapeCloses);
        EXPECT_EQ(shown.linesFor(c.inputs), c.heard) << c.what;
        EXPECT_EQ(shown.presenter->shouldClose(), c.closes) << c.what;
    }
}

// The window manager's close button, focus and a resize from outside reach
// the presenter as the desktop's word on the window; moves and resizes the
// host asks for reach the server, and come back as the desktop reports them.
TEST(X11Display, TheWindowsPlaceSizeAndStateGoBothWays)
{
    if (!std::getenv("HV_TEST_X11_DISPLAY"))
        GTEST_SKIP() << "needs the virtual display of x11-visibility.sh";
    HeardWindowForPresenterTest shown("Placed", { 120, 80 });
    ASSERT_TRUE(shown.window);
    ScreenPresenter& presenter = *shown.presenter;
    bool surfaceLost = false;
    presenter.setSurfaceLostHandler([&] { surfaceLost = true; });

    presenter.moveTo({ 31, 17 });
    EXPECT_TRUE(shown.pumpUntil([&] { return !shown.moves.empty(); }));
    ASSERT_FALSE(shown.moves.empty());
    EXPECT_EQ(shown.moves.back(), (Point { 31, 17 }));
    EXPECT_EQ(presenter.positionOnDisplay(), (Point { 31, 17 }));
    const auto state = shown.server->state(*shown.window);
    ASSERT_TRUE(state);
    EXPECT_EQ(std::pair(state->x, state->y), std::pair(31, 17)) << "where the server has the window";

    presenter.setSize({ 150, 90 });
    EXPECT_TRUE(shown.pumpUntil([&] { return presenter.surfaceSize() == Size { 150, 90 }; }));
    EXPECT_TRUE(surfaceLost);
    shown.server->resize(*shown.window, 60, 40);
    EXPECT_TRUE(shown.pumpUntil([&] { return presenter.surfaceSize() == Size { 60, 40 }; })) << "a resize from outside";
    EXPECT_TRUE(shown.heard(ScreenWindowEvent::resizeStarted));
    EXPECT_TRUE(shown.pumpUntil([&] { return shown.heard(ScreenWindowEvent::resizeEnded); }));

    shown.server->warpPointer(40, 25);
    EXPECT_EQ(presenter.pointerOnDisplay(), (Point { 40, 25 }));

    shown.server->focus(*shown.window);
    EXPECT_TRUE(shown.pumpUntil([&] { return shown.heard(ScreenWindowEvent::focusGained); }));
    EXPECT_FALSE(presenter.shouldClose());
    shown.server->askToClose(*shown.window);
    EXPECT_TRUE(shown.pumpUntil([&] { return shown.heard(ScreenWindowEvent::closeRequested); }));
    EXPECT_TRUE(presenter.shouldClose());
    presenter.setSurfaceLostHandler(nullptr);
}

// Over the window the pointer takes the shape asked for: an arrow at
// first, a pointing hand over a link, an I-beam over text.
TEST(X11Display, ThePointerOverTheWindowTakesTheShapeAskedFor)
{
    if (!std::getenv("HV_TEST_X11_DISPLAY"))
        GTEST_SKIP() << "needs the virtual display of x11-visibility.sh";
    HeardWindowForPresenterTest shown("Pointed");
    ASSERT_TRUE(shown.window);
    const Point topLeft = shown.presenter->positionOnDisplay();
    shown.server->warpPointer(int(topLeft.x) + 50, int(topLeft.y) + 50);
    const std::string arrow = shown.server->cursorShown();
    ASSERT_FALSE(arrow.empty());
    auto shapeFor = [&](Cursor cursor, const std::string& unlike) {
        shown.presenter->setCursor(cursor);
        std::string shape = shown.server->cursorShown();
        for (int i = 0; i < 100 && shape == unlike; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            shape = shown.server->cursorShown();
        }
        return shape;
    };
    const std::string hand = shapeFor(Cursor::pointingHand, arrow);
    EXPECT_NE(hand, arrow);
    const std::string iBeam = shapeFor(Cursor::iBeam, hand);
    EXPECT_NE(iBeam, hand);
    EXPECT_NE(iBeam, arrow);
    EXPECT_EQ(shapeFor(Cursor::arrow, iBeam), arrow);
}

// What a window draws in the presenter's surface is what the server shows,
// frame after frame, though only what changed is sent.
TEST(X11Display, TheServerShowsEachFrameDrawnInTheSurface)
{
    if (!std::getenv("HV_TEST_X11_DISPLAY"))
        GTEST_SKIP() << "needs the virtual display of x11-visibility.sh";
    constexpr int width = 160, height = 90;
    ShapesWindowForPresenterTest shown(width, height, true);
    ASSERT_NE(shown.presenter, nullptr);
    auto server = X11ServerProbe::open();
    ASSERT_TRUE(server);
    const auto window = server->windowTitled("Saver");
    ASSERT_TRUE(window);
    for (int frame = 0; frame < 4; ++frame) {
        const BitmapContext& drawn = shown.draw(frame);
        shown.presenter->present(drawn);
        if (frame > 0) {
            EXPECT_LT(sentArea(*shown.presenter) * 4, width * height) << "frame " << frame;
        }
        const std::vector<std::uint32_t> onServer = server->pixels(*window, width, height);
        ASSERT_EQ(onServer.size(), std::size_t(width * height));
        const auto pixels = drawn.premultipliedPixels();
        int differing = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                differing += onServer[std::size_t(y * width + x)] != (pixels.row(y)[x] & 0xffffff);
        EXPECT_EQ(differing, 0) << "frame " << frame;
    }
}

} // namespace

} // namespace ScreenPresenterTests
