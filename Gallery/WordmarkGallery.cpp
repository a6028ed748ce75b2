#include "Gallery/WordmarkGallery.h"

#include "Frameworks/HVBrandingKit/HVBrandingKit/HVAboutRainbowWordmark.h"
#include "Frameworks/HVBrandingKit/HVBrandingKit/HVCollectionWordmark.h"
#include "Frameworks/HVBrandingKit/HVBrandingKit/HVRainbowWordmarkState.h"
#include "Gallery/GalleryBackdrop.h"
#include "Gallery/GalleryPresentation.h"
#include "Gallery/GalleryRun.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/Graphics/PNGCodec.h"
#include "Platform/UI/ScreenPresenter.h"
#include "Platform/UI/Window.h"

#include <filesystem>
#include <ostream>

namespace gallery {

namespace {

constexpr const char* productName = "Tilesplit";
constexpr double pixelsPerPoint = 2;

// A wordmark over the backdrop, filling it with a margin.
std::shared_ptr<GalleryBackdrop> onBackdrop(std::shared_ptr<platform::View> wordmark, platform::Size size)
{
    auto backdrop = std::make_shared<GalleryBackdrop>(platform::Rect { { 0, 0 }, size });
    const double margin = size.height * 0.1;
    wordmark->setFrame({ margin, margin, size.width - 2 * margin, size.height - 2 * margin });
    backdrop->addSubview(std::move(wordmark));
    return backdrop;
}

int writePicture(platform::View& view, const std::filesystem::path& path, std::ostream& out, std::ostream& err)
{
    const auto size = view.bounds().size;
    auto context = platform::BitmapContext::make(int(size.width * pixelsPerPoint), int(size.height * pixelsPerPoint), pixelsPerPoint);
    if (!context) {
        err << "brandinggallery: cannot make a " << size.width << "x" << size.height << " picture\n";
        return host::exitOutputFailed;
    }
    view.display(*context);
    const auto bytes = platform::PNGCodec::encode(context->makeImage());
    const auto written = bytes ? platform::ImageIO::writeFile(path.string(), *bytes) : platform::ErrorOrSuccess(bytes.error());
    if (!written) {
        err << "brandinggallery: cannot write " << path.string() << ": " << written.error().description << '\n';
        return host::exitOutputFailed;
    }
    out << "brandinggallery: wrote " << path.string() << '\n';
    return host::exitSuccess;
}

int runHeadless(const WordmarksOptions& options, std::ostream& out, std::ostream& err)
{
    const std::filesystem::path folder = options.outputDirectory.value_or(".");
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        err << "brandinggallery: cannot make the folder " << folder.string() << ": " << error.message() << '\n';
        return host::exitOutputFailed;
    }
    auto state = std::make_shared<hv::HVRainbowWordmarkState>();
    auto wordmark = std::make_shared<hv::HVAboutRainbowWordmark>(productName, state);
    wordmark->setAppearance({ .dark = true });
    const auto rainbow = onBackdrop(wordmark, options.size);
    auto collection = std::make_shared<hv::HVCollectionWordmark>(productName, hv::HVRainbowGlassFinish::ice, false);
    collection->setAppearance({ .dark = true });
    const auto collectionScene = onBackdrop(collection, options.size);
    if (const int status = writePicture(*rainbow, folder / "rainbow-wordmark.png", out, err); status != host::exitSuccess)
        return status;
    return writePicture(*collectionScene, folder / "collection-wordmark.png", out, err);
}

int runInWindow(const WordmarksOptions& options, platform::ScreenPresenter& presenter, std::ostream& out)
{
    const platform::Size size { options.size.width, options.size.height * 2 };
    platform::Window window(platform::Rect { { 0, 0 }, size });
    auto backdrop = std::make_shared<GalleryBackdrop>(platform::Rect { { 0, 0 }, size });
    const double margin = options.size.height * 0.1;
    auto state = std::make_shared<hv::HVRainbowWordmarkState>();
    auto rainbow = std::make_shared<hv::HVAboutRainbowWordmark>(productName, state,
        platform::Rect { margin, options.size.height + margin, size.width - 2 * margin, options.size.height - 2 * margin });
    rainbow->setAppearance({ .dark = true });
    auto collection = std::make_shared<hv::HVCollectionWordmark>(productName, hv::HVRainbowGlassFinish::ice, false,
        platform::Rect { margin, margin, size.width - 2 * margin, options.size.height - 2 * margin });
    collection->setAppearance({ .dark = true });
    backdrop->addSubview(rainbow);
    backdrop->addSubview(collection);
    window.setTitle("Wordmarks");
    window.makeKeyAndOrderFront();
    window.setContentView(backdrop);

    presenter.setKeyHandler([&](const std::string& key) {
        if (key != "N")
            return;
        state->setFinish(state->choose());
        out << "brandinggallery: " << hv::rawValue(state->finish()) << '\n';
    });
    out << "brandinggallery: " << hv::rawValue(state->finish()) << " (N next finish, Escape quit)\n";
    runWindow(
        window, options.seconds, [&](const platform::BitmapContext& frame, double) { presenter.present(frame); },
        [&] {
            presenter.pumpEvents();
            return presenter.shouldClose();
        });
    return host::exitSuccess;
}

} // namespace

int runWordmarks(const WordmarksOptions& options, std::ostream& out, std::ostream& err)
{
    const auto window = openGalleryWindow(options.presentation, "Wordmarks — brandinggallery", { options.size.width, options.size.height * 2 }, err);
    if (window.failed)
        return host::exitOutputFailed;
    if (window.presenter)
        return runInWindow(options, *window.presenter, out);
    return runHeadless(options, out, err);
}

} // namespace gallery
