#include "Gallery/WordmarkGallery.h"

#include "Frameworks/HVBrandingKit/Panels/AboutPanel/HVAboutRainbowWordmark.h"
#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassClock.h"
#include "Frameworks/HVBrandingKit/Wordmarks/AuroraGlass/HVRainbowAuroraGlassWordmark.h"
#include "Frameworks/HVBrandingKit/Wordmarks/BrandLink/HVBrandWebsiteButton.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Collection/HVCollectionWordmark.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Glass/HVRainbowWordmarkState.h"
#include "Frameworks/HVBrandingKit/Wordmarks/Linked/HVLinkedWordmark.h"
#include "Gallery/GalleryPicture.h"
#include "Gallery/GalleryPresentation.h"
#include "Gallery/GalleryRecording.h"
#include "Gallery/GalleryRun.h"
#include "Host/SaverRun.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/MouseEvent.h"
#include "Platform/UI/Panel.h"
#include "Platform/UI/ScreenEventFeed.h"
#include "Platform/UI/ScreenPresenter.h"
#include "Platform/UI/ShapeView.h"
#include "Platform/UI/Window.h"

#include <filesystem>
#include <functional>
#include <ostream>

namespace gallery {

namespace {

constexpr const char* productName = "Tilesplit";
// One colour cycle of the aurora glass wordmark.
constexpr double defaultAuroraSeconds = 7;

// What a host application lays its wordmarks on: its window's background,
// light or dark as the desktop is.
std::shared_ptr<platform::View> makeBackdrop(platform::Size size)
{
    return std::make_shared<platform::ShapeView>(platform::Shape::rectangle(), platform::ShapeStyle::filled(platform::NamedColor::windowBackground),
        platform::Rect { { 0, 0 }, size });
}

// A wordmark over the backdrop, filling it with a margin.
std::shared_ptr<platform::View> onBackdrop(std::shared_ptr<platform::View> wordmark, platform::Size size)
{
    auto backdrop = makeBackdrop(size);
    const double margin = size.height * 0.1;
    wordmark->setFrame({ margin, margin, size.width - 2 * margin, size.height - 2 * margin });
    backdrop->addSubview(std::move(wordmark));
    return backdrop;
}

// The maker's name in aurora glass as the about sheet tints it.
std::shared_ptr<hv::HVRainbowAuroraGlassWordmark> makeAuroraWordmark()
{
    return std::make_shared<hv::HVRainbowAuroraGlassWordmark>("Halvorn", hv::HVRainbowAuroraGlassConfiguration(7, 85),
        hv::HVSkinMotion(true, true, false), true);
}

// The aurora glass wordmark for `seconds` of scripted time as an animated
// PNG: the wordmark in a shown window of the active application, so its
// clock runs as on screen, tinting at up to 30 frames a second.
int recordAurora(const WordmarksOptions& options, double seconds, const std::filesystem::path& path, std::ostream& out, std::ostream& err)
{
    auto recording = GalleryRecording::make(path.string(), int(options.size.width), int(options.size.height), seconds, err);
    if (!recording) {
        err << "brandinggallery: " << recording.error().description << '\n';
        return host::exitOutputFailed;
    }
    host::VirtualTimeScope time;
    platform::Application::shared().activate();
    platform::Window window(platform::Rect { { 0, 0 }, options.size });
    window.makeKeyAndOrderFront();
    auto wordmark = makeAuroraWordmark();
    window.setContentView(onBackdrop(wordmark, options.size));
    if (!wordmark->effectOn())
        err << "brandinggallery: the aurora glass is unavailable; showing the static ice wordmark\n";
    const auto frames = recordWindow(window, seconds, *recording);
    if (const auto finished = recording->finish(seconds); !finished) {
        err << "brandinggallery: " << finished.error().description << '\n';
        return host::exitOutputFailed;
    }
    out << "brandinggallery: wrote " << path.string() << " (" << frames << " frames in " << seconds << " s)\n";
    return host::exitSuccess;
}

// The maker's website link as the about sheet places it, following the
// place it is shown in.
std::shared_ptr<hv::HVBrandWebsiteButton> makeLinkedWordmark()
{
    const hv::HVLinkedWordmark linked({}, { 7, 85 }, { true, true, false }, true, { 12, 18, 12, 18 });
    return linked.makeNSView();
}

int runHeadless(const WordmarksOptions& options, std::ostream& out, std::ostream& err)
{
    const auto made = makeOutputFolder(options.outputDirectory, err);
    if (!made)
        return host::exitOutputFailed;
    const std::filesystem::path& folder = *made;
    auto state = std::make_shared<hv::HVRainbowWordmarkState>();
    const auto rainbow = onBackdrop(std::make_shared<hv::HVAboutRainbowWordmark>(productName, state), options.size);
    auto collection = std::make_shared<hv::HVCollectionWordmark>(productName, hv::HVRainbowGlassFinish::ice, false);
    const auto collectionScene = onBackdrop(collection, options.size);
    if (const int status = writeViewPicture(*rainbow, folder / "rainbow-wordmark.png", out, err); status != host::exitSuccess)
        return status;
    if (const int status = writeViewPicture(*collectionScene, folder / "collection-wordmark.png", out, err); status != host::exitSuccess)
        return status;
    const auto aurora = onBackdrop(makeAuroraWordmark(), options.size);
    if (const int status = writeViewPicture(*aurora, folder / "aurora-wordmark.png", out, err); status != host::exitSuccess)
        return status;
    const double seconds = options.seconds.value_or(defaultAuroraSeconds);
    if (const int status = recordAurora(options, seconds, folder / "aurora-wordmark-animated.png", out, err); status != host::exitSuccess)
        return status;
    // The link once as it rests and once with the keyboard's focus on it.
    auto link = makeLinkedWordmark();
    platform::Panel panel(platform::Rect { { 0, 0 }, options.size });
    panel.setContentView(onBackdrop(link, options.size));
    if (const int status = writeViewPicture(*panel.contentView(), folder / "linked-wordmark.png", out, err); status != host::exitSuccess)
        return status;
    panel.makeFirstResponder(link.get());
    return writeViewPicture(*panel.contentView(), folder / "linked-wordmark-focused.png", out, err);
}

// What a person sees of the aurora glass clock behind the link: whether it
// runs, said once per change, with the phase it stands at.
void reportClock(const hv::HVRainbowAuroraGlassClock& clock, const platform::Window& window, bool& wasRunning, std::ostream& out)
{
    if (clock.isRunning() == wasRunning)
        return;
    wasRunning = clock.isRunning();
    out << "brandinggallery: aurora clock " << (wasRunning ? "running" : "stopped") << " at phase " << clock.phase();
    if (!wasRunning) {
        const auto& application = platform::Application::shared();
        out << " (application " << (application.isActive() ? "active" : "inactive") << (application.isHidden() ? ", hidden" : "")
            << "; window " << (window.occlusionStateVisible() ? "visible" : "not visible") << ")";
    }
    out << '\n';
}

// A clear area that runs an action when pressed.
class PressArea : public platform::View {
public:
    PressArea(platform::Rect frame, std::function<void()> action)
        : View(frame)
        , m_action(std::move(action))
    {
    }
    bool mouseDown(const platform::MouseEvent&) override
    {
        m_action();
        return true;
    }

private:
    std::function<void()> m_action;
};

// Rows from the bottom: the link, the aurora glass, the collection and the
// rainbow wordmark.
constexpr int rows = 4;

int runInWindow(const WordmarksOptions& options, platform::ScreenPresenter& presenter, std::ostream& out)
{
    const platform::Size size { options.size.width, options.size.height * rows };
    platform::Panel window(platform::Rect { { 0, 0 }, size });
    auto backdrop = makeBackdrop(size);
    const double margin = options.size.height * 0.1;
    const auto row = [&](int index) {
        return platform::Rect { margin, options.size.height * index + margin, size.width - 2 * margin, options.size.height - 2 * margin };
    };
    auto state = std::make_shared<hv::HVRainbowWordmarkState>();
    auto rainbow = std::make_shared<hv::HVAboutRainbowWordmark>(productName, state, row(3));
    auto collection = std::make_shared<hv::HVCollectionWordmark>(productName, hv::HVRainbowGlassFinish::ice, false, row(2));
    // The aurora glass wordmark: its clock runs only while it is visibly shown.
    auto aurora = makeAuroraWordmark();
    aurora->setFrame(row(1));
    const auto& clock = aurora->clock();
    auto link = makeLinkedWordmark();
    link->setFrame(row(0));
    backdrop->addSubview(rainbow);
    backdrop->addSubview(collection);
    backdrop->addSubview(aurora);
    backdrop->addSubview(link);
    window.setTitle("Wordmarks");
    platform::Application::shared().activate();
    window.makeKeyAndOrderFront();
    window.setContentView(backdrop);

    const auto nextFinish = [&] {
        state->setFinish(state->choose());
        out << "brandinggallery: " << hv::rawValue(state->finish()) << '\n';
    };
    // Presses, Tab and Space reach the link through the window, as a
    // person's do; the rainbow row takes a click for the next finish.
    backdrop->addSubview(std::make_shared<PressArea>(row(3), nextFinish));
    platform::ScreenEventFeed feed(presenter, window);
    // The other appearance, as when the person switches the desktop's: every
    // wordmark follows at once.
    const auto otherAppearance = [&] {
        const bool dark = window.effectiveAppearance() == platform::ColorScheme::dark;
        window.setAppearance(dark ? platform::ColorScheme::light : platform::ColorScheme::dark);
        out << "brandinggallery: " << (dark ? "light" : "dark") << " appearance\n";
    };
    feed.setKeyFilter([&](const std::string& key) {
        if (key == "N")
            nextFinish();
        else if (key == "A")
            otherAppearance();
        else if (key == "Escape")
            presenter.requestClose();
        return key == "N" || key == "A" || key == "Escape";
    });
    out << "brandinggallery: " << hv::rawValue(state->finish())
        << " (N or a click next finish; A the other appearance; click the link, or Tab then Space, to open the website; Escape quit)\n";
    bool clockRunning = false;
    const double start = platform::RunLoop::main().now();
    const auto frames = runWindow(
        window, options.seconds, [&](const platform::BitmapContext& frame, double) { presenter.present(frame); },
        [&] {
            presenter.pumpEvents();
            reportClock(clock, window, clockRunning, out);
            return presenter.shouldClose();
        });
    out << "brandinggallery: " << frames << " frames in " << platform::RunLoop::main().now() - start << " s\n";
    return host::exitSuccess;
}

} // namespace

int runWordmarks(const WordmarksOptions& options, std::ostream& out, std::ostream& err)
{
    const auto window = openGalleryWindow(options.presentation, "Wordmarks — brandinggallery", { options.size.width, options.size.height * rows }, err);
    if (window.failed)
        return host::exitOutputFailed;
    if (window.presenter)
        return runInWindow(options, *window.presenter, out);
    return runHeadless(options, out, err);
}

} // namespace gallery
