#pragma once

#include "Platform/Foundation/Export.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class BitmapContext;
class ScreenSaverView;
class Window;

// Runs a saver view the way the screen-saver engine does. The view sits in a
// window; starting it starts its animation timer (or, for a view that hands
// its work to a subview, the subview's) on the main run loop. After every
// turn of the loop in which something happened, the window draws when some
// view of it needs display, and each drawn frame goes to the frame handler.
// Stopping stops the view and takes it out of its window.
//
// Once the window or the application reports that nobody can see the window
// (ordered out, miniaturized, fully covered, the application hidden), every
// saver view of it is held (its animation timer stops) and nothing is drawn;
// when it can be seen again the views resume and draw. A window that reports
// nothing (a headless run that never ordered it front) draws throughout.
// [main thread]
class HV_EXPORT AnimationDriver {
public:
    using FrameHandler = std::function<void(const BitmapContext& frame)>;

    AnimationDriver(Window& window, std::shared_ptr<ScreenSaverView> view, FrameHandler onFrame);
    ~AnimationDriver();

    AnimationDriver(const AnimationDriver&) = delete;
    AnimationDriver& operator=(const AnimationDriver&) = delete;

    // Starts the view and draws the first frame.
    void start();
    // Runs the main run loop for `seconds` of its clock.
    void runFor(double seconds);
    // Stops the view and detaches it from the window; later calls do nothing.
    void stop();

    bool isRunning() const { return m_observer != 0; }
    std::uint64_t framesDelivered() const { return m_framesDelivered; }
    // True while the window cannot be seen and the views are held.
    bool isSuspended() const { return m_suspended; }

private:
    void displayIfNeeded();
    void observeVisibility();
    void updateSuspension();

    Window& m_window;
    std::shared_ptr<ScreenSaverView> m_view;
    FrameHandler m_onFrame;
    RunLoop::ObserverID m_observer = 0;
    std::uint64_t m_framesDelivered = 0;
    bool m_suspended = false;
    std::vector<ScopedObservation> m_visibilityObservations;
};

} // namespace platform
