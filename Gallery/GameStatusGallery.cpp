/*
 * Shows a game heading floating over a sample board, either live in a window driven by keys or as
 * two PNGs. Both ways build the same scene, change the heading through its overlay and print what
 * it then shows. The headless run is a fixed sequence that settles the run loop after each window
 * change, while the window run leaves the loop to runWindow() and reacts to keys between frames.
 */
#include "Gallery/GameStatusGallery.h"

#include "Frameworks/HVBrandingKit/Wordmarks/GameHeading/HVGameStatusOverlayView.h"
#include "Frameworks/HVBrandingKit/Wordmarks/GameHeading/HVGameStatusWordmark.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowGlassFinish.h"
#include "Gallery/GalleryPicture.h"
#include "Gallery/GalleryPresentation.h"
#include "Gallery/GalleryRun.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/ScreenEventFeed.h"
#include "Platform/UI/ScreenPresenter.h"
#include "Platform/UI/Window.h"

#include <array>
#include <filesystem>
#include <ostream>

namespace gallery {

namespace {

constexpr std::array titles { "Pebblerun", "Towerstack", "Hoopcast", "Batvolley" };
constexpr double windowAwaySeconds = 1;

// A game board to float the heading over: a checkerboard of 8 × 8 squares.
class SampleBoard final : public platform::View {
public:
    using View::View;
    void drawRect(platform::Rect) override
    {
        auto* context = platform::GraphicsContext::current();
        if (!context)
            return;
        const auto area = bounds();
        // Eight squares fit the shorter side and the longer one is filled with as many as it
        // takes. On 576 × 480 points a square is 60 wide, giving 8 rows and 10 columns, the last
        // column reaching past the edge.
        const double side = std::min(area.width(), area.height()) / 8;
        for (int row = 0; row * side < area.height(); ++row) {
            for (int column = 0; column * side < area.width(); ++column) {
                const bool light = (row + column) % 2 == 0;
                context->setFillColor(light ? platform::Color::rgb(0.82, 0.74, 0.58) : platform::Color::rgb(0.36, 0.25, 0.16));
                context->fillRect({ area.minX() + column * side, area.minY() + row * side, side, side });
            }
        }
    }
};

// What the heading shows, for the terminal.
std::string describe(const hv::HVGameStatusOverlayView& overlay)
{
    // Without a wordmark there is nothing to dereference below; this is the state the C key
    // leaves.
    if (!overlay.wordmark())
        return "no heading";
    const auto& wordmark = *overlay.wordmark();
    return std::string(wordmark.isGameTitle() ? "title" : "status") + " \"" + wordmark.text + "\" in " + hv::rawValue(overlay.heading().finish());
}

// The overlay is also a subview of the board, but is kept here under its own type so the runs can
// change its heading.
struct Scene {
    std::shared_ptr<SampleBoard> board;
    std::shared_ptr<hv::HVGameStatusOverlayView> overlay;
};

Scene makeScene(platform::Size size)
{
    Scene scene { std::make_shared<SampleBoard>(platform::Rect { { 0, 0 }, size }), nullptr };
    scene.overlay = std::make_shared<hv::HVGameStatusOverlayView>(scene.board->bounds());
    scene.board->addSubview(scene.overlay);
    return scene;
}

// Runs turns until runOnce() reports nothing more to do, so that work queued by a window change is
// done before the heading is read or drawn.
void settle()
{
    while (platform::RunLoop::main().runOnce()) { }
}

int runHeadless(const GameStatusOptions& options, std::ostream& out, std::ostream& err)
{
    const auto made = makeOutputFolder(options.outputDirectory, err);
    if (!made)
        return host::exitOutputFailed;
    const std::filesystem::path& folder = *made;
    auto scene = makeScene(options.size);
    platform::Window window(platform::Rect { { 0, 0 }, options.size });
    window.makeKeyAndOrderFront();
    // The board must be in the window before the heading is set, since hiding and showing that
    // window is what the overlay is to respond to.
    window.setContentView(scene.board);
    settle();
    scene.overlay->setWordmark(hv::HVBoardWordmark::gameTitle(titles[0]));
    out << "brandinggallery: " << describe(*scene.overlay) << '\n';
    // A picture that cannot be written ends the run here, with its status as the result.
    if (const int status = writeViewPicture(*scene.board, folder / "game-title.png", out, err); status != host::exitSuccess)
        return status;
    // The window goes away and comes back: the title draws a new finish.
    window.orderOut();
    settle();
    window.orderFront();
    settle();
    out << "brandinggallery: window hidden and shown: " << describe(*scene.overlay) << '\n';
    scene.overlay->setTitle("Game Over");
    out << "brandinggallery: " << describe(*scene.overlay) << '\n';
    return writeViewPicture(*scene.board, folder / "game-status.png", out, err);
}

int runInWindow(const GameStatusOptions& options, platform::ScreenPresenter& presenter, std::ostream& out)
{
    auto scene = makeScene(options.size);
    platform::Window window(platform::Rect { { 0, 0 }, options.size });
    window.setTitle("Game status");
    window.makeKeyAndOrderFront();
    window.setContentView(scene.board);
    std::size_t nextTitle = 0;
    std::shared_ptr<platform::Timer> comeBack;
    // Reads the overlay at the time of the call, so it reports the heading as it is then.
    const auto say = [&] { out << "brandinggallery: " << describe(*scene.overlay) << '\n'; };
    // The window leaves for a second and returns, as a person would hide it
    // and bring it back.
    const auto away = [&](bool miniaturize) {
        if (miniaturize)
            window.miniaturize();
        else
            window.orderOut();
        out << "brandinggallery: window " << (miniaturize ? "miniaturized" : "hidden") << '\n';
        // The timer fires once. `miniaturize` is captured by value because it is a parameter that
        // is gone by then; the rest is captured by reference and has to outlive the timer.
        comeBack = platform::RunLoop::main().scheduleTimer(windowAwaySeconds, false, [&, miniaturize](platform::Timer&) {
            if (miniaturize)
                window.deminiaturize();
            else
                window.orderFront();
            // Queued rather than called directly, so the window's return is handled first and the
            // line can name the finish the heading has afterwards.
            platform::RunLoop::main().perform(say);
        });
    };
    // The window takes the pointer, its states and the other keys as an
    // application's does; the feed asks for a turn after each, so a still
    // board draws what a key changed.
    platform::ScreenEventFeed feed(presenter, window);
    // True means the key was used up here; false leaves it to the feed, which passes it on to the
    // window.
    feed.setKeyFilter([&](const std::string& key) {
        if (key == "T") {
            // The index is taken before it is raised, so the first T shows "Pebblerun" and the
            // fifth, 4 % 4 = 0, shows it again.
            scene.overlay->setWordmark(hv::HVBoardWordmark::gameTitle(titles[nextTitle++ % titles.size()]));
            say();
        } else if (key == "S") {
            scene.overlay->setTitle("Game Over");
            say();
        } else if (key == "C") {
            scene.overlay->setWordmark(std::nullopt);
            say();
        } else if (key == "H" || key == "M") {
            away(key == "M");
        } else {
            return false;
        }
        return true;
    });
    out << "brandinggallery: T next title, S status, C clear, H hide and show the window, M miniaturize and restore, Escape quit\n";
    // Without `seconds` the run lasts until the presenter wants to close.
    runWindow(
        window, options.seconds, [&](const platform::BitmapContext& frame, double) { presenter.present(frame); },
        [&] {
            // Events are pumped before the question is asked, so a close that has just arrived
            // counts at once. This is also where key presses get in, once per slice of the run.
            presenter.pumpEvents();
            return presenter.shouldClose();
        });
    // A run can end while the window is still away. The timer's callback refers to the window and
    // other locals, so it must not fire after this function returns.
    if (comeBack)
        comeBack->invalidate();
    return host::exitSuccess;
}

} // namespace

int runGameStatus(const GameStatusOptions& options, std::ostream& out, std::ostream& err)
{
    const auto window = openGalleryWindow(options.presentation, "Game status — brandinggallery", options.size, err);
    // Checked before the presenter, which is null here as well and would otherwise send a demanded
    // window into the headless run.
    if (window.failed)
        return host::exitOutputFailed;
    if (window.presenter)
        return runInWindow(options, *window.presenter, out);
    return runHeadless(options, out, err);
}

} // namespace gallery
