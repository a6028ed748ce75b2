#include "Host/SheetCommand.h"

#include "Host/AttachedSaver.h"
#include "Host/HostCommands.h"
#include "Host/SaverRun.h"
#include "Host/SheetDriver.h"
#include "Host/ValueJSON.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/ScreenSaver/ScreenSaverView.h"
#include "Platform/UI/KeyEvent.h"
#include "Platform/UI/ScreenEventFeed.h"
#include "Platform/UI/ScreenPresenter.h"

#include <filesystem>

namespace host {

namespace {

// How long a headless sheet runs before it is taken: the water's first drops
// fall within 2.8 seconds.
constexpr double headlessSettleSeconds = 3;

bool isOpen(const platform::Window& sheet) { return sheet.sheetParent() != nullptr; }

int writeSheet(const platform::Image& image, const std::string& what, const std::string& path, std::ostream& out, std::ostream& err)
{
    if (auto written = platform::ImageIO::writePNGFile(path, image); !written) {
        reportFailure(err, "cannot write " + path + ": " + written.error().description);
        return exitOutputFailed;
    }
    std::error_code ignored;
    out << "saverhost: wrote the " << what << " to " << std::filesystem::absolute(path, ignored).string() << '\n';
    return exitSuccess;
}

// Runs the main loop for `seconds` on its clock, calling `draw` after every
// turn (it draws what needs display).
void runSheet(std::optional<double> seconds, const std::function<void()>& draw, const std::function<bool()>& shouldEnd)
{
    auto& loop = platform::RunLoop::main();
    const auto observer = loop.addTurnObserver(draw);
    draw();
    const double end = seconds ? loop.now() + *seconds : std::numeric_limits<double>::infinity();
    while (loop.now() < end && !(shouldEnd && shouldEnd()))
        loop.runUntil(std::min(loop.now() + SaverRun::sliceSeconds, end));
    loop.removeTurnObserver(observer);
}

// The sheet in a window of the display, which takes presses, keys and the
// desktop's word on its state through the window as any application's
// window does; the sheets it presents (About…) show in the same window
// while they are in front.
int showInWindow(platform::Window& sheet, platform::ScreenPresenter& presenter, std::ostream& out)
{
    platform::ScreenEventFeed feed(presenter, sheet);
    runSheet(std::nullopt, [&] { feed.presentIfNeeded(); }, [&] {
        presenter.pumpEvents();
        // Closing the window cancels, the sheets in front first, as Escape
        // does; a sheet that takes no Escape ends the run as it is.
        if (presenter.shouldClose() && isOpen(sheet) && !sheet.sendEvent(platform::KeyEvent::named(platform::Key::escape)))
            return true;
        return !isOpen(sheet);
    });
    out << "saverhost: the options sheet was closed\n";
    return exitSuccess;
}

} // namespace

int sheetCommand(const SheetOptions& options, std::ostream& out, std::ostream& err)
{
    const bool wantsWindow = options.presentation == Presentation::window
        || (options.presentation == Presentation::automatic && options.steps.empty() && !options.outputPath
            && platform::ScreenPresenter::displayAvailable());
    std::optional<VirtualTimeScope> virtualTime;
    if (!wantsWindow)
        virtualTime.emplace(); // before the saver, so it sees only scripted time
    auto attached = AttachedSaver::make(options.saver, options.saversDirectory, defaultViewSize, false);
    if (!attached) {
        reportFailure(err, attached.error().description);
        return exitSaverFailed;
    }
    auto sheet = attached->view().configureSheet();
    if (!sheet) {
        reportFailure(err, options.saver + " offers no options sheet");
        return exitSaverFailed;
    }
    attached->window().beginSheet(sheet);

    if (wantsWindow) {
        auto presenter = platform::ScreenPresenter::make(sheet->title(), sheet->contentSize());
        if (!presenter) {
            reportFailure(err, "cannot open a window for the options sheet");
            return exitOutputFailed;
        }
        return showInWindow(*sheet, *presenter, out);
    }

    SheetDriver driver(*sheet);
    driver.presentSynchronously();
    const auto drawSheet = [&] { sheet->displayIfNeeded(); };
    runSheet(headlessSettleSeconds, drawSheet, nullptr);
    std::optional<platform::Image> picture;
    std::string pictured = "options sheet";
    std::optional<platform::Value> values;
    // The picture is of what a person sees in front: the about sheet while
    // About… has it shown over the options, else the options sheet.
    const auto takePicture = [&] {
        if (options.outputPath) {
            auto* about = sheet->attachedSheet();
            pictured = about ? "about sheet" : "options sheet";
            picture = about ? about->renderToImage() : sheet->renderToImage();
        }
        values = driver.values();
    };
    for (const auto& step : options.steps) {
        if (!isOpen(*sheet)) {
            reportFailure(err, "the options sheet is closed; cannot " + (step.kind == SheetStep::Kind::set ? "set " + step.identifier : "press " + step.identifier));
            return exitOutputFailed;
        }
        if (step.kind == SheetStep::Kind::press && step.identifier == "done")
            takePicture();
        const bool done = step.kind == SheetStep::Kind::set ? driver.set(step.identifier, step.value) : driver.press(step.identifier);
        if (!done) {
            reportFailure(err, driver.lastError());
            return exitOutputFailed;
        }
        runSheet(SaverRun::sliceSeconds, drawSheet, nullptr);
    }
    if (isOpen(*sheet))
        takePicture();
    if (options.printValues && values)
        out << valueJSON(*values) << '\n';
    if (options.outputPath) {
        if (!picture) {
            reportFailure(err, "the options sheet could not be drawn");
            return exitOutputFailed;
        }
        return writeSheet(*picture, pictured, *options.outputPath, out, err);
    }
    return exitSuccess;
}

} // namespace host
