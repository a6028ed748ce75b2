#include "Gallery/SkinGallery.h"

#include "Frameworks/HVBrandingKit/HVBrandingKit/HVSkinStyle.h"
#include "Gallery/SkinSamplePanel.h"
#include "Host/HostOptions.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/Graphics/PNGCodec.h"
#include "Frameworks/HVBrandingKit/HVBrandingKit/HVSkinMotion.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/PickerView.h"
#include "Platform/UI/PointerTracker.h"
#include "Platform/UI/ScreenPresenter.h"
#include "Platform/UI/StackView.h"
#include "Platform/UI/ToggleView.h"
#include "Platform/UI/Window.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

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

// The gallery's own controls over the sample: the finish, contrast and
// motion, all clickable; the keys do the same.
struct SkinChoices {
    std::shared_ptr<platform::MenuPicker> finish;
    std::shared_ptr<platform::ToggleView> contrast;
    std::shared_ptr<platform::ToggleView> motion;
};

std::vector<std::string> finishNames()
{
    std::vector<std::string> names;
    for (const auto finish : hv::HVSkinStyle::supportedFinishes())
        names.push_back(hv::rawValue(finish));
    return names;
}

int runInWindow(SkinOptions options, platform::ScreenPresenter& presenter, std::ostream& out)
{
    const auto canvas = canvasSize(options);
    platform::Window window(platform::Rect { { 0, 0 }, canvas });
    window.setTitle("Skins");
    window.makeKeyAndOrderFront();
    presenter.setWindowEventHandler([&](platform::ScreenWindowEvent event) { window.handleScreenEvent(event); });
    auto root = std::make_shared<platform::View>(platform::Rect { { 0, 0 }, canvas });
    window.setContentView(root);
    const auto& finishes = hv::HVSkinStyle::supportedFinishes();
    std::size_t finish = options.finish % finishes.size();
    bool motion = !platform::AccessibilityDisplayOptions::reduceMotion();
    std::shared_ptr<SkinSamplePanel> panel;
    std::shared_ptr<platform::StackView> bar;
    SkinChoices choices;
    const auto show = [&] {
        const auto style = styleFor(finish, options);
        if (panel)
            panel->removeFromSuperview();
        panel = samplePanel(style, options);
        panel->setMotionAllowed(hv::HVSkinMotion(motion, true, false).allowsAnimation(platform::AccessibilityDisplayOptions::reduceMotion()));
        root->addSubview(panel);
        // The choices stay in front of the sample, in the finish's own scheme.
        platform::EnvironmentOverrides scheme;
        scheme.colorScheme = style.renderedColorScheme();
        scheme.increaseContrast = options.increaseContrast;
        bar->setEnvironmentOverrides(scheme);
        root->addSubview(bar);
        choices.finish->setSelection(finish);
        choices.contrast->setOn(options.increaseContrast);
        choices.motion->setOn(motion);
        out << "brandinggallery: " << describe(style) << (panel->isMotionAllowed() ? ", moving" : ", still") << '\n';
    };
    choices.finish = std::make_shared<platform::MenuPicker>(finishNames(), finish, [&](std::size_t index) {
        finish = index;
        show();
    });
    choices.contrast = std::make_shared<platform::ToggleView>("Contrast", options.increaseContrast, [&](bool on) {
        options.increaseContrast = on;
        show();
    });
    choices.motion = std::make_shared<platform::ToggleView>("Motion", motion, [&](bool on) {
        motion = on;
        show();
    });
    choices.contrast->setToolTip("Increase the skin's contrast (C)");
    choices.motion->setToolTip("Let the glow drift (M)");
    choices.finish->setToolTip("The finish (N for the next)");
    // The finish above, the two switches in a row under it, at the top left.
    auto switches = std::make_shared<platform::StackView>(platform::StackAxis::horizontal,
        std::vector<std::shared_ptr<platform::View>> { choices.contrast, choices.motion }, 16);
    bar = std::make_shared<platform::StackView>(platform::StackAxis::vertical,
        std::vector<std::shared_ptr<platform::View>> { choices.finish, switches }, 8, platform::StackAlignment::leading);
    bar->setFrameOrigin({ 10, canvas.height - bar->frame().height() - 10 });
    root->addSubview(bar);
    show();

    platform::PointerTracker pointer(root);
    bool pressing = false;
    const auto inWindow = [&](platform::Point fraction) { return platform::Point { fraction.x * canvas.width, fraction.y * canvas.height }; };
    presenter.setMouseButtonHandler([&](platform::Point fraction, bool down) {
        pressing = down;
        if (down)
            pointer.mouseDown(inWindow(fraction));
        else
            pointer.mouseUp(inWindow(fraction));
    });
    presenter.setMouseMovedHandler([&](platform::Point fraction) {
        if (pressing)
            pointer.mouseDragged(inWindow(fraction));
        else
            pointer.mouseMoved(inWindow(fraction));
    });
    presenter.setKeyHandler([&](const std::string& key) {
        if (key == "N")
            finish = (finish + 1) % finishes.size();
        else if (key == "C")
            options.increaseContrast = !options.increaseContrast;
        else if (key == "T")
            options.reduceTransparency = !options.reduceTransparency;
        else if (key == "M")
            motion = !motion;
        else
            return;
        show();
    });
    out << "brandinggallery: click the finish, Contrast and Motion, or keys N next finish, C contrast, M motion, T transparency, Escape quit\n";
    auto& loop = platform::RunLoop::main();
    const double end = options.seconds ? loop.now() + *options.seconds : std::numeric_limits<double>::infinity();
    while (loop.now() < end && !presenter.shouldClose()) {
        if (window.displayIfNeeded() && window.bitmap())
            presenter.present(*window.bitmap());
        loop.runUntil(std::min(loop.now() + sliceSeconds, end));
        presenter.pumpEvents();
    }
    // The handlers refer to this frame's locals.
    presenter.setMouseButtonHandler(nullptr);
    presenter.setMouseMovedHandler(nullptr);
    presenter.setKeyHandler(nullptr);
    presenter.setWindowEventHandler(nullptr);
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
