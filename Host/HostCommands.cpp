#include "Host/HostCommands.h"

#include "Host/RunRecorder.h"
#include "Host/SaverDirectory.h"
#include "Host/SaverLoader.h"
#include "Host/SaverRun.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/ScreenSaver/ScreenSaverView.h"
#include "Platform/UI/ScreenPresenter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iomanip>

namespace host {

namespace {

constexpr double defaultHeadlessSeconds = 5;

std::string defaultOutputPath(const std::string& saverName) { return "saverhost-" + saverName + ".png"; }

std::string windowTitle(const LoadedSaver& saver)
{
    if (auto name = saver.bundle->objectForInfoDictionaryKey("CFBundleName"); name && name->text())
        return *name->text();
    return saver.name;
}

int writeRecording(RunRecorder& recorder, const RunSummary& summary, const std::string& path, std::ostream& out, std::ostream& err)
{
    auto bytes = recorder.finish(summary.seconds);
    if (!bytes) {
        reportFailure(err, "cannot encode the run: " + bytes.error().description);
        return exitOutputFailed;
    }
    if (auto written = platform::ImageIO::writeFile(path, *bytes); !written) {
        reportFailure(err, "cannot write " + path + ": " + written.error().description);
        return exitOutputFailed;
    }
    std::error_code ignored;
    out << "saverhost: wrote " << recorder.frameCount() << " frames (" << std::fixed << std::setprecision(2) << summary.seconds
        << " s) to " << std::filesystem::absolute(path, ignored).string() << '\n';
    return exitSuccess;
}

int runHeadless(const LoadedSaver& saver, const RunOptions& options, std::ostream& out, std::ostream& err)
{
    auto recorder = RunRecorder::make(int(options.size.width), int(options.size.height));
    if (!recorder) {
        reportFailure(err, "cannot record frames of that size");
        return exitUsage;
    }
    VirtualTimeScope time; // before the view exists, so it sees only scripted time
    auto view = SaverLoader::makeView(saver, platform::Rect { { 0, 0 }, options.size }, options.isPreview);
    if (!view) {
        reportFailure(err, view.error().description);
        return exitSaverFailed;
    }
    const auto summary = SaverRun::run(*view, options.size, options.seconds.value_or(defaultHeadlessSeconds),
        [&](const platform::BitmapContext& frame, double time) { recorder->addFrame(frame, time); });
    return writeRecording(*recorder, summary, options.outputPath.value_or(defaultOutputPath(saver.name)), out, err);
}

int runInWindow(const LoadedSaver& saver, const RunOptions& options, platform::ScreenPresenter& presenter, std::ostream& out, std::ostream& err)
{
    // Frames are recorded too when an output file is named.
    std::optional<RunRecorder> recorder;
    if (options.outputPath)
        recorder = RunRecorder::make(int(options.size.width), int(options.size.height));
    auto view = SaverLoader::makeView(saver, platform::Rect { { 0, 0 }, options.size }, options.isPreview);
    if (!view) {
        reportFailure(err, view.error().description);
        return exitSaverFailed;
    }
    const auto summary = SaverRun::run(
        *view, options.size, options.seconds,
        [&](const platform::BitmapContext& frame, double time) {
            presenter.present(frame);
            if (recorder)
                recorder->addFrame(frame, time);
        },
        [&] {
            presenter.pumpEvents();
            return presenter.shouldClose();
        });
    if (recorder)
        return writeRecording(*recorder, summary, *options.outputPath, out, err);
    out << "saverhost: showed " << summary.frames << " frames of " << saver.name << " in a window\n";
    return exitSuccess;
}

} // namespace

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
    const bool tryWindow = options.presentation == Presentation::window
        || (options.presentation == Presentation::automatic && platform::ScreenPresenter::displayAvailable());
    if (tryWindow) {
        if (auto presenter = platform::ScreenPresenter::make(windowTitle(*saver), options.size))
            return runInWindow(*saver, options, *presenter, out, err);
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
    for (const auto& saver : *savers)
        out << singleLine(saver.name) << '\t' << singleLine(saver.identifier) << '\n';
    return exitSuccess;
}

} // namespace host
