/*
 * Shows each velvet material, and the velvet settings, as picture files or as tiles in one window.
 * Both paths turn a material into a choice of finish and lighting start, which a surface obtains
 * through a callback. The stills set the start so that the sway stands at a requested phase; the
 * window starts its tiles from the present moment. A given output folder selects the files, and so
 * does an automatic run whose window cannot open. Either path first reports when the plain cloth
 * has to stand in.
 */
#include "Gallery/VelvetGallery.h"

#include "Frameworks/HVBrandingKit/Velvet/HVVelvetBundle.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetMaterial.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetPreferencesModel.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetSettingsView.h"
#include "Frameworks/HVBrandingKit/Velvet/HVVelvetSurface.h"
#include "Gallery/GalleryBackdrop.h"
#include "Gallery/GalleryPicture.h"
#include "Gallery/GalleryDefaults.h"
#include "Gallery/GalleryRun.h"
#include "Gallery/GallerySceneRoot.h"
#include "Host/HostOptions.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SystemRandomNumberGenerator.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NamedColor.h"
#include "Platform/UI/ScreenEventFeed.h"
#include "Platform/UI/ScreenPresenter.h"
#include "Platform/UI/Window.h"

#include <cmath>
#include <filesystem>
#include <numbers>
#include <ostream>

namespace gallery {

namespace {

// The scene's size and the placing of its tiles are both computed from these measures, so a change
// here moves them together.
constexpr int columns = 4;
constexpr platform::Size tile { 200, 150 };
constexpr double labelHeight = 22;
constexpr double gap = 12;
constexpr double settingsWidth = 360;
// Shared by the stills' model in memory and the window's model over the gallery's defaults.
const hv::HVVelvetPreferenceKeys velvetKeys { "GalleryVelvet", "GalleryVelvetLastFinish" };

// The host's random source: any of the finishes offered.
hv::HVRainbowGlassFinish anyOf(std::span<const hv::HVRainbowGlassFinish> finishes)
{
    // Passed to the preferences models as their source of chance. The span must not be empty,
    // since its size is the divisor.
    platform::SystemRandomNumberGenerator generator;
    return finishes[std::size_t(generator.next() % finishes.size())];
}

// A colour material is shown in its own finish; a backdrop ignores the finish.
hv::HVVelvetChoice choiceOf(hv::HVVelvetMaterial material, double lightingStart)
{
    // A material without a finish of its own gets ice, only to fill the field.
    return { material, hv::colorFinish(material).value_or(hv::HVRainbowGlassFinish::ice), lightingStart };
}

// The sway's start that puts the surface at `phase` now.
double lightingStartFor(double phase)
{
    // Whole turns are dropped and the rest is taken as a share of the cycle. A phase of 3π is 1.5
    // turns, leaving 0.5, so the start lies half a cycle before now. A negative phase keeps its
    // sign and puts the start after now.
    const double cycle = hv::HVVelvetSurface::cycleSeconds;
    return platform::RunLoop::main().now() - std::fmod(phase / (2 * std::numbers::pi), 1.0) * cycle;
}

// Only tells the user; it changes nothing about the drawing. The device is checked first, so a
// machine without one gets a single message even if the shaders are missing too.
void reportFallback(std::ostream& err)
{
    if (!hv::HVVelvetBundle::hasMetal())
        err << "brandinggallery: no GPU device; the plain cloth stands in\n";
    else if (!hv::HVVelvetBundle::shaders())
        err << "brandinggallery: the shader library is missing; the plain cloth stands in\n";
}

// Any failure ends the run with the output error, leaving the pictures already written in the
// folder.
int writeStills(const VelvetOptions& options, std::ostream& out, std::ostream& err)
{
    const auto made = makeOutputFolder(options.outputDirectory, err);
    if (!made)
        return host::exitOutputFailed;
    const std::filesystem::path& directory = *made;
    // Taken once, before the loop, so the pictures share one start.
    const double start = lightingStartFor(options.phase);
    // Rounded to the nearest pixel: 101 units at scale 1.5 are 151.5 pixels and become 152.
    const int width = int(std::lround(options.size.width * options.scale));
    const int height = int(std::lround(options.size.height * options.scale));
    int written = 0;
    for (const auto material : hv::HVVelvetMaterialCases::allCases()) {
        auto bitmap = platform::BitmapContext::make(width, height, options.scale);
        if (!bitmap) {
            err << "brandinggallery: cannot make a picture of " << width << " × " << height << " pixels\n";
            return host::exitOutputFailed;
        }
        // The callback copies the material and the start, so it does not depend on the loop's
        // variables.
        hv::HVVelvetSurface surface([=] { return choiceOf(material, start); }, false, false, bitmap->bounds());
        // Drawn outside any window: the picture's scale, and the sway held
        // at the phase asked for.
        surface.setEnvironmentOverrides({ .reduceMotion = false, .displayScale = options.scale });
        surface.display(*bitmap);
        const auto path = directory / ("velvet-" + hv::rawValue(material) + ".png");
        if (const auto written = platform::ImageIO::writePNGFile(path.string(), *bitmap); !written) {
            err << "brandinggallery: cannot write " << path.string() << ": " << written.error().description << '\n';
            return host::exitOutputFailed;
        }
        // This is the counter; the write result of the same name ended with the if statement
        // above.
        ++written;
    }
    // The settings view over defaults kept in memory, on the gallery's dark desk.
    auto model = hv::HVVelvetPreferencesModel::make(platform::UserDefaults::makeInMemory(), velvetKeys, anyOf);
    // The height of 200 is only what is passed in. The picture below is sized from the frame the
    // view reports.
    hv::HVVelvetSettingsView settings(*model, false, { 0, 0, settingsWidth, 200 });
    settings.setEnvironmentOverrides({ .displayScale = options.scale });
    // The picture holds the settings and their margin at the asked scale
    // (at most 4, so its sides stay small).
    const platform::Size framed { settingsWidth + 24, settings.frame().height() + 24 };
    // The 24 added to each side is a margin of 12 all round. At scale 2 the width is (360 + 24) ×
    // 2, or 768 pixels.
    auto bitmap = platform::BitmapContext::make(int(std::lround(framed.width * options.scale)), int(std::lround(framed.height * options.scale)), options.scale);
    const auto settingsPath = directory / "velvet-settings.png";
    if (bitmap) {
        // Filled before the translation, so the background covers the margin as well as the
        // settings.
        bitmap->setFillColor(platform::resolvedColor(platform::NamedColor::windowBackground, settings.environment()));
        bitmap->fillRect(bitmap->bounds());
        bitmap->translate(12, 12);
        settings.display(*bitmap);
    }
    // A bitmap that could not be made becomes an error of the same type as a failed write, so one
    // branch reports both.
    const auto settingsWritten = bitmap ? platform::ImageIO::writePNGFile(settingsPath.string(), *bitmap)
                                        : platform::ErrorOrSuccess(platform::Error { "HVGallery", 1, "nothing was drawn" });
    if (!settingsWritten) {
        err << "brandinggallery: cannot write " << settingsPath.string() << ": " << settingsWritten.error().description << '\n';
        return host::exitOutputFailed;
    }
    // With an error code the call does not throw; by now the pictures exist, and only the message
    // depends on it.
    std::error_code error;
    out << "brandinggallery: wrote " << written << " velvet pictures and the settings to " << std::filesystem::absolute(directory, error).string() << '\n';
    return host::exitSuccess;
}

// A card in the window background for a settings view on the dark desk.
class SettingsCard final : public platform::View {
public:
    using View::View;
    void drawRect(platform::Rect) override
    {
        if (auto* context = platform::GraphicsContext::current()) {
            // Resolved at each drawing rather than stored, so the card takes the environment's
            // appearance at that time.
            context->setFillColor(platform::resolvedColor(platform::NamedColor::windowBackground, environment()));
            context->fillRect(bounds());
        }
    }
};

// Every material in a tile with its name under it, from the leading edge,
// and the velvet settings over the gallery's defaults beside them.
class VelvetScene {
public:
    // The tiles and the card are made without frames, and arrange() places them once all exist.
    // The change handler captures this, so the scene must not move after construction.
    VelvetScene()
        : m_model(hv::HVVelvetPreferencesModel::make(galleryDefaults(), velvetKeys, anyOf))
        , m_window(platform::Rect { { 0, 0 }, sceneSize() })
    {
        const platform::Rect area { { 0, 0 }, sceneSize() };
        m_root = std::make_shared<GallerySceneRoot>(area);
        m_root->addSubview(std::make_shared<GalleryBackdrop>(area));
        // One start for all the tiles keeps their sways in step.
        const double start = platform::RunLoop::main().now();
        for (const auto material : hv::HVVelvetMaterialCases::allCases()) {
            auto surface = std::make_shared<hv::HVVelvetSurface>([=] { return choiceOf(material, start); }, false, false);
            auto label = std::make_shared<platform::Label>(platform::Rect {}, hv::displayNameKey(material));
            label->setTextColor(platform::Color::white(0.85));
            m_tiles.push_back({ surface, label });
            m_root->addSubview(surface);
            m_root->addSubview(label);
        }
        // The card keeps a gap around the settings on every side.
        m_settings = std::make_shared<hv::HVVelvetSettingsView>(*m_model, false, platform::Rect { 0, 0, settingsWidth - 3 * gap, 200 });
        m_card = std::make_shared<SettingsCard>();
        m_card->addSubview(m_settings);
        m_root->addSubview(m_card);
        m_root->onEnvironmentChange = [this] { arrange(); };
        arrange();
        m_window.setTitle("Velvet");
        m_window.makeKeyAndOrderFront();
        m_window.setContentView(m_root);
    }

    // Static because the presenter is opened at this size before the scene is made. Rows round up:
    // nine materials would take (9 + 3) / 4, three rows, for a scene of 1220 by 564.
    static platform::Size sceneSize()
    {
        const int rows = int((hv::HVVelvetMaterialCases::allCases().size() + columns - 1) / columns);
        return { gap + columns * (tile.width + gap) + settingsWidth, gap + rows * (tile.height + labelHeight + gap) };
    }

    platform::Window& window() { return m_window; }

private:
    // Keeps a material's surface and its name together, so that arrange() can place them as a
    // pair.
    struct Tile {
        std::shared_ptr<hv::HVVelvetSurface> surface;
        std::shared_ptr<platform::Label> label;
    };

    // The tiles row by row from the leading edge, the settings card at the
    // trailing side.
    void arrange()
    {
        const int rows = int((m_tiles.size() + columns - 1) / columns);
        for (std::size_t i = 0; i < m_tiles.size(); ++i) {
            const int column = int(i % columns), row = int(i / columns);
            const double x = gap + column * (tile.width + gap);
            // Rows are counted from the far end of the y axis, so the first is at the top. With
            // three rows, row 0 starts at 12 + 2 × 184 = 380 and row 2 at 12. The label takes the
            // lowest 22 units and the surface stands above it.
            const double y = gap + (rows - 1 - row) * (tile.height + labelHeight + gap);
            m_tiles[i].surface->setFrame(m_root->leadingFrame({ x, y + labelHeight, tile.width, tile.height }));
            m_tiles[i].label->setFrame(m_root->leadingFrame({ x, y, tile.width, labelHeight }));
        }
        const auto size = sceneSize();
        // Read on every layout, so the card fits whatever height the settings have at that time.
        const double height = m_settings->frame().height();
        // The card is the settings' height plus a gap above and below, and the third gap
        // subtracted from y keeps its top edge 12 below the scene's. Its x leaves the same 12 at
        // the trailing edge.
        m_card->setFrame(m_root->leadingFrame({ size.width - settingsWidth, size.height - height - 3 * gap, settingsWidth - gap, height + 2 * gap }));
        m_settings->setFrameOrigin({ gap, gap });
    }

    // Declared first so that it is destroyed last; the settings view is built on a reference to
    // it.
    std::unique_ptr<hv::HVVelvetPreferencesModel> m_model;
    platform::Window m_window;
    std::shared_ptr<GallerySceneRoot> m_root;
    std::vector<Tile> m_tiles;
    std::shared_ptr<hv::HVVelvetSettingsView> m_settings;
    std::shared_ptr<SettingsCard> m_card;
};

// The scene must outlive the event feed, which is given its window, so it is declared first.
int runInWindow(const VelvetOptions& options, platform::ScreenPresenter& presenter, std::ostream& out, std::ostream& err)
{
    VelvetScene scene;
    reportFallback(err);
    // The settings' picker takes clicks through the window, as a person
    // makes them.
    platform::ScreenEventFeed feed(presenter, scene.window());
    out << "brandinggallery: every velvet material and backdrop, and the velvet settings (Escape quit)\n";
    // Frames go out through the first callback. The second takes in waiting events and reports
    // whether to close, so both happen within the one run.
    const auto frames = runWindow(
        scene.window(), options.seconds, [&](const platform::BitmapContext& frame, double) { presenter.present(frame); },
        [&] {
            presenter.pumpEvents();
            return presenter.shouldClose();
        });
    out << "brandinggallery: showed " << frames << " frames of velvet in a window\n";
    return host::exitSuccess;
}

} // namespace

int runVelvet(const VelvetOptions& options, std::ostream& out, std::ostream& err)
{
    // An output folder rules the window out, even when one was asked for explicitly. Without a
    // folder, only the automatic choice checks for a display first.
    const bool tryWindow = !options.outputDirectory
        && (options.presentation == host::Presentation::window
            || (options.presentation == host::Presentation::automatic && platform::ScreenPresenter::displayAvailable()));
    if (tryWindow) {
        if (auto presenter = platform::ScreenPresenter::make("Velvet — brandinggallery", VelvetScene::sceneSize()))
            return runInWindow(options, *presenter, out, err);
        // Only the automatic choice may fall through to the pictures; an explicit request for a
        // window fails here.
        if (options.presentation == host::Presentation::window) {
            err << "brandinggallery: cannot open a window on the display (try --headless)\n";
            return host::exitOutputFailed;
        }
        err << "brandinggallery: cannot open a window on the display; writing the pictures\n";
    }
    // The window path makes this report itself and returns above, so the message appears once in
    // either case.
    reportFallback(err);
    return writeStills(options, out, err);
}

} // namespace gallery
