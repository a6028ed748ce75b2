/*
 * Runs the about component in one of three ways: a still PNG of the panel, a recorded burst, or a
 * live window. runAbout picks the way from the options and from whether a presenter could be
 * opened. The recorded and live ways both drive an AboutDesktop: advance the run loop, then
 * compose a picture. The still way uses the panel's controller alone, without a desktop around it.
 * Results are reported as text and as an exit status.
 */
#include "Gallery/AboutGallery.h"

#include "Frameworks/HVBrandingKit/Panels/IconBurst/HVAboutParticleMotion.h"
#include "Frameworks/HVBrandingKit/Panels/Profile/HVBrandingProfile.h"
#include "Gallery/AboutDesktop.h"
#include "Gallery/GalleryPresentation.h"
#include "Gallery/GalleryRecording.h"
#include "Host/SaverRun.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/UI/AccessibilityDisplayOptions.h"
#include "Platform/UI/OverlayWindow.h"
#include "Platform/UI/Screen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ostream>

namespace gallery {

namespace {

constexpr const char* defaultPicture = "brandinggallery-about.png";
constexpr const char* defaultBurst = "brandinggallery-about-burst.png";
constexpr double recordedRate = 30;
// Presses of the icon in a recorded burst, this far apart.
constexpr int recordedPresses = 3;
constexpr double pressInterval = 0.5;

// `style` is a position in allAboutAnimationStyles and must be within it. Without one the profile
// keeps the animation it came with.
hv::HVBrandingProfile chosenProfile(const AboutOptions& options, std::optional<std::size_t> style)
{
    auto profile = options.pebblerunFixture ? hv::HVBrandingProfile::pebblerunFixture() : hv::HVBrandingProfile::demo();
    if (!style)
        return profile;
    auto& animation = profile.iconAnimation;
    animation.style = hv::allAboutAnimationStyles[*style];
    // The fixture's marbles fly as the game's own marbles, cut from its strip.
    if (options.pebblerunFixture && animation.style == hv::HVAboutAnimationStyle::bouncingMarbles) {
        animation.artwork = hv::HVAboutAnimationArtwork::verticalStrip(
            hv::HVBrandingImageSource::bundleResource("marbles_draft_prepped", "tiff", std::nullopt, std::nullopt), 34, 1, 9);
        animation.imageSize = 34;
    }
    return profile;
}

int writePanel(const AboutOptions& options, std::ostream& out, std::ostream& err)
{
    const std::string path = options.outputPath.value_or(defaultPicture);
    hv::HVAboutPanelWindowController controller(chosenProfile(options, std::nullopt), nullptr, [] {}, [] {}, nullptr, nullptr);
    controller.window()->setBackingScale(options.scale);
    controller.showWindow();
    const auto picture = controller.window()->renderToImage();
    // A missing picture is turned into an error of its own, so that drawing and writing failures
    // share the one message and exit status below.
    const auto written = picture ? platform::ImageIO::writePNGFile(path, *picture) : platform::ErrorOrSuccess(platform::Error { "HVGallery", 1, "nothing was drawn" });
    if (!written) {
        err << "brandinggallery: cannot write " << path << ": " << written.error().description << '\n';
        return host::exitOutputFailed;
    }
    out << "brandinggallery: wrote the about panel \"" << controller.window()->title() << "\" to " << path << '\n';
    return host::exitSuccess;
}

// Needs options.burst to be set, as it is dereferenced without a test; runAbout calls this only
// then.
int recordBurst(const AboutOptions& options, std::ostream& out, std::ostream& err)
{
    const std::string path = options.outputPath.value_or(defaultBurst);
    // Rounded the same way as AboutDesktop::make rounds its bitmap, so the composed frames have
    // the size the recording is made with.
    const int width = static_cast<int>(std::lround(options.size.width * options.scale));
    const int height = static_cast<int>(std::lround(options.size.height * options.scale));
    const auto style = hv::allAboutAnimationStyles[*options.burst];
    // An upper bound, since the loop below can end sooner. By default it is the style's lifetime
    // and one second more, capped at 10: a lifetime of 4 gives 5 seconds, one of 9.5 gives 10. A
    // length given by the user replaces this without the cap.
    const double seconds = options.seconds.value_or(std::min(hv::HVAboutParticleMotion::lifetime(style) + 1, 10.0));
    auto recording = GalleryRecording::make(path, width, height, seconds, err);
    if (!recording) {
        err << "brandinggallery: cannot record into " << path << ": " << recording.error().description << '\n';
        return host::exitOutputFailed;
    }
    // Declared before the desktop, so it is in force when the panel is made and is destroyed after
    // it. The start time below must also be read inside this scope.
    host::VirtualTimeScope time;
    auto desktop = AboutDesktop::make(chosenProfile(options, options.burst), options.size, options.scale);
    if (!desktop) {
        err << "brandinggallery: cannot make a " << width << "x" << height << " desktop\n";
        return host::exitOutputFailed;
    }
    auto& loop = platform::RunLoop::main();
    const double start = loop.now();
    std::size_t most = 0;
    int presses = 0;
    for (int frame = 0;; ++frame) {
        // Computed from the frame number instead of being summed up, so rounding errors do not
        // build up over a long recording.
        const double at = frame / recordedRate;
        // A frame exactly at the limit is still recorded: 2 seconds at 30 frames a second can give
        // 61 frames, 0 to 60.
        if (at > seconds)
            break;
        // At most one press a frame, at 0, 0.5 and 1 second, which are frames 0, 15 and 30. The
        // press comes before the run loop advances, so the frame drawn next can show its effect.
        if (presses < recordedPresses && at >= presses * pressInterval) {
            desktop->clickIcon();
            ++presses;
        }
        loop.runUntil(start + at);
        most = std::max(most, desktop->particleCount());
        recording->addFrame(desktop->compose(), at);
        // The burst counts as over only after the last press, otherwise icons that vanish between
        // two presses would end the recording early. The test follows addFrame, so the picture in
        // which the burst has stopped is recorded too.
        if (recording->failed() || (presses == recordedPresses && !desktop->burstIsRunning()))
            break;
    }
    // One frame's length is added so that the last picture has time to be seen: a last frame at 2
    // seconds ends near 2.033. It is read before the window closes.
    const double end = loop.now() - start + 1 / recordedRate;
    // Closing the about window ends the burst and leaves no icon behind.
    desktop->controller().window()->close();
    const std::size_t left = desktop->particleCount();
    if (auto finished = recording->finish(end); !finished) {
        err << "brandinggallery: cannot write " << path << ": " << finished.error().description << '\n';
        return host::exitOutputFailed;
    }
    out << "brandinggallery: wrote " << recording->frameCount() << " frames of a " << hv::aboutAnimationStyleName(style) << " burst (" << most
        << " icons at most, " << left << " left after closing) to " << path << '\n';
    return host::exitSuccess;
}

int runInWindow(const AboutOptions& options, platform::ScreenPresenter& presenter, std::ostream& out)
{
    std::size_t style = options.burst.value_or(0);
    // Composed at one pixel a point; options.scale plays no part in the live window.
    auto desktop = AboutDesktop::make(chosenProfile(options, style), options.size, 1);
    if (!desktop)
        return host::exitOutputFailed;
    // The pointer reaches the about window through its events, as the
    // desktop hands them to it.
    bool pressed = false;
    // The click count of the latest press. Its drags and its release repeat it, while moves with
    // no button held send 0.
    int clicks = 0;
    // Turns a fraction of the window into desktop points: (0.5, 0.25) on 1280 by 800 is (640,
    // 200). It reaches the desktop through the variable, so after N has replaced it, events go to
    // the new one.
    const auto pointer = [&](platform::Point fraction, platform::MouseEventType type, int clickCount) {
        presenter.setCursor(desktop->sendPointer({ fraction.x * options.size.width, fraction.y * options.size.height }, type, clickCount));
    };
    presenter.setMouseButtonHandler([&](platform::Point fraction, bool down, int clickCount) {
        pressed = down;
        if (down)
            clicks = clickCount;
        pointer(fraction, down ? platform::MouseEventType::leftMouseDown : platform::MouseEventType::leftMouseUp, clicks);
    });
    presenter.setMouseMovedHandler([&](platform::Point fraction) {
        pointer(fraction, pressed ? platform::MouseEventType::leftMouseDragged : platform::MouseEventType::mouseMoved, pressed ? clicks : 0);
    });
    // The window is looked up again for each key because N replaces the desktop and the window
    // with it. In the N branch `window` must not be used once the new desktop is assigned.
    presenter.setKeyHandler([&](const std::string& key) {
        auto& window = *desktop->controller().window();
        if (key == "A") {
            // The other appearance, as when the person switches the desktop's.
            const bool dark = window.effectiveAppearance() == platform::ColorScheme::dark;
            window.setAppearance(dark ? platform::ColorScheme::light : platform::ColorScheme::dark);
            out << "brandinggallery: " << (dark ? "light" : "dark") << " appearance\n";
        } else if (key == "R") {
            auto& panel = *desktop->controller().panel();
            const bool rightToLeft = panel.environment().isRightToLeft();
            panel.setUserInterfaceLayoutDirection(rightToLeft ? platform::UserInterfaceLayoutDirection::leftToRight
                                                              : platform::UserInterfaceLayoutDirection::rightToLeft);
            out << "brandinggallery: " << (rightToLeft ? "left to right" : "right to left") << "\n";
        } else if (key == "B") {
            desktop->clickIcon();
        } else if (key == "N") {
            // Wraps from the last style to the first.
            style = (style + 1) % hv::allAboutAnimationStyles.size();
            // The new desktop is made before the old one is destroyed, so both exist for a moment.
            // An appearance or reading direction set with A or R belonged to the old window and is
            // not carried over. When making fails, the empty pointer ends the loop below.
            desktop = AboutDesktop::make(chosenProfile(options, style), options.size, 1);
            out << "brandinggallery: " << hv::aboutAnimationStyleName(hv::allAboutAnimationStyles[style]) << '\n';
        } else if (key == "C") {
            if (window.isVisible())
                window.close();
            else
                desktop->controller().showWindow();
            // Drops the kept picture, so a reopened window is rendered afresh.
            desktop->invalidateWindow();
        }
    });
    out << "brandinggallery: " << hv::aboutAnimationStyleName(hv::allAboutAnimationStyles[style])
        << " (click the panel; B click the icon, N next style, A the other appearance, R the other reading direction,"
           " C close or reopen, Escape quit)\n";
    // A style asked for by name flies at once.
    if (options.burst)
        desktop->clickIcon();
    auto& loop = platform::RunLoop::main();
    // Without a time limit the end lies at infinity, and the loop runs until the presenter closes
    // or no desktop is left.
    const double end = options.seconds ? loop.now() + *options.seconds : INFINITY;
    while (!presenter.shouldClose() && loop.now() < end && desktop) {
        // The flying icons leave the window from the desktop it shows, which
        // stands where the window does on the display.
        const auto position = presenter.positionOnDisplay();
        // Repeated for each frame, so the origin keeps up when the window is moved on the display.
        platform::OverlayWindow::setOrigin(static_cast<int>(position.x), static_cast<int>(position.y));
        loop.runUntil(loop.now() + 1.0 / 60);
        presenter.present(desktop->compose());
        // Events come last, so that a desktop lost while handling N is noticed by the loop's
        // condition before the next compose uses it.
        presenter.pumpEvents();
    }
    return host::exitSuccess;
}

} // namespace

int runAbout(const AboutOptions& options, std::ostream& out, std::ostream& err)
{
    // Set before a window or panel is made, so that both start out dark.
    if (options.dark)
        platform::AccessibilityDisplayOptions::setColorSchemeOverride(platform::ColorScheme::dark);
    // Naming an output file means headless, even together with --window.
    const bool headless = options.presentation == host::Presentation::headless || options.outputPath;
    const auto window = openGalleryWindow(headless ? host::Presentation::headless : options.presentation,
        "About — brandinggallery", options.size, err);
    if (window.failed)
        return host::exitOutputFailed;
    // No presenter without a failure means there is no window to show in, and the run goes on to
    // write a file.
    if (window.presenter)
        return runInWindow(options, *window.presenter, out);
    // Headless, the flying icons stay records drawn into the pictures, even
    // where a display is there.
    platform::OverlayWindow::setDisplayEnabled(false);
    return options.burst ? recordBurst(options, out, err) : writePanel(options, out, err);
}

} // namespace gallery
