/*
 * Carries out the run and list commands and turns their outcomes into exit statuses. A run loads
 * the saver first, then chooses between a window and a headless run on virtual time; both drive
 * the view through SaverRun::run with callbacks that receive frames and say when to stop. Headless
 * runs are recorded to a file, window runs only when an output path was given. Statistics are
 * printed before the recording is finished, so they appear even if writing the file fails at the
 * end.
 */
#include "Host/HostCommands.h"

#include "Host/RunRecorder.h"
#include "Host/SaverDirectory.h"
#include "Host/SaverLoader.h"
#include "Host/SaverRun.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/ScreenSaver/ScreenSaverView.h"
#include "Platform/UI/ScreenPresenter.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iomanip>

namespace host {

namespace {

constexpr double defaultHeadlessSeconds = 5;

std::string defaultOutputPath(const std::string& saverName) { return "saverhost-" + saverName + ".png"; }

// The bundle's own name is used only when the entry exists and holds text; otherwise the title
// falls back to the name the saver was loaded under.
std::string windowTitle(const LoadedSaver& saver)
{
    if (auto name = saver.bundle->objectForInfoDictionaryKey("CFBundleName"); name && name->text())
        return *name->text();
    return saver.name;
}

// The recording counts as written only after finish succeeds, so the success line and exit status
// depend on it. The run's length is passed in because the frames alone do not say when the run
// ended.
int finishRecording(RunRecorder& recorder, const RunSummary& summary, const std::string& path, std::ostream& out, std::ostream& err)
{
    if (auto finished = recorder.finish(summary.seconds); !finished) {
        reportFailure(err, "cannot write " + path + ": " + finished.error().description);
        return exitOutputFailed;
    }
    // The absolute path is only for the message, so an error in working it out is dropped instead
    // of failing a run whose file is already written.
    std::error_code ignored;
    out << "saverhost: wrote " << recorder.frameCount() << " frames (" << std::fixed << std::setprecision(2) << summary.seconds
        << " s) to " << std::filesystem::absolute(path, ignored).string() << '\n';
    return exitSuccess;
}

// The figures --stats asks for, on one line a script can read.
void printStatistics(const RunOptions& options, const RunSummary& summary, std::ostream& out)
{
    if (!options.printStatistics)
        return;
    // Precision stays set on a stream until changed, hence the second setprecision. For 300 frames
    // over 5 seconds at a requested 60 the line ends "frames=300 seconds=5.000 rate=60.00".
    out << "saverhost: stats frames=" << summary.frames << " seconds=" << std::fixed << std::setprecision(3) << summary.seconds
        << " rate=" << std::setprecision(2) << summary.requestedRate << '\n';
}

// Reports the failure itself, so a caller that gets nothing back only has to return
// exitOutputFailed.
std::optional<RunRecorder> makeRecorder(const RunOptions& options, const std::string& path, std::ostream& err)
{
    auto recorder = RunRecorder::make(path, int(options.size.width), int(options.size.height));
    if (!recorder) {
        reportFailure(err, "cannot record the run into " + path + ": " + recorder.error().description);
        return std::nullopt;
    }
    return std::move(*recorder);
}

int runHeadless(const LoadedSaver& saver, const RunOptions& options, std::ostream& out, std::ostream& err)
{
    const std::string path = options.outputPath.value_or(defaultOutputPath(saver.name));
    // Made before the view, so an output path that cannot be used ends the command before any of
    // the saver's view code runs.
    auto recorder = makeRecorder(options, path, err);
    if (!recorder)
        return exitOutputFailed;
    VirtualTimeScope time; // before the view exists, so it sees only scripted time
    auto view = SaverLoader::makeView(saver, platform::Rect { { 0, 0 }, options.size }, options.isPreview);
    if (!view) {
        reportFailure(err, view.error().description);
        return exitSaverFailed;
    }
    // A write that failed (a full disk) has lost the file: the run stops
    // there rather than drawing hours of frames nobody will see.
    const auto summary = SaverRun::run(
        *view, options.size, options.seconds.value_or(defaultHeadlessSeconds),
        [&](const platform::BitmapContext& frame, double time) { recorder->addFrame(frame, time); },
        [&] { return recorder->failure().has_value(); });
    printStatistics(options, summary, out);
    return finishRecording(*recorder, summary, path, out, err);
}

int runInWindow(const LoadedSaver& saver, const RunOptions& options, platform::ScreenPresenter& presenter, std::ostream& out, std::ostream& err)
{
    // Frames are recorded too when an output file is named.
    std::optional<RunRecorder> recorder;
    if (options.outputPath) {
        recorder = makeRecorder(options, *options.outputPath, err);
        if (!recorder)
            return exitOutputFailed;
    }
    auto view = SaverLoader::makeView(saver, platform::Rect { { 0, 0 }, options.size }, options.isPreview);
    if (!view) {
        reportFailure(err, view.error().description);
        return exitSaverFailed;
    }
    // The duration is passed on as it is, possibly empty; the five-second default belongs to
    // headless runs alone.
    const auto summary = SaverRun::run(
        *view, options.size, options.seconds,
        [&](const platform::BitmapContext& frame, double time) {
            presenter.present(frame);
            if (recorder)
                recorder->addFrame(frame, time);
        },
        [&] {
            // Events are pumped before shouldClose is asked, so a close request that has just
            // arrived counts in this same check. A failed recording also ends the run, although
            // the window could go on showing frames.
            presenter.pumpEvents();
            return presenter.shouldClose() || (recorder && recorder->failure());
        },
        [&](platform::Window& window) {
            // The desktop's word on the window (minimized, covered, hidden)
            // holds the saver's animation while nobody can see it.
            presenter.setWindowEventHandler([&window](platform::ScreenWindowEvent event) { window.handleScreenEvent(event); });
            presenter.setScreenChangedHandler([&window](int screen) { window.setScreenNumber(screen); });
            // The window draws straight into the surface the display is sent
            // from: one frame-sized bitmap instead of one to draw in and one
            // to copy it to.
            presenter.setSurfaceLostHandler([&window] { window.discardBitmap(); });
            window.setBitmapMaker([&presenter](int width, int height, double scale) { return presenter.makeBitmapInSurface(width, height, scale); });
        });
    // The run's window is gone; events still pending reach nobody.
    presenter.setWindowEventHandler(nullptr);
    presenter.setScreenChangedHandler(nullptr);
    presenter.setSurfaceLostHandler(nullptr);
    printStatistics(options, summary, out);
    if (recorder)
        return finishRecording(*recorder, summary, *options.outputPath, out, err);
    out << "saverhost: showed " << summary.frames << " frames of " << saver.name << " in a window\n";
    return exitSuccess;
}

} // namespace

// The parameter is unsigned char so that UTF-8 bytes from 0x80 up are kept; as signed values they
// would be negative and pass the "below 0x20" test. "a\nb" becomes "a b".
std::string singleLine(std::string text)
{
    std::ranges::replace_if(text, [](unsigned char c) { return c < 0x20 || c == 0x7f; }, ' ');
    return text;
}

void reportFailure(std::ostream& err, const std::string& message)
{
    err << "saverhost: " << singleLine(message) << '\n';
}

int runCommand(const RunOptions& options, std::ostream& out, std::ostream& err)
{
    auto saver = SaverLoader::loadNamed(options.saver, options.saversDirectory);
    if (!saver) {
        reportFailure(err, saver.error().description);
        return exitSaverFailed;
    }
    // An explicit request for a window skips the display check and goes straight to opening one.
    // The automatic choice tries only when a display is reported.
    const bool tryWindow = options.presentation == Presentation::window
        || (options.presentation == Presentation::automatic && platform::ScreenPresenter::displayAvailable());
    if (tryWindow) {
        if (auto presenter = platform::ScreenPresenter::make(windowTitle(*saver), options.size))
            return runInWindow(*saver, options, *presenter, out, err);
        // Only an explicit window request fails here. In automatic mode the message is a notice,
        // and the run goes on headless below.
        if (options.presentation == Presentation::window) {
            reportFailure(err, "cannot open a window on the display (try --headless)");
            return exitOutputFailed;
        }
        reportFailure(err, "cannot open a window on the display; running headless");
    }
    return runHeadless(*saver, options, out, err);
}

int listCommand(const ListOptions& options, std::ostream& out, std::ostream& err)
{
    auto savers = listSavers(saversDirectory(options.saversDirectory));
    if (!savers) {
        reportFailure(err, savers.error().description);
        return exitSaverFailed;
    }
    // Name and identifier are cleaned separately, so the tab between them and the newline after
    // them are the only control characters on the line.
    for (const auto& saver : *savers)
        out << singleLine(saver.name) << '\t' << singleLine(saver.identifier) << '\n';
    return exitSuccess;
}

} // namespace host
