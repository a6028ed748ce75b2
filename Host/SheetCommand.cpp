#include "Host/SheetCommand.h"

#include "Host/AttachedSaver.h"
#include "Host/HostCommands.h"
#include "Host/SaverRun.h"
#include "Host/SettingsSaveWatch.h"
#include "Host/SheetDriver.h"
#include "Host/ValueJSON.h"
#include "Platform/Foundation/OutputFile.h"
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

int writeSheet(const platform::Image& image, const std::string& what, platform::OutputFile& output, std::ostream& out, std::ostream& err)
{
    if (auto written = platform::ImageIO::writePNG(output, image); !written) {
        reportFailure(err, "cannot write " + output.path() + ": " + written.error().description);
        return exitOutputFailed;
    }
    std::error_code ignored;
    out << "saverhost: wrote the " << what << " to " << std::filesystem::absolute(output.path(), ignored).string() << '\n';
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

// Opens the saver's sheet and shows it in a window or takes the steps, the
// picture and the values of a headless run; `picture` is where --out goes.
int showSheet(const SheetOptions& options, bool wantsWindow, std::optional<platform::OutputFile>& picture, std::ostream& out, std::ostream& err)
{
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
    std::optional<platform::Image> image;
    std::string pictured = "options sheet";
    std::optional<platform::Value> values;
    // The picture is of what a person sees in front: the about sheet while
    // About… has it shown over the options, else the options sheet.
    const auto takePicture = [&] {
        if (picture) {
            auto* about = sheet->attachedSheet();
            pictured = about ? "about sheet" : "options sheet";
            image = about ? about->renderToImage() : sheet->renderToImage();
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
    if (picture) {
        if (!image) {
            reportFailure(err, "the options sheet could not be drawn");
            return exitOutputFailed;
        }
        return writeSheet(*image, pictured, *picture, out, err);
    }
    return exitSuccess;
}

// Without a window, a run that pictures nothing, prints nothing and takes no
// step would do nothing at all.
bool asksForHeadlessWork(const SheetOptions& options) { return options.outputPath || options.printValues || !options.steps.empty(); }

} // namespace

int sheetCommand(const SheetOptions& options, std::ostream& out, std::ostream& err)
{
    // In a window the person takes the steps and sees the sheet: a picture,
    // printed values or scripted steps asked for too would silently not happen.
    if (options.presentation == Presentation::window && asksForHeadlessWork(options)) {
        reportFailure(err, "options --window takes no --out, --values, --set or --press: they are for a run without a window (--headless)");
        return exitUsage;
    }
    const bool wantsWindow = options.presentation == Presentation::window
        || (options.presentation == Presentation::automatic && !asksForHeadlessWork(options) && platform::ScreenPresenter::displayAvailable());
    if (!wantsWindow && !asksForHeadlessWork(options)) {
        const char* why = options.presentation == Presentation::headless ? "options --headless does nothing by itself" : "options: there is no display to show the sheet on";
        reportFailure(err, std::string(why) + "; give --out FILE.png to picture the sheet, --values to print its settings, or --set/--press to change them");
        return exitUsage;
    }
    // Checked before the saver opens, so that a bad --out changes no setting.
    std::optional<platform::OutputFile> picture;
    if (options.outputPath && !wantsWindow) {
        auto output = platform::OutputFile::open(*options.outputPath);
        if (!output) {
            reportFailure(err, output.error().description);
            return exitOutputFailed;
        }
        picture.emplace(std::move(*output));
    }
    const SettingsSaveWatch saves;
    const int status = showSheet(options, wantsWindow, picture, out, err);
    // A change that did not reach the settings file is never passed over.
    return saves.reportUnsaved(err) && status == exitSuccess ? int(exitOutputFailed) : status;
}

} // namespace host
