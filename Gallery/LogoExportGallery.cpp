#include "Gallery/LogoExportGallery.h"

#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraCaptureResources.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraFrameRenderer.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Capture/HVAuroraPNGExporter.h"
#include "Gallery/ProgressLine.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/ImageIO.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <ostream>

namespace gallery {

namespace {

constexpr int defaultWidth = 720;
constexpr int defaultSeconds = 7;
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

// The widest logo whose height at the artwork's aspect fits `size`. It may
// lie outside the widths a logo can have: the request refuses it then, as
// it does any width outside them, rather than a smaller logo being written.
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
    return fitting >= 0 ? int(fitting) : 0; // at most the size's own width
}

// The loop's whole seconds as the request takes them; seconds that are not
// whole become a length the request refuses with its message of the limits.
std::int64_t loopSeconds(double seconds)
{
    if (seconds != std::floor(seconds))
        return 0;
    return std::int64_t(std::clamp(seconds, 0.0, 1000.0));
}

// What a refused request says, with the logo's width from --size named when
// that width is the one refused.
std::string refusal(const ExportLogoOptions& options, int width, const platform::Error& error)
{
    if (!options.size || (width >= hv::HVAuroraPNGRequest::minimumWidth && width <= hv::HVAuroraPNGRequest::maximumWidth))
        return error.description;
    return "--size " + sizeText(*options.size) + " fits a logo " + std::to_string(width) + " pixels wide. " + error.description;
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
    auto request = hv::HVAuroraPNGRequest::make(*width, loopSeconds(seconds), hv::HVAuroraCaptureConfiguration::standard(), options.fps);
    if (!request) {
        err << "brandinggallery: " << refusal(options, *width, request.error()) << '\n';
        return host::exitUsage;
    }

    auto bar = ProgressLine::onStandardError(err, "export-logo");
    std::optional<platform::ErrorOrSuccess> result;
    std::int64_t framesDone = 0;
    auto& loop = platform::RunLoop::main();
    InterruptAsCancel interrupts;
    hv::HVAuroraPNGExporter exporter;
    const auto cancellation = exporter.exportPNG(*request, *options.outputPath, std::nullopt, nullptr,
        [&](std::int64_t done, std::int64_t count) {
            framesDone = done;
            bar.update(double(done), double(count));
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
    bar.end();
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
