/*
 * Shows the skin finishes either as picture files or in a live window. The headless path draws a
 * sample panel per supported finish, records the animated ones when a length is given, and adds a
 * picture of the settings form. The window path builds a scene in which one preferences model
 * feeds both the settings view and the preview: a change from a key or a control goes into the
 * model, whose publishers have the preview rebuilt. The entry point picks the path and falls back
 * to files only when the window was not explicitly asked for.
 */
#include "Gallery/SkinGallery.h"

#include "Frameworks/HVBrandingKit/Skins/Aurora/HVSkinAuroraView.h"
#include "Frameworks/HVBrandingKit/Skins/Settings/HVSkinPreferencesModel.h"
#include "Frameworks/HVBrandingKit/Skins/Settings/HVSkinSettingsView.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinStyle.h"
#include "Frameworks/HVBrandingKit/Skins/HVSkinSurface.h"
#include "Gallery/GalleryDefaults.h"
#include "Gallery/GalleryPicture.h"
#include "Gallery/GalleryRecording.h"
#include "Gallery/GalleryRun.h"
#include "Gallery/GallerySceneRoot.h"
#include "Gallery/SkinSamplePanel.h"
#include "Host/HostOptions.h"
#include "Host/SaverRun.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/GPU/GPUSurfaceView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/NamedColor.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/UI/ScreenEventFeed.h"
#include "Platform/UI/ScreenPresenter.h"
#include "Platform/UI/Window.h"

#include <cmath>
#include <filesystem>
#include <algorithm>
#include <ostream>

namespace gallery {

namespace {

constexpr const char* defaultOutputDirectory = "brandinggallery-skins";

// The index wraps around the supported finishes, so one past the end gives the first again. The
// list must not be empty, since its size is the divisor. The accommodations come straight from the
// options.
hv::HVSkinStyle styleFor(std::size_t finish, const SkinOptions& options)
{
    const auto& finishes = hv::HVSkinStyle::supportedFinishes();
    return { finishes[finish % finishes.size()], options.increaseContrast, options.reduceTransparency, std::nullopt,
        hv::HVSkinWellTone::deep };
}

// Skinned views grow with their own scale, so the sample's canvas does too.
platform::Size canvasSize(const SkinOptions& options)
{
    // Rounded to whole numbers because the callers cast these sides to int for bitmaps and
    // recordings. A width of 421 at scale 1.5 is 631.5 and becomes 632.
    return { std::round(options.size.width * options.scale), std::round(options.size.height * options.scale) };
}

// Leaves the motion to the panel's default, whose first flag is false; the recording and the live
// preview pass their own.
std::shared_ptr<SkinSamplePanel> samplePanel(const hv::HVSkinStyle& style, const SkinOptions& options)
{
    return std::make_shared<SkinSamplePanel>(platform::Rect { { 0, 0 }, canvasSize(options) }, style, options.scale);
}

// The aurora drifting behind a sample panel for `seconds` of scripted time,
// as an animated PNG: the panel in a shown window of the active application,
// its aurora drawn on the GPU at 15 frames a second.
platform::ErrorOrSuccess recordAurora(const hv::HVSkinStyle& style, const SkinOptions& options, double seconds, const std::filesystem::path& path,
    std::ostream& err)
{
    const auto canvas = canvasSize(options);
    // Made before the window, so a recording that cannot start returns its error without
    // activating the application.
    auto recording = GalleryRecording::make(path.string(), int(canvas.width), int(canvas.height), seconds, err);
    if (!recording)
        return recording.error();
    // Declared ahead of the window and the panel, so it is destroyed after them and covers their
    // whole lives.
    host::VirtualTimeScope time;
    platform::Application::shared().activate();
    platform::Window window(platform::Rect { { 0, 0 }, canvas });
    window.makeKeyAndOrderFront();
    auto panel = std::make_shared<SkinSamplePanel>(platform::Rect { { 0, 0 }, canvas }, style, options.scale, hv::HVSkinMotion { true, true, false });
    window.setContentView(panel);
    // Null when the panel's surface has no aurora, in which case the recording goes on without
    // this setup. A failed aurora is only reported, not treated as an error.
    if (auto* aurora = panel->surface().auroraView()) {
        aurora->surfaceView().setPresentsSynchronously(true);
        if (aurora->failure())
            err << "brandinggallery: the aurora is unavailable; showing the still artwork\n";
    }
    recordWindow(window, seconds, *recording);
    return recording->finish(seconds);
}

// The settings form over gallery defaults kept in memory, drawn once.
platform::ErrorOrSuccess writeSettings(const std::filesystem::path& path)
{
    // Defaults in memory keep the picture independent of the gallery's stored settings and leave
    // those unchanged.
    auto model = hv::HVSkinPreferencesModel::make(platform::UserDefaults::makeInMemory(), false, hv::HVSkinSelection::blackChrome(),
        std::nullopt);
    // The family is chosen before the view is made, so the form is built with the aurora already
    // selected.
    model->modifyValue([](hv::HVSkinPreferences& value) { value.selection.family = hv::HVSkinFamily::auroraRainbow; });
    hv::HVSkinSettingsView view(*model);
    auto bitmap = platform::BitmapContext::make(int(view.frame().width()), int(view.frame().height()));
    if (!bitmap)
        return platform::Error { "HVGalleryErrorDomain", 1, "cannot draw the settings" };
    // The background is resolved in the view's own environment, so it matches the form's light or
    // dark look. It must be filled first, since the form is drawn over it.
    bitmap->setFillColor(platform::resolvedColor(platform::NamedColor::windowBackground, view.environment()));
    bitmap->fillRect(bitmap->bounds());
    view.display(*bitmap);
    return platform::ImageIO::writePNGFile(path.string(), *bitmap);
}

// Stops at the first failure and returns the output error; pictures written before it stay in the
// folder.
int writeFinishes(const SkinOptions& options, std::ostream& out, std::ostream& err)
{
    const auto made = makeOutputFolder(options.outputPath.value_or(defaultOutputDirectory), err);
    if (!made)
        return host::exitOutputFailed;
    const std::filesystem::path& folder = *made;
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
        // With a length given, an animated finish is recorded to this path instead of having its
        // still written. Both branches give the same result type, so one check below covers them.
        const auto written = options.seconds && hv::isAnimated(finishes[index])
            ? recordAurora(styleFor(index, options), options, *options.seconds, path, err)
            : platform::ImageIO::writePNGFile(path.string(), *bitmap);
        if (!written) {
            err << "brandinggallery: cannot write " << path.string() << ": " << written.error().description << '\n';
            return host::exitOutputFailed;
        }
    }
    if (const auto written = writeSettings(folder / "settings.png"); !written) {
        err << "brandinggallery: cannot write the settings: " << written.error().description << '\n';
        return host::exitOutputFailed;
    }
    // The overload taking an error code does not throw. The files are written by now, so a failure
    // to resolve the folder affects only the message.
    std::error_code error;
    out << "brandinggallery: wrote " << finishes.size() << " finishes to " << std::filesystem::absolute(folder, error).string()
        << (options.seconds ? " (the aurora finishes animated)" : "") << ", and settings.png\n";
    return host::exitSuccess;
}

constexpr double settingsWidth = hv::HVSkinSettingsView::defaultWidth;

// The skin settings over the gallery's defaults beside a live preview of
// the chosen skin, which follows every change, the desktop's appearance
// included; the settings stand at the leading side.
class SkinSettingsScene {
public:
    // The order matters. The root joins the window before its change handler is set, and the
    // handler reads the preview, which exists only after the first showPreview() at the end. The
    // handlers capture this, so the scene must stay where it was constructed.
    explicit SkinSettingsScene(const SkinOptions& options)
        : m_options(options)
        , m_model(hv::HVSkinPreferencesModel::make(galleryDefaults(), false, hv::HVSkinSelection::blackChrome(), std::nullopt))
        , m_window(platform::Rect { 0, 0, settingsWidth + canvasSize(options).width, sceneHeight(options) })
    {
        m_root = std::make_shared<GallerySceneRoot>(platform::Rect { { 0, 0 }, m_window.contentSize() });
        m_settings = std::make_shared<hv::HVSkinSettingsView>(*m_model, nullptr, platform::Rect { 0, 0, settingsWidth, sceneHeight(options) });
        m_root->addSubview(m_settings);
        m_window.setTitle("Skins");
        m_window.makeKeyAndOrderFront();
        m_window.setContentView(m_root);
        m_model->valuePublisher().add([this](const hv::HVSkinPreferences&) { showPreview(); });
        m_model->systemPublisher().add([this](const hv::HVSkinDisplayOptions&) { showPreview(); });
        // The preview is rebuilt only when the environment gives a different style, but the frames
        // are always laid out again, since the leading side may have changed.
        m_root->onEnvironmentChange = [this] {
            if (style() != m_preview->style())
                showPreview();
            arrange();
        };
        showPreview();
    }

    // Static because the presenter needs the size before a scene exists. The floor of 560 leaves
    // room for the settings: a canvas 420 high still gives a scene of 560.
    static double sceneHeight(const SkinOptions& options) { return std::max(560.0, canvasSize(options).height); }

    platform::Window& window() { return m_window; }
    hv::HVSkinPreferencesModel& model() { return *m_model; }

    std::string describe() const
    {
        const auto& value = m_model->value();
        return "skin " + hv::rawValue(value.selection.family) + ", " + hv::rawValue(value.selection.appearance) + " ("
            + hv::rawValue(style().requestedFinish()) + ")";
    }

private:
    // The finish of the window's appearance, as the settings' own preview shows it.
    hv::HVSkinStyle style() const
    {
        // The model resolves the appearance from the root's color scheme, so the result can change
        // without the preferences changing.
        return m_model->style(m_root->environment().colorScheme == platform::ColorScheme::dark);
    }

    // Replaces the panel instead of altering it, because style and motion are given at
    // construction. The old one leaves the root first, so two previews never stand together; on
    // the first call there is none.
    void showPreview()
    {
        if (m_preview)
            m_preview->removeFromSuperview();
        const auto canvas = canvasSize(m_options);
        const auto& value = m_model->value();
        // The aurora moves only when the preference asks for it and the system does not ask for
        // reduced motion. Either changing arrives here through its publisher.
        const bool moves = value.animateAurora && !m_model->display().reduceMotion;
        m_preview = std::make_shared<SkinSamplePanel>(platform::Rect { { 0, 0 }, canvas }, style(), m_options.scale, hv::HVSkinMotion { moves, true, false });
        m_root->addSubview(m_preview);
        // The new panel starts at the origin, over the settings, until this puts it in its place.
        arrange();
    }

    // The settings at the leading side, the preview beside them at the top.
    void arrange()
    {
        const auto canvas = canvasSize(m_options);
        m_settings->setFrame(m_root->leadingFrame({ 0, 0, settingsWidth, sceneHeight(m_options) }));
        // The difference in heights lifts a short canvas to the top: in a scene 560 high, a canvas
        // of 420 starts at 140. When the canvas sets the scene's height, the offset is 0.
        m_preview->setFrame(m_root->leadingFrame({ settingsWidth, sceneHeight(m_options) - canvas.height, canvas.width, canvas.height }));
    }

    SkinOptions m_options;
    // Declared before the window and the views, so it is destroyed after them; the settings view
    // is built on a reference to it.
    std::unique_ptr<hv::HVSkinPreferencesModel> m_model;
    platform::Window m_window;
    std::shared_ptr<GallerySceneRoot> m_root;
    std::shared_ptr<hv::HVSkinSettingsView> m_settings;
    std::shared_ptr<SkinSamplePanel> m_preview;
};

// The scene is declared before the event feed, so the feed, which is given the scene's window,
// goes away first.
int runInWindow(const SkinOptions& options, platform::ScreenPresenter& presenter, std::ostream& out)
{
    platform::Application::shared().activate();
    SkinSettingsScene scene(options);
    // Clicks and drags reach the settings' controls through the window, as a
    // person makes them; the sample panel's surface drags the window.
    platform::ScreenEventFeed feed(presenter, scene.window());
    // Returns true for a key it has used and false for the rest. The value is a copy, so nothing
    // changes until it is set back on the model.
    feed.setKeyFilter([&](const std::string& key) {
        // Keys stand in for the pickers: N the next family, A the next appearance.
        auto value = scene.model().value();
        if (key == "N") {
            const auto& cases = hv::HVSkinFamilyCases::allCases();
            // One past the current place, wrapped by the size: with four cases, index 3 gives 4 %
            // 4, the first again.
            value.selection.family = cases[std::size_t(std::ranges::find(cases, value.selection.family) - cases.begin() + 1) % cases.size()];
        } else if (key == "A") {
            const auto& cases = hv::HVSkinAppearanceCases::allCases();
            value.selection.appearance = cases[std::size_t(std::ranges::find(cases, value.selection.appearance) - cases.begin() + 1) % cases.size()];
        } else {
            return false;
        }
        scene.model().setValue(value);
        out << "brandinggallery: " << scene.describe() << '\n';
        return true;
    });
    out << "brandinggallery: the skin settings and a live preview; click the settings, or N next family, A next appearance, Escape quit\n";
    out << "brandinggallery: " << scene.describe() << '\n';
    // The first callback hands each frame to the presenter. The second takes in pending events and
    // answers whether the window should close, which also ends a run with no length set.
    const auto frames = runWindow(scene.window(), options.seconds, [&](const platform::BitmapContext& frame, double) { presenter.present(frame); },
        [&] {
            presenter.pumpEvents();
            return presenter.shouldClose();
        });
    out << "brandinggallery: showed " << frames << " frames\n";
    return host::exitSuccess;
}

} // namespace

int runSkins(const SkinOptions& options, std::ostream& out, std::ostream& err)
{
    // An explicit request for a window is tried without checking for a display, even with an
    // output path. The automatic choice needs both a display and no output path.
    const bool tryWindow = options.presentation == host::Presentation::window
        || (options.presentation == host::Presentation::automatic && !options.outputPath
            && platform::ScreenPresenter::displayAvailable());
    if (tryWindow) {
        // The same sum as the scene's own window, so presented frames and event positions agree in
        // size.
        const platform::Size scene { settingsWidth + canvasSize(options).width, SkinSettingsScene::sceneHeight(options) };
        if (auto presenter = platform::ScreenPresenter::make("Skins — brandinggallery", scene))
            return runInWindow(options, *presenter, out);
        // A window asked for by name is an error when it cannot open; the automatic choice says so
        // and goes on to write the files.
        if (options.presentation == host::Presentation::window) {
            err << "brandinggallery: cannot open a window on the display (try --headless)\n";
            return host::exitOutputFailed;
        }
        err << "brandinggallery: cannot open a window on the display; running headless\n";
    }
    return writeFinishes(options, out, err);
}

} // namespace gallery
