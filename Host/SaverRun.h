#pragma once

#include "Platform/Graphics/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class BitmapContext;
class ScreenSaverView;
class VirtualClock;
class Window;
}

namespace host {

struct RunSummary {
    std::uint64_t frames = 0;
    double seconds = 0; // on the run's clock
    // The frames per second the animating view asked for as the run ended:
    // one over the animation interval of the innermost running saver view.
    double requestedRate = 0;
};

// One run of a saver view as the engine drives it: the view fills a window of
// the given size, starts, animates on its own timer on the main run loop, is
// drawn after every turn that left it needing display, and at the end is
// stopped and taken out of its window. [main thread]
class SaverRun {
public:
    // A drawn frame and the time on the main run loop's clock it was drawn at.
    using FrameHandler = std::function<void(const platform::BitmapContext& frame, double time)>;
    // Asked between slices of the run; true ends it.
    using EndCondition = std::function<bool()>;
    // Called with the run's window once it is shown and before the view
    // starts; the window lives until the run returns. A host on a screen
    // feeds the desktop's word on its window into it here.
    using WindowHook = std::function<void(platform::Window& window)>;

    static RunSummary run(std::shared_ptr<platform::ScreenSaverView> view, platform::Size size,
        std::optional<double> seconds, const FrameHandler& onFrame, const EndCondition& shouldEnd = {},
        const WindowHook& onWindow = {});

    // How long the loop runs between two questions to the end condition.
    static constexpr double sliceSeconds = 1.0 / 60;
};

// Scripted time for a reproducible run: while it lives, the main run loop and
// the system uptime follow a virtual clock, which jumps from timer to timer.
// Real time comes back when it ends.
class VirtualTimeScope {
public:
    VirtualTimeScope();
    ~VirtualTimeScope();
    VirtualTimeScope(const VirtualTimeScope&) = delete;
    VirtualTimeScope& operator=(const VirtualTimeScope&) = delete;

private:
    std::shared_ptr<platform::VirtualClock> m_clock;
};

} // namespace host
