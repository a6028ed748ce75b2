#include "Gallery/SkinGallery.h"

#include "Frameworks/HVBrandingKit/HVBrandingKit/HVSkinStyle.h"
#include "Gallery/SkinSamplePanel.h"
#include "Host/HostOptions.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/Graphics/PNGCodec.h"
#include "Platform/UI/ScreenPresenter.h"
#include "Platform/UI/Window.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <ostream>

namespace gallery {

namespace {

constexpr const char* defaultOutputDirectory = "brandinggallery-skins";
constexpr double sliceSeconds = 1.0 / 30;

hv::HVSkinStyle styleFor(std::size_t finish, const SkinOptions& options)
{
    const auto& finishes = hv::HVSkinStyle::supportedFinishes();
    return { finishes[finish % finishes.size()], options.increaseContrast, options.reduceTransparency, std::nullopt,
        hv::HVSkinWellTone::deep };
}

std::string describe(const hv::HVSkinStyle& style)
{
    return hv::rawValue(style.requestedFinish()) + (style.increaseContrast() ? ", increased contrast" : "")
        + (style.reduceTransparency() ? ", reduced transparency" : "");
}

// Skinned views grow with their own scale, so the sample's canvas does too.
platform::Size canvasSize(const SkinOptions& options)
{
    return { std::round(options.size.width * options.scale), std::round(options.size.height * options.scale) };
}

std::shared_ptr<SkinSamplePanel> samplePanel(const hv::HVSkinStyle& style, const SkinOptions& options)
{
    return std::make_shared<SkinSamplePanel>(platform::Rect { { 0, 0 }, canvasSize(options) }, style, options.scale);
}

int writeFinishes(const SkinOptions& options, std::ostream& out, std::ostream& err)
{
    const std::filesystem::path folder = options.outputPath.value_or(defaultOutputDirectory);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        err << "brandinggallery: cannot make the folder " << folder.string() << ": " << error.message() << '\n';
        return host::exitOutputFailed;
    }
    const auto& finishes = hv::HVSkinStyle::supportedFinishes();
    for (std::size_t index = 0; index < finishes.size(); ++index) {
        const auto panel = samplePanel(styleFor(index, options), options);
        const auto canvas = canvasSize(options);
        auto bitmap = platform::BitmapContext::make(int(canvas.width), int(canvas.height));
        if (!bitmap) {
            err << "brandinggallery: cannot draw at " << canvas.width << 'x' << canvas.height << '\n';
            return host::exitOutputFailed;
        }
        panel->display(*bitmap);
        const auto path = folder / (hv::rawValue(finishes[index]) + ".png");
        auto bytes = platform::PNGCodec::encode(*bitmap);
        const auto written = bytes ? platform::ImageIO::writeFile(path.string(), *bytes) : platform::ErrorOrSuccess(bytes.error());
        if (!written) {
            err << "brandinggallery: cannot write " << path.string() << ": " << written.error().description << '\n';
            return host::exitOutputFailed;
        }
    }
    out << "brandinggallery: wrote " << finishes.size() << " finishes to " << std::filesystem::absolute(folder, error).string() << '\n';
    return host::exitSuccess;
}

int runInWindow(SkinOptions options, platform::ScreenPresenter& presenter, std::ostream& out)
{
    platform::Window window(platform::Rect { { 0, 0 }, canvasSize(options) });
    window.setTitle("Skins");
    window.makeKeyAndOrderFront();
    std::size_t finish = options.finish;
    const auto show = [&] {
        const auto style = styleFor(finish, options);
        window.setContentView(samplePanel(style, options));
        out << "brandinggallery: " << describe(style) << '\n';
    };
    presenter.setKeyHandler([&](const std::string& key) {
        if (key == "N")
            ++finish;
        else if (key == "C")
            options.increaseContrast = !options.increaseContrast;
        else if (key == "T")
            options.reduceTransparency = !options.reduceTransparency;
        else
            return;
        show();
    });
    out << "brandinggallery: N next finish, C contrast, T transparency, Escape quit\n";
    show();
    auto& loop = platform::RunLoop::main();
    const double end = options.seconds ? loop.now() + *options.seconds : std::numeric_limits<double>::infinity();
    while (loop.now() < end && !presenter.shouldClose()) {
        if (window.displayIfNeeded() && window.bitmap())
            presenter.present(*window.bitmap());
        loop.runUntil(std::min(loop.now() + sliceSeconds, end));
        presenter.pumpEvents();
    }
    return host::exitSuccess;
}

} // namespace

int runSkins(const SkinOptions& options, std::ostream& out, std::ostream& err)
{
    const bool tryWindow = options.presentation == host::Presentation::window
        || (options.presentation == host::Presentation::automatic && !options.outputPath
            && platform::ScreenPresenter::displayAvailable());
    if (tryWindow) {
        if (auto presenter = platform::ScreenPresenter::make("Skins — brandinggallery", canvasSize(options)))
            return runInWindow(options, *presenter, out);
        if (options.presentation == host::Presentation::window) {
            err << "brandinggallery: cannot open a window on the display (try --headless)\n";
            return host::exitOutputFailed;
        }
        err << "brandinggallery: cannot open a window on the display; running headless\n";
    }
    return writeFinishes(options, out, err);
}

} // namespace gallery
