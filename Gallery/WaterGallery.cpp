/*
 * Runs one water scene in two ways: live when there is a presenter, or as a recording of fixed
 * length on virtual time when there is none. Both build a WaterScene, which holds the chosen
 * schedule and ramp as indexes and hands the surface a fresh configuration when either changes. In
 * the live run the presenter's handlers feed the scene, and each frame goes to the presenter and,
 * if a path was given, to a recording. A recording is made before the scene, so a failure there
 * ends the run early, and is closed through writeRecording.
 */
#include "Gallery/WaterGallery.h"

#include "Frameworks/HVBrandingKit/Water/HVWaterRenderer.h"
#include "Frameworks/HVBrandingKit/Water/HVWaterSurface.h"
#include "Gallery/GalleryBackdrop.h"
#include "Gallery/GalleryPresentation.h"
#include "Gallery/GalleryRecording.h"
#include "Gallery/GalleryRun.h"
#include "Gallery/WaterChoices.h"
#include "Host/SaverRun.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/BitmapContext.h"
#include "Platform/Graphics/ImageIO.h"
#include "Platform/UI/AutoresizingMask.h"
#include "Platform/UI/ScreenPresenter.h"
#include "Platform/UI/Window.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <ostream>

namespace gallery {

namespace {

// Both defaults serve the headless run only; a window records nothing unless a path is given.
constexpr double defaultHeadlessSeconds = 4;
constexpr const char* defaultOutputPath = "brandinggallery-water.png";

// The water of the branded panel, with the mouse on and the chosen schedule
// and ramp.
hv::HVWaterConfiguration waterConfiguration(std::size_t frequency, std::size_t ramp)
{
    hv::HVWaterConfiguration configuration;
    configuration.framesPerSecond = 30;
    configuration.simulationScale = 0.75;
    configuration.rippleOpacity = 0.8f;
    // The remainder keeps an index past the end usable: with five schedules, 5 picks entry 0
    // again.
    configuration.dropFrequency = waterFrequencies()[frequency % waterFrequencies().size()].frequency;
    configuration.colorRamp = waterRamps()[ramp % waterRamps().size()].ramp;
    return configuration;
}

// The window with the backdrop and the water surface in it.
class WaterScene {
public:
    WaterScene(const WaterOptions& options)
        : m_window(platform::Rect { { 0, 0 }, options.size })
        , m_frequency(options.frequency)
        , m_ramp(options.ramp)
    {
        const platform::Rect area { { 0, 0 }, options.size };
        auto backdrop = std::make_shared<GalleryBackdrop>(area);
        m_surface = std::make_shared<hv::HVWaterSurface>(waterConfiguration(m_frequency, m_ramp), true, area);
        m_surface->setAutoresizingMask(platform::AutoresizingMask::widthSizable | platform::AutoresizingMask::heightSizable);
        backdrop->addSubview(m_surface);
        m_window.setTitle("Water");
        m_window.makeKeyAndOrderFront();
        m_window.setContentView(backdrop);
    }

    platform::Window& window() { return m_window; }
    // Can be null, so callers test it before use. The pointer owns nothing.
    hv::HVWaterView* water() const { return m_surface->waterView().get(); }

    // Stepping past the last entry is fine because choose() wraps: from 4, "disabled", it goes to
    // 5 % 5 = 0, "random".
    void nextFrequency() { choose(m_frequency + 1, m_ramp); }
    void nextRamp() { choose(m_frequency, m_ramp + 1); }
    void clear()
    {
        if (water())
            water()->reset();
    }
    std::string choice() const
    {
        // Reads the tables without wrapping, so the indexes taken from the options must be in
        // range; choose() wraps the later ones.
        return waterFrequencies()[m_frequency].name + " drops, " + waterRamps()[m_ramp].name + " ramp";
    }

private:
    void choose(std::size_t frequency, std::size_t ramp)
    {
        m_frequency = frequency % waterFrequencies().size();
        m_ramp = ramp % waterRamps().size();
        // The configuration is rebuilt from both indexes, so changing the schedule keeps the ramp
        // and the other way round.
        m_surface->setConfiguration(waterConfiguration(m_frequency, m_ramp));
    }

    platform::Window m_window;
    std::shared_ptr<hv::HVWaterSurface> m_surface;
    std::size_t m_frequency;
    std::size_t m_ramp;
};

void reportUnavailableWater(const WaterScene& scene, std::ostream& err)
{
    // This only tells the person: the run goes on and its exit status does not change.
    const auto* water = scene.water();
    if (water && water->rendererFailure())
        err << "brandinggallery: the water is unavailable (" << water->rendererFailure()->description() << "); showing the still backdrop\n";
}

int writeRecording(GalleryRecording& recording, double seconds, const std::string& path, std::ostream& out, std::ostream& err)
{
    // The recording streams into its file; finishing puts it in place.
    if (auto finished = recording.finish(seconds); !finished) {
        err << "brandinggallery: cannot write " << path << ": " << finished.error().description << '\n';
        return host::exitOutputFailed;
    }
    // With an error code, a path that cannot be resolved does not throw. The recording is already
    // finished by then, so only the printed path would suffer.
    std::error_code ignored;
    out << "brandinggallery: wrote " << recording.frameCount() << " frames (" << std::fixed << std::setprecision(2) << seconds << " s) to "
        << std::filesystem::absolute(path, ignored).string() << '\n';
    return host::exitSuccess;
}

int runHeadless(const WaterOptions& options, std::ostream& out, std::ostream& err)
{
    const std::string path = options.outputPath.value_or(defaultOutputPath);
    const double seconds = options.seconds.value_or(defaultHeadlessSeconds);
    auto recording = GalleryRecording::make(path, int(options.size.width), int(options.size.height), seconds, err);
    if (!recording) {
        err << "brandinggallery: cannot record into " << path << ": " << recording.error().description << '\n';
        return host::exitOutputFailed;
    }
    // Being declared first, it is also destroyed after the scene, which therefore lives wholly
    // within scripted time.
    host::VirtualTimeScope time; // before the scene, so it sees only scripted time
    WaterScene scene(options);
    reportUnavailableWater(scene, err);
    if (auto* water = scene.water())
        water->surfaceView().setPresentsSynchronously(true);

    // A scripted pointer wanders over the water, as a person's mouse would.
    auto& loop = platform::RunLoop::main();
    // Subtracting the start makes the pointer's path begin at t = 0 whatever the clock reads.
    const double start = loop.now();
    const auto size = options.size;
    auto pointer = loop.scheduleTimer(1.0 / 30, true, [&](platform::Timer&) {
        const double t = loop.now() - start;
        // x stays within 0.15 to 0.85 of the width and y within 0.2 to 0.8 of the height, so the
        // pointer never leaves the window. At t = 0 in a 600 by 400 window it is at (510, 200).
        const platform::Point p { size.width * (0.5 + 0.35 * std::cos(0.9 * t)), size.height * (0.5 + 0.3 * std::sin(1.7 * t)) };
        scene.window().sendMouseMoved(p, loop.now());
    });
    recordWindow(scene.window(), seconds, *recording);
    // The timer repeats and its callback refers to the scene and other locals, so it is stopped
    // before they go away.
    pointer->invalidate();
    return writeRecording(*recording, seconds, path, out, err);
}

int runInWindow(const WaterOptions& options, platform::ScreenPresenter& presenter, std::ostream& out, std::ostream& err)
{
    // A window shows its own progress: no line on the terminal.
    std::optional<GalleryRecording> recording;
    if (options.outputPath) {
        // Without a requested length 0 is passed, since a person decides when the window closes;
        // writeRecording gets the measured time later.
        auto made = GalleryRecording::make(*options.outputPath, int(options.size.width), int(options.size.height), options.seconds.value_or(0),
            ProgressLine(err, {}, {}, false));
        if (!made) {
            err << "brandinggallery: cannot record into " << *options.outputPath << ": " << made.error().description << '\n';
            return host::exitOutputFailed;
        }
        // Moved out of this block because the frame callback and the final write still need it.
        recording.emplace(std::move(made.value()));
    }
    WaterScene scene(options);
    reportUnavailableWater(scene, err);
    auto& loop = platform::RunLoop::main();
    const double start = loop.now();
    // The position arrives as a fraction and is scaled by the content size read at that moment, so
    // it stays right after a resize: (0.5, 0.25) in 800 by 600 becomes (400, 150). The handlers
    // refer to locals here, so none may run after this function returns.
    presenter.setMouseMovedHandler([&](platform::Point fraction) {
        const auto content = scene.window().contentSize();
        scene.window().sendMouseMoved({ fraction.x * content.width, fraction.y * content.height }, loop.now());
    });
    // The desktop's word on the window (focus, minimized, covered, closing)
    // reaches the water view through the scene's window.
    presenter.setWindowEventHandler([&](platform::ScreenWindowEvent event) { scene.window().handleScreenEvent(event); });
    presenter.setScreenChangedHandler([&](int screen) { scene.window().setScreenNumber(screen); });
    // Keys other than these three return early, so the choice is printed only after a key that did
    // something.
    presenter.setKeyHandler([&](const std::string& key) {
        if (key == "F")
            scene.nextFrequency();
        else if (key == "R")
            scene.nextRamp();
        else if (key == "C")
            scene.clear();
        else
            return;
        out << "brandinggallery: " << scene.choice() << '\n';
    });
    out << "brandinggallery: " << scene.choice() << " (F schedule, R ramp, C clear, Escape quit)\n";
    const auto frames = runWindow(
        scene.window(), options.seconds,
        [&](const platform::BitmapContext& frame, double at) {
            presenter.present(frame);
            // Frame times count from the start of the showing: with start at 12.0, a frame at 12.5
            // is added at 0.5.
            if (recording)
                recording->addFrame(frame, at - start);
        },
        [&] {
            // Events are pumped before the test, so a close request among them ends the loop in
            // the same round. A failed recording ends it too.
            presenter.pumpEvents();
            return presenter.shouldClose() || (recording && recording->failed());
        });
    // The elapsed time is used, not options.seconds, because the window may have been closed
    // earlier.
    if (recording)
        return writeRecording(*recording, loop.now() - start, *options.outputPath, out, err);
    out << "brandinggallery: showed " << frames << " frames of the water in a window\n";
    return host::exitSuccess;
}

} // namespace

int runWater(const WaterOptions& options, std::ostream& out, std::ostream& err)
{
    const auto window = openGalleryWindow(options.presentation, "Water — brandinggallery", options.size, err);
    // There are three outcomes: a failure ends the run, a presenter means a window, and neither
    // means recording without a display. Testing for failure first keeps a failed window from
    // turning into a headless run.
    if (window.failed)
        return host::exitOutputFailed;
    if (window.presenter)
        return runInWindow(options, *window.presenter, out, err);
    return runHeadless(options, out, err);
}

} // namespace gallery
