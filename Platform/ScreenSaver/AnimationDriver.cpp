/*
 * Runs a saver view in a window from the main run loop: after start(), each turn of the loop
 * displays the window if needed and passes its bitmap to the frame handler. Notifications about
 * the window's occlusion and the application's hiding suspend both the views' animation and the
 * delivery of frames. stop() undoes all of this and takes the view out of the window; the
 * destructor calls it too.
 */
#include "Platform/ScreenSaver/AnimationDriver.h"

#include "Platform/ScreenSaver/ScreenSaverView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/ApplicationNotification.h"
#include "Platform/UI/Window.h"
#include "Platform/UI/WindowNotification.h"

namespace platform {

namespace {

// Every saver view of a tree: the entry view and the views it hands work to.
void setSuspendedInTree(View& view, bool suspended)
{
    if (auto* saver = dynamic_cast<ScreenSaverView*>(&view))
        saver->setAnimationSuspended(suspended);
    // The walk goes on below views that are not savers, and below savers themselves, so nested
    // ones are reached at any depth.
    for (const auto& subview : view.subviews())
        setSuspendedInTree(*subview, suspended);
}

} // namespace

AnimationDriver::AnimationDriver(Window& window, std::shared_ptr<ScreenSaverView> view, FrameHandler onFrame)
    : m_window(window)
    , m_view(std::move(view))
    , m_onFrame(std::move(onFrame))
{
}

AnimationDriver::~AnimationDriver()
{
    stop();
}

void AnimationDriver::start()
{
    if (isRunning() || !m_view)
        return;
    m_observer = RunLoop::main().addTurnObserver([this] { displayIfNeeded(); });
    observeVisibility();
    m_view->startAnimation();
    displayIfNeeded();
}

void AnimationDriver::runFor(double seconds)
{
    auto& loop = RunLoop::main();
    loop.runUntil(loop.now() + seconds);
}

void AnimationDriver::stop()
{
    if (!isRunning())
        return;
    RunLoop::main().removeTurnObserver(m_observer);
    m_observer = 0;
    m_visibilityObservations.clear();
    m_view->stopAnimation();
    // The suspension is lifted from the whole tree, so the views are not left suspended once no
    // driver is there to resume them.
    setSuspendedInTree(*m_view, false);
    m_suspended = false;
    // The view may be the window's content view or sit deeper in its tree, and each place needs
    // its own way of removal.
    if (m_window.contentView() == m_view)
        m_window.setContentView(nullptr);
    else
        m_view->removeFromSuperview();
}

void AnimationDriver::observeVisibility()
{
    auto& center = NotificationCenter::defaultCenter();
    auto observe = [&](const char* name, const void* sender) {
        m_visibilityObservations.emplace_back(center, center.addObserver(name, sender, [this](const Notification&) { updateSuspension(); }));
    };
    // Miniaturizing and ordering out change the occlusion state too.
    observe(WindowNotification::didChangeOcclusionState, &m_window);
    observe(ApplicationNotification::didHide, nullptr);
    observe(ApplicationNotification::didUnhide, nullptr);
}

void AnimationDriver::updateSuspension()
{
    const bool suspended = !m_window.occlusionStateVisible() || Application::shared().isHidden();
    // Several notifications can report the same state; only a change is passed on to the views.
    if (suspended == m_suspended)
        return;
    m_suspended = suspended;
    setSuspendedInTree(*m_view, suspended);
}

void AnimationDriver::displayIfNeeded()
{
    if (m_suspended)
        return;
    if (!m_window.displayIfNeeded() || !m_window.bitmap())
        return;
    ++m_framesDelivered;
    if (m_onFrame)
        m_onFrame(*m_window.bitmap());
}

} // namespace platform
