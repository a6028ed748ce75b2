#include "Gallery/LogoExportGallery.h"

#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraCaptureResources.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraFrameRenderer.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraPNGExporter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/ImageIO.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <ostream>
#include <unistd.h>

namespace gallery {

namespace {

constexpr int defaultWidth = 720;
constexpr int defaultSeconds = 7;
constexpr int barWidth = 40;
constexpr int exitCancelled = 130; // as a shell reports a program ended by Ctrl-C

volatile std::sig_atomic_t interruptReceived = 0;

void noteInterrupt(int)
{
    interruptReceived = 1;
}

// Ctrl-C, SIGTERM and SIGHUP become a cancel request while it lives, so the
// export stops between frames and removes its partial file; the old actions
// come back after.
class InterruptAsCancel {
public:
    InterruptAsCancel()
    {
        interruptReceived = 0;
        struct sigaction action {};
        action.sa_handler = noteInterrupt;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < signals.size(); ++i)
            ::sigaction(signals[i], &action, &m_old[i]);
    }
    ~InterruptAsCancel()
    {
        for (std::size_t i = 0; i < signals.size(); ++i)
            ::sigaction(signals[i], &m_old[i], nullptr);
    }
    InterruptAsCancel(const InterruptAsCancel&) = delete;
    InterruptAsCancel& operator=(const InterruptAsCancel&) = delete;

    bool received() const { return interruptReceived != 0; }

private:
    static constexpr std::array<int, 3> signals { SIGINT, SIGTERM, SIGHUP };
    std::array<struct sigaction, 3> m_old {};
};

// The widest logo whose height at the artwork's aspect fits `size`.
platform::ErrorOr<int> logoWidth(const ExportLogoOptions& options)
{
    if (!options.size)
        return defaultWidth;
    auto resources = hv::HVAuroraCaptureResources::bundled();
    if (!resources)
        return resources.error();
    const platform::ImageSizeLimit limit { hv::HVAuroraFrameRenderer::maximumArtworkSide, hv::HVAuroraFrameRenderer::maximumArtworkSide };
    auto bytes = platform::ImageIO::readFileBounded(resources->iceURL, hv::HVAuroraFrameRenderer::maximumArtworkFileBytes);
    auto artwork = bytes ? platform::ImageIO::decode(*bytes, limit) : platform::ErrorOr<platform::Image>(bytes.error());
    if (!artwork)
        return artwork.error();
    const double aspect = double(artwork->pixelWidth()) / double(artwork->pixelHeight());
    const double fitting = std::min(options.size->width, std::floor((options.size->height + 0.5) * aspect));
    return int(std::clamp(fitting, 0.0, double(hv::HVAuroraPNGRequest::maximumWidth)));
}

void drawBar(std::ostream& err, std::int64_t done, std::int64_t count)
{
    const std::int64_t filled = count > 0 ? done * barWidth / count : barWidth;
    const std::int64_t percent = count > 0 ? done * 100 / count : 100;
    err << "\rexport-logo [" << std::string(std::size_t(filled), '#') << std::string(std::size_t(barWidth - filled), '.') << "] "
        << percent << "% " << done << '/' << count << std::flush;
}

} // namespace

int runExportLogo(const ExportLogoOptions& options, std::ostream& out, std::ostream& err)
{
    if (!options.outputPath) {
        err << "brandinggallery: export-logo needs --out FILE.png\n";
        return host::exitUsage;
    }
    const auto width = logoWidth(options);
    if (!width) {
        err << "brandinggallery: " << width.error().description << '\n';
        return host::exitOutputFailed;
    }
    const double seconds = options.seconds.value_or(defaultSeconds);
    if (seconds != std::floor(seconds)) {
        err << "brandinggallery: --seconds needs whole seconds for a logo loop\n";
        return host::exitUsage;
    }
    auto request = hv::HVAuroraPNGRequest::make(*width, std::int64_t(std::min(seconds, 1000.0)), hv::HVAuroraCaptureConfiguration::standard(), options.fps);
    if (!request) {
        err << "brandinggallery: " << request.error().description << '\n';
        return host::exitUsage;
    }

    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    std::optional<platform::ErrorOrSuccess> result;
    std::int64_t framesDone = 0;
    auto& loop = platform::RunLoop::main();
    InterruptAsCancel interrupts;
    hv::HVAuroraPNGExporter exporter;
    const auto cancellation = exporter.exportPNG(*request, *options.outputPath, std::nullopt, nullptr,
        [&](std::int64_t done, std::int64_t count) {
            framesDone = done;
            if (terminal)
                drawBar(err, done, count);
        },
        [&](const platform::ErrorOrSuccess& outcome) {
            result = outcome;
            loop.stop();
        });
    // The signal handler only raises a flag; the loop looks at it.
    auto watch = loop.scheduleTimer(0.05, true, [&](platform::Timer&) {
        if (interrupts.received())
            cancellation->cancel();
    });
    loop.run();
    watch->invalidate();
    if (terminal)
        err << '\n';
    if (!result || !*result) {
        if (result && platform::isCancellationError(result->error())) {
            err << "brandinggallery: export cancelled after " << framesDone << " frames; nothing written to " << *options.outputPath << '\n';
            return exitCancelled;
        }
        err << "brandinggallery: cannot export the logo: " << (result ? result->error().description : std::string("no result")) << '\n';
        return host::exitOutputFailed;
    }
    out << "brandinggallery: wrote " << framesDone << " frames of a " << *width << "-pixel logo to " << *options.outputPath << '\n';
    return host::exitSuccess;
}

} // namespace gallery
